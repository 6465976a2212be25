/*
 * Tests how the ticks of the selection dialog become CompareOptions, and the editor for the
 * exclusion prefix list. A parent tick (tables, procedures) gates its sub-flags: a sub-tick keeps
 * its value while the parent is off, but its option comes out false. Object checks are ticked as
 * pointers to CompareOptions members and pass the same gate, with some of them having no parent at
 * all. The editor test walks through adding, selecting, changing and removing entries, checking
 * the index or text each call returns.
 */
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
    // In the defaults case only the system-table flag is off. With tables off, the case expects
    // all four table flags false and the procedure flags untouched; with procedures off, the case
    // expects fields and param false.
    const Case cases[] = {
        {"defaults", SelectionChecks{}, true, false, true, true, true, true},
        {"tables off keeps sub-ticks but not their flags",
         SelectionChecks{false, true, true, true, true, true, {}}, false, false, false, false, true,
         true},
        {"procedures off", SelectionChecks{true, true, false, true, false, true, {}}, true, true,
         false, true, false, false},
        {"both off", SelectionChecks{false, false, true, true, false, true, {}}, false, false,
         false, false, false, false},
    };
    // The prefixes are passed through unchanged in every case, whatever the ticks.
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
        // The sub-checks count as enabled exactly when their parent is ticked, whatever the
        // sub-ticks themselves hold.
        EXPECT_EQ(c.checks.tableSubChecksEnabled(), c.checks.tables) << c.name;
        EXPECT_EQ(c.checks.procedureSubChecksEnabled(), c.checks.procedures) << c.name;
    }
}

TEST(OptionsFromChecks, ObjectChecksOffByDefaultAndOnlyWithTheirParent) {
    const CompareOptions defaults = OptionsFromChecks(SelectionChecks{}, {});
    // With a default SelectionChecks no object-check flag is set.
    EXPECT_FALSE(AnyObjectCheck(defaults));
    struct Case {
        const char* name;
        bool tables, procedures;
        std::vector<const char*> on; // keys of the flags expected on, all nine ticked
    };
    // From the cases: CheckSequences and CheckTypes stay on whatever the parents are,
    // CheckDefinitions needs procedures, and the other six need tables.
    const Case cases[] = {
        {"all parents ticked",
         true,
         true,
         {"CheckNullable", "CheckDefaults", "CheckForeignKeys", "CheckChecks", "CheckTriggers",
          "CheckKinds", "CheckDefinitions", "CheckSequences", "CheckTypes"}},
        {"tables off", false, true, {"CheckDefinitions", "CheckSequences", "CheckTypes"}},
        {"procedures off",
         true,
         false,
         {"CheckNullable", "CheckDefaults", "CheckForeignKeys", "CheckChecks", "CheckTriggers",
          "CheckKinds", "CheckSequences", "CheckTypes"}},
        {"both off", false, false, {"CheckSequences", "CheckTypes"}},
    };
    for (const Case& c : cases) {
        SelectionChecks checks;
        checks.tables = c.tables;
        checks.procedures = c.procedures;
        // Ticking is storing the member pointer; every flag from ObjectChecks() is ticked here, so
        // only the parents decide.
        for (const ObjectCheck& check : ObjectChecks())
            checks.objectChecks.push_back(check.flag);
        const CompareOptions options = OptionsFromChecks(checks, {});
        for (const ObjectCheck& check : ObjectChecks()) {
            const bool expected = std::find_if(c.on.begin(), c.on.end(), [&](const char* key) {
                                      return QLatin1String(key) == QLatin1String(check.key);
                                  }) != c.on.end();
            // options.*check.flag reads the bool member through its pointer, so one loop covers
            // every object check.
            EXPECT_EQ(options.*check.flag, expected) << c.name << ": " << check.key;
            EXPECT_EQ(checks.objectCheckEnabled(check), expected) << c.name << ": " << check.key;
        }
    }
    // One tick alone sets that flag alone.
    SelectionChecks one;
    // A default SelectionChecks has tables ticked, so the table-dependent CheckTriggers can come
    // out on by itself.
    one.objectChecks = {&CompareOptions::CheckTriggers};
    const CompareOptions options = OptionsFromChecks(one, {});
    for (const ObjectCheck& check : ObjectChecks())
        EXPECT_EQ(options.*check.flag, check.flag == &CompareOptions::CheckTriggers) << check.key;
}

// current() of -1 means no entry is selected. An empty text is refused by add and change with -1,
// and change also gives -1 while nothing is selected.
TEST(ExclusionListEditor, AddChangeDelete) {
    ExclusionListEditor editor;
    EXPECT_EQ(editor.current(), -1);
    EXPECT_EQ(editor.add(QString()), -1);
    EXPECT_TRUE(editor.entries().isEmpty());
    EXPECT_EQ(editor.change(QStringLiteral("x")), -1); // no current entry yet

    // add returns the new entry's index and makes it current, so after three adds current is 2.
    EXPECT_EQ(editor.add(QStringLiteral("tmp")), 0);
    EXPECT_EQ(editor.add(QStringLiteral("old")), 1);
    EXPECT_EQ(editor.add(QStringLiteral("tmp")), 2); // duplicates allowed
    EXPECT_EQ(editor.current(), 2);

    // selectionChanged makes the index current and returns that entry's text, which change then
    // replaces in place.
    EXPECT_EQ(editor.selectionChanged(1), QStringLiteral("old"));
    EXPECT_EQ(editor.current(), 1);
    EXPECT_EQ(editor.change(QString()), -1);
    EXPECT_EQ(editor.change(QStringLiteral("neu")), 1);
    EXPECT_EQ(editor.entries(),
              (QStringList{QStringLiteral("tmp"), QStringLiteral("neu"), QStringLiteral("tmp")}));

    // remove returns the removed index and leaves nothing selected, so a second remove gives -1.
    EXPECT_EQ(editor.remove(), 1);
    EXPECT_EQ(editor.current(), -1);
    EXPECT_EQ(editor.remove(), -1);
    EXPECT_EQ(editor.entries(), (QStringList{QStringLiteral("tmp"), QStringLiteral("tmp")}));
    // An index past the end gives an empty text and clears the selection.
    EXPECT_EQ(editor.selectionChanged(5), QString());
    EXPECT_EQ(editor.current(), -1);
}
