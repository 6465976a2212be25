#include "compare/exclusionlisteditor.h"
#include "compare/selectionchecks.h"

#include <gtest/gtest.h>

using namespace skm;

TEST(OptionsFromChecks, SubFlagsOnlyWithTheirParent) {
    struct Case {
        const char* name;
        SelectionChecks checks;
        bool tables, sysTables, fields, indizes, procedures, param;
    };
    const Case cases[] = {
        {"defaults", SelectionChecks{}, true, false, true, true, true, true},
        {"tables off keeps sub-ticks but not their flags",
         SelectionChecks{false, true, true, true, true, true}, false, false, false, false, true,
         true},
        {"procedures off", SelectionChecks{true, true, false, true, false, true}, true, true, false,
         true, false, false},
        {"both off", SelectionChecks{false, false, true, true, false, true}, false, false, false,
         false, false, false},
    };
    const QStringList prefixes{QStringLiteral("tmp"), QStringLiteral("x")};
    for (const Case& c : cases) {
        const CompareOptions options = OptionsFromChecks(c.checks, prefixes);
        EXPECT_EQ(options.CheckTables, c.tables) << c.name;
        EXPECT_EQ(options.CheckSysTables, c.sysTables) << c.name;
        EXPECT_EQ(options.CheckFields, c.fields) << c.name;
        EXPECT_EQ(options.CheckIndizes, c.indizes) << c.name;
        EXPECT_EQ(options.CheckProcedures, c.procedures) << c.name;
        EXPECT_EQ(options.CheckParam, c.param) << c.name;
        EXPECT_EQ(options.ExclusionPrefixes, prefixes) << c.name;
        EXPECT_EQ(c.checks.tableSubChecksEnabled(), c.checks.tables) << c.name;
        EXPECT_EQ(c.checks.procedureSubChecksEnabled(), c.checks.procedures) << c.name;
    }
}

TEST(ExclusionListEditor, AddChangeDelete) {
    ExclusionListEditor editor;
    EXPECT_EQ(editor.current(), -1);
    EXPECT_EQ(editor.add(QString()), -1);
    EXPECT_TRUE(editor.entries().isEmpty());
    EXPECT_EQ(editor.change(QStringLiteral("x")), -1); // no current entry yet

    EXPECT_EQ(editor.add(QStringLiteral("tmp")), 0);
    EXPECT_EQ(editor.add(QStringLiteral("old")), 1);
    EXPECT_EQ(editor.add(QStringLiteral("tmp")), 2); // duplicates allowed
    EXPECT_EQ(editor.current(), 2);

    EXPECT_EQ(editor.selectionChanged(1), QStringLiteral("old"));
    EXPECT_EQ(editor.current(), 1);
    EXPECT_EQ(editor.change(QString()), -1);
    EXPECT_EQ(editor.change(QStringLiteral("neu")), 1);
    EXPECT_EQ(editor.entries(),
              (QStringList{QStringLiteral("tmp"), QStringLiteral("neu"), QStringLiteral("tmp")}));

    EXPECT_EQ(editor.remove(), 1);
    EXPECT_EQ(editor.current(), -1);
    EXPECT_EQ(editor.remove(), -1);
    EXPECT_EQ(editor.entries(), (QStringList{QStringLiteral("tmp"), QStringLiteral("tmp")}));
    EXPECT_EQ(editor.selectionChanged(5), QString());
    EXPECT_EQ(editor.current(), -1);
}
