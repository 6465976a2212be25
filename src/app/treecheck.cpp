#include "app/treecheck.h"

namespace skm {

// Marks only the third ticked entry for unticking and reports whether exactly two were counted;
// ticks at 0, 1 and 3 give untick {3}.
TreeCheckResult RunTreeCheck(const std::vector<bool>& ticked) {
    TreeCheckResult result;
    int count = 0;
    for (std::size_t i = 0; i < ticked.size(); ++i) {
        if (!ticked[i]) {
            continue;
        }
        if (count == 2) {
            result.untick.push_back(i);
        }
        ++count;
    }
    result.exactlyTwo = count == 2;
    return result;
}

} // namespace skm
