#include "compare/columnwidths.h"

#include <algorithm>
#include <numeric>

namespace skm {

namespace {

// Takes up to `excess` from the columns with the given keep mark, each in proportion to its
// room above the minimum. Returns what is still in excess.
int GiveWay(const std::vector<ColumnNeed>& needs, std::vector<int>& widths, bool keep, int excess) {
    long long room = 0;
    for (std::size_t i = 0; i < needs.size(); ++i)
        if (needs[i].keep == keep)
            room += widths[i] - needs[i].minimum;
    if (room <= 0 || excess <= 0)
        return excess;
    const long long taken = std::min<long long>(excess, room);
    long long left = taken;
    for (std::size_t i = 0; i < needs.size() && left > 0; ++i) {
        if (needs[i].keep != keep)
            continue;
        const long long own = widths[i] - needs[i].minimum;
        // Rounded up so that the whole amount is taken within one pass.
        const long long share = std::min({own, left, (own * taken + room - 1) / room});
        widths[i] -= static_cast<int>(share);
        left -= share;
    }
    return excess - static_cast<int>(taken - left);
}

} // namespace

std::vector<int> FitColumnWidths(const std::vector<ColumnNeed>& needs, int available) {
    std::vector<int> widths;
    widths.reserve(needs.size());
    for (const ColumnNeed& need : needs)
        widths.push_back(
            std::clamp(need.content, need.minimum, std::max(need.minimum, need.maximum)));
    int excess = std::accumulate(widths.begin(), widths.end(), 0) - available;
    excess = GiveWay(needs, widths, false, excess);
    GiveWay(needs, widths, true, excess);
    return widths;
}

} // namespace skm
