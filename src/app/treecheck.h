#pragma once

#include <cstddef>
#include <vector>

namespace skm {

// Outcome of one walk over the connection tree.
struct TreeCheckResult {
    std::vector<std::size_t> untick; // positions (in display order) whose tick is removed
    bool exactlyTwo = false;         // the walk counted exactly two ticked nodes
};

// Walks the tick states of all tree nodes in display order over all levels. The ticked node met
// when exactly two have been counted loses its tick but still counts, so a walk that removes a
// tick fails and a later one succeeds.
TreeCheckResult RunTreeCheck(const std::vector<bool>& ticked);

} // namespace skm
