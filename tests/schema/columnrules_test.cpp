/*
 * Tests ColumnRules, a list of column names, nullability and optional default texts that can be
 * joined with +=. Rule and RulesOf build the inputs, and ExpectRules walks the joined list in
 * order, comparing every field and tracing the column name on failure. The checks show that
 * defaults stay with their columns and that no default differs from an empty one.
 */
#include "schema/columnrules.h"

#include <gtest/gtest.h>

using namespace skm;

namespace {

ColumnRule Rule(const char* name, bool nullable, std::optional<QString> defaultText = {}) {
    return {QString::fromLatin1(name), nullable, std::move(defaultText)};
}

ColumnRules RulesOf(std::initializer_list<ColumnRule> rules) {
    ColumnRules packed;
    for (const ColumnRule& rule : rules)
        packed.append(rule);
    return packed;
}

void ExpectRules(const ColumnRules& actual, const std::vector<ColumnRule>& expected) {
    ASSERT_EQ(actual.size(), static_cast<qsizetype>(expected.size()));
    qsizetype position = 0;
    for (const ColumnRule& rule : actual) {
        SCOPED_TRACE(expected[position].Name.toStdString());
        EXPECT_EQ(rule.Name, expected[position].Name);
        EXPECT_EQ(rule.Nullable, expected[position].Nullable);
        EXPECT_EQ(rule.Default, expected[position].Default);
        ++position;
    }
}

} // namespace

// Two reads of one table are joined: each default stays with its own column, also when both
// parts have defaults and columns without one lie between them.
TEST(ColumnRules, JoinedPartsKeepEachDefaultWithItsColumn) {
    // The first part has defaults at its first and last columns and the second at its second and
    // last, with plain columns in between.
    ColumnRules rules = RulesOf({Rule("id", false, QStringLiteral("nextval('s')")),
                                 Rule("name", true), Rule("ort", true, QStringLiteral("''"))});
    rules += RulesOf({Rule("plz", true), Rule("land", false, QStringLiteral("'DE'")),
                      Rule("leer", true, QStringLiteral(""))});

    ExpectRules(rules, {Rule("id", false, QStringLiteral("nextval('s')")), Rule("name", true),
                        Rule("ort", true, QStringLiteral("''")), Rule("plz", true),
                        Rule("land", false, QStringLiteral("'DE'")),
                        Rule("leer", true, QStringLiteral(""))});
    // Column 1 has no default and gives null, while column 5 has an empty default and gives a
    // pointer to an empty string.
    EXPECT_EQ(rules.defaultText(1), nullptr);
    ASSERT_NE(rules.defaultText(5), nullptr);
    EXPECT_TRUE(rules.defaultText(5)->isEmpty());
}

// Joining onto an empty list copies the part, and joining an empty list changes nothing.
TEST(ColumnRules, PartJoinedToNothingIsTakenAsItIs) {
    ColumnRules rules;
    rules += RulesOf({Rule("a", false), Rule("b", true, QStringLiteral("0"))});
    ExpectRules(rules, {Rule("a", false), Rule("b", true, QStringLiteral("0"))});

    rules += ColumnRules();
    ExpectRules(rules, {Rule("a", false), Rule("b", true, QStringLiteral("0"))});
}
