/*
 * Tests ActionListRules, which turns a MainWindowState into the enabled state of each action, and
 * RunTreeCheck, which walks tick states in display order. A parameterised table covers the
 * enabling rules while the tree check is held off. Separate tests trace when Evaluate calls the
 * tree check and how its answer reaches extraCompare. A second table and a repeated walk show
 * which tick RunTreeCheck removes and when it reports exactly two.
 */
#include "app/actionlistrules.h"
#include "app/treecheck.h"

#include <gtest/gtest.h>

namespace skm {
namespace {

// The enabled states of rules 2 to 6, in one line for readable tables.
struct Expected {
    bool fileClose, fileSave, helpWebUpdate, extrasExport, filePrint, extraRefresh, extrasLogfile;
};

// One row of the enabling table; name becomes the test's suffix through the name generator at the
// end of the instantiation.
struct RuleCase {
    const char* name;
    MainWindowState state;
    Expected expected;
};

// Lets gtest print a failing row by its name instead of a byte dump of the struct.
void PrintTo(const RuleCase& c, std::ostream* out) {
    *out << c.name;
}

class ActionRulesTest : public testing::TestWithParam<RuleCase> {};

TEST_P(ActionRulesTest, EnablesByStateAndActiveWindow) {
    const RuleCase& c = GetParam();
    ActionListRules rules;
    rules.SetTreeCheckCounter(1); // keep the tree check out of this table
    // The tree check would answer true, so a decided but false extraCompare can only come from a
    // running compare.
    const ActionEnabling r = rules.Evaluate(c.state, [] { return true; });
    const Expected& e = c.expected;
    EXPECT_EQ(r.fileClose, e.fileClose);
    EXPECT_EQ(r.fileSave, e.fileSave);
    // The save button and, below, the three export formats share the state of their action, so one
    // expected column covers each group.
    EXPECT_EQ(r.saveButton, e.fileSave);
    EXPECT_EQ(r.helpWebUpdate, e.helpWebUpdate);
    EXPECT_EQ(r.extrasExport, e.extrasExport);
    EXPECT_EQ(r.extrasExportXls, e.extrasExport);
    EXPECT_EQ(r.extrasExportDoc, e.extrasExport);
    EXPECT_EQ(r.extrasExportHtml, e.extrasExport);
    EXPECT_EQ(r.filePrint, e.filePrint);
    EXPECT_EQ(r.extraRefresh, e.extraRefresh);
    EXPECT_EQ(r.extrasLogfile, e.extrasLogfile);
    // A running compare forces a decided false. Otherwise a counter of 1 keeps this single
    // evaluation from running the check, so extraCompare stays undecided.
    if (c.state.compareRunning) {
        ASSERT_TRUE(r.extraCompare.has_value());
        EXPECT_FALSE(*r.extraCompare);
    } else {
        EXPECT_FALSE(r.extraCompare.has_value()); // decided only by the tree check
    }
}

// Builds a state from the few fields the table varies; the defaults leave the log line count at -1
// and both running flags off.
MainWindowState State(ChildKind child, int logLines = -1, bool compareRunning = false,
                      bool updateRunning = false) {
    MainWindowState state;
    state.activeChild = child;
    state.activeLogLineCount = logLines;
    state.compareRunning = compareRunning;
    state.updateRunning = updateRunning;
    return state;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ActionRulesTest, testing::Values(
    //                        close  save   update export print  refresh log
    RuleCase{"NoChild",       State(ChildKind::None),
                              {false, false, true,  false, false, false, false}},
    RuleCase{"Browser",       State(ChildKind::Browser),
                              {true,  true,  true,  false, false, true,  false}},
    RuleCase{"CompareNoLog",  State(ChildKind::Compare, 0),
                              {true,  true,  true,  true,  true,  true,  false}},
    RuleCase{"CompareWithLog",State(ChildKind::Compare, 3),
                              {true,  true,  true,  true,  true,  true,  true}},
    RuleCase{"LogWindow",     State(ChildKind::Log, 5),
                              {true,  true,  true,  false, true,  false, false}},
    RuleCase{"OtherChild",    State(ChildKind::Other, 5),
                              {true,  true,  true,  false, false, false, false}},
    RuleCase{"UpdateRunning", State(ChildKind::None, -1, false, true),
                              {false, false, false, false, false, false, false}},
    RuleCase{"UpdateRunningCompare", State(ChildKind::Compare, 2, false, true),
                              {true,  true,  false, true,  true,  true,  true}},
    RuleCase{"CompareRunning",State(ChildKind::Compare, 9, true),
                              {false, false, false, false, false, false, false}},
    RuleCase{"CompareRunningBrowser", State(ChildKind::Browser, -1, true),
                              {false, false, false, false, false, false, false}}),
    [](const testing::TestParamInfo<RuleCase>& info) { return info.param.name; });
// clang-format on

TEST(ActionRulesTreeCheckTest, RunsOnFirstAndEveryFifthEvaluation) {
    ActionListRules rules;
    // A new ActionListRules starts its counter at 4, which makes the very first evaluation run the
    // tree check.
    EXPECT_EQ(rules.TreeCheckCounter(), 4);
    int checks = 0;
    const auto treeCheck = [&checks] {
        ++checks;
        // Answers true, false, true on its first three calls, so each decided extraCompare can be
        // matched to the check's latest answer.
        return checks % 2 == 1;
    };
    std::vector<bool> decided;
    for (int i = 0; i < 11; ++i) {
        const ActionEnabling r = rules.Evaluate(MainWindowState{}, treeCheck);
        decided.push_back(r.extraCompare.has_value());
        if (r.extraCompare) {
            EXPECT_EQ(*r.extraCompare, checks % 2 == 1);
        }
    }
    // Decided at evaluations 0, 5 and 10: the check runs once and then after every five further
    // evaluations, giving three calls in eleven.
    const std::vector<bool> expected = {true,  false, false, false, false, true,
                                        false, false, false, false, true};
    EXPECT_EQ(decided, expected);
    EXPECT_EQ(checks, 3);
}

TEST(ActionRulesTreeCheckTest, CompareRunningDoesNotCount) {
    ActionListRules rules;
    MainWindowState running;
    running.compareRunning = true;
    bool checked = false;
    for (int i = 0; i < 6; ++i) {
        // Each call would set checked. While a compare runs none happens and the counter stays at
        // 4, so these evaluations do not move the next check closer.
        rules.Evaluate(running, [&checked] { return checked = true; });
    }
    EXPECT_FALSE(checked);
    EXPECT_EQ(rules.TreeCheckCounter(), 4);
}

// ticked lists the tick states in display order; untick holds the indices RunTreeCheck asks to
// clear, and exactlyTwo its verdict for that walk.
struct TreeCase {
    const char* name;
    std::vector<bool> ticked;
    std::vector<std::size_t> untick;
    bool exactlyTwo;
};

void PrintTo(const TreeCase& c, std::ostream* out) {
    *out << c.name;
}

class TreeCheckTest : public testing::TestWithParam<TreeCase> {};

// In ThirdLosesTick two ticks remain after the removal, yet exactlyTwo is false: the verdict
// describes the walk that met three, and only a later walk can report two.
TEST_P(TreeCheckTest, RemovesTheThirdTickInDisplayOrder) {
    const TreeCase& c = GetParam();
    const TreeCheckResult result = RunTreeCheck(c.ticked);
    EXPECT_EQ(result.untick, c.untick);
    EXPECT_EQ(result.exactlyTwo, c.exactlyTwo);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TreeCheckTest,
    testing::Values(TreeCase{"Empty", {}, {}, false},
                    TreeCase{"NoneTicked", {false, false}, {}, false},
                    TreeCase{"OneTicked", {false, true, false}, {}, false},
                    TreeCase{"TwoTicked", {true, false, false, true}, {}, true},
                    TreeCase{"ThirdLosesTick", {true, true, false, true}, {3}, false},
                    TreeCase{"ThirdInOrderNotLast", {false, true, true, true, false}, {3}, false},
                    // Only the node met at a count of exactly two loses its tick per walk.
                    TreeCase{"FourTicked", {true, true, true, true}, {2}, false}),
    [](const testing::TestParamInfo<TreeCase>& info) { return info.param.name; });

// Walks as a caller would, clearing the named ticks each time: {T,T,T,T} loses index 2, then
// {T,T,F,T} loses index 3, and the third walk over {T,T,F,F} removes nothing and reports two.
TEST(TreeCheckTest, LaterWalkSucceedsAfterRemoval) {
    std::vector<bool> ticks = {true, true, true, true};
    int walks = 0;
    bool two = false;
    // The limit of ten ends the loop should exactlyTwo never come.
    while (!two && walks < 10) {
        const TreeCheckResult result = RunTreeCheck(ticks);
        for (std::size_t index : result.untick) {
            ticks[index] = false;
        }
        two = result.exactlyTwo;
        ++walks;
    }
    EXPECT_EQ(walks, 3);
    EXPECT_EQ(ticks, (std::vector<bool>{true, true, false, false}));
}

} // namespace
} // namespace skm
