#include "compare/columnwidths.h"

#include <gtest/gtest.h>
#include <numeric>
#include <ostream>

namespace skm {
namespace {

struct WidthCase {
    const char* name;
    std::vector<ColumnNeed> needs;
    int available;
    std::vector<int> widths;
};

void PrintTo(const WidthCase& c, std::ostream* out) {
    *out << c.name;
}

class FitColumnWidthsTest : public testing::TestWithParam<WidthCase> {};

TEST_P(FitColumnWidthsTest, GivesEachColumnItsWidth) {
    const WidthCase& c = GetParam();
    EXPECT_EQ(FitColumnWidths(c.needs, c.available), c.widths);
}

// Three ordinary columns and two kept value columns: content, minimum, maximum, keep.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitColumnWidthsTest,
    testing::Values(
        WidthCase{"EverythingFits",
                  {{50, 40, 200, false}, {90, 40, 200, false}, {120, 60, 300, true}},
                  1000,
                  {50, 90, 120}},
        WidthCase{
            "ShortTextsKeepTheMinimum", {{10, 40, 200, false}, {0, 60, 300, true}}, 1000, {40, 60}},
        WidthCase{"LongTextsStopAtTheMaximum",
                  {{900, 40, 200, false}, {5000, 60, 300, true}},
                  1000,
                  {200, 300}},
        // 100 too wide: the ordinary columns give way by exactly their room above the minimum.
        WidthCase{"OrdinaryColumnsGiveWayFirst",
                  {{100, 40, 200, false},
                   {80, 40, 200, false},
                   {250, 60, 300, true},
                   {250, 60, 300, true}},
                  580,
                  {40, 40, 250, 250}},
        WidthCase{"ProportionalShare",
                  {{140, 40, 200, false}, {90, 40, 200, false}, {200, 60, 300, true}},
                  380,
                  {106, 74, 200}},
        // The ordinary columns are at their minimum: the value columns give way, not below
        // theirs; what still does not fit is scrolled to.
        WidthCase{"ValueColumnsGiveWayLast",
                  {{40, 40, 200, false}, {160, 60, 300, true}, {260, 60, 300, true}},
                  340,
                  {40, 120, 180}},
        WidthCase{"NeverBelowMinimum",
                  {{100, 40, 200, false}, {300, 60, 300, true}, {300, 60, 300, true}},
                  100,
                  {40, 60, 60}}),
    [](const testing::TestParamInfo<WidthCase>& info) { return info.param.name; });

TEST(FitColumnWidths, FillsExactlyTheAvailableWidthWhenShrinking) {
    const std::vector<ColumnNeed> needs{{77, 30, 300, false}, {155, 30, 300, false},
                                        {93, 30, 300, false}, {186, 30, 300, false},
                                        {333, 80, 400, true}, {351, 80, 400, true}};
    for (int available : {1100, 900, 700, 500}) {
        const std::vector<int> widths = FitColumnWidths(needs, available);
        EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), available) << available;
        if (available >= 900) { // the others can still give way: the value columns keep theirs
            EXPECT_EQ(widths[4], 333) << available;
            EXPECT_EQ(widths[5], 351) << available;
        } else {
            EXPECT_LT(widths[4], 333) << available;
            EXPECT_GE(widths[4], 80) << available;
        }
    }
}

} // namespace
} // namespace skm
