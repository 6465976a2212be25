/*
 * Exercises the SQL text helpers with literal inputs and exact expected strings. They normalize
 * layout, cut excerpts around the first difference of two texts, pull CHECK constraints out of a
 * SQLite CREATE TABLE statement, and split a CREATE TRIGGER statement into timing, events and
 * definition. Any change in blank handling, quoting or naming rules shows up as a changed string
 * here.
 */
#include "schema/sqlitetablesql.h"
#include "schema/sqltext.h"

#include "../support/gtestprinters.h"

#include <gtest/gtest.h>

using namespace skm;

// Blanks vanish around operators and punctuation, but one space stays between two words ("SELECT x
// FROM t"). Text inside single quotes, double quotes and $q$…$q$ dollar quotes is kept byte for
// byte. "$1 +  $2" shows that `$` followed by digits opens no quote.
TEST(NormalizedSql, TakesOutLayoutButKeepsQuotedTexts) {
    struct Case {
        const char* text;
        const char* normalized;
    };
    const Case cases[] = {
        {"  a  +  b ", "a+b"},
        {"foo( a,\n\tb )", "foo(a,b)"},
        {"SELECT  x\n FROM t", "SELECT x FROM t"},
        {"x = 'a  b'", "x='a  b'"},
        {"\"My  Col\" IS NOT NULL", "\"My  Col\" IS NOT NULL"},
        {"'it''s  x'  || y", "'it''s  x'||y"},
        {"BEGIN\n  RETURN $q$ a  b $q$;\nEND", "BEGIN RETURN $q$ a  b $q$;END"},
        {"$1 +  $2", "$1+$2"},
        {"", ""},
    };
    // The raw input is streamed on failure so the failing case can be told apart.
    for (const Case& c : cases)
        EXPECT_EQ(NormalizedSql(QString::fromUtf8(c.text)), QString::fromUtf8(c.normalized))
            << c.text;
}

TEST(DifferenceExcerpts, StartAtAWordBeforeTheFirstDifference) {
    const QString common = QStringLiteral("BEGIN UPDATE jobs SET attempts = attempts + 1 WHERE ");
    // The first difference is at "id" against "key". The excerpt backs up to the start of an
    // earlier word, keeping "attempts + 1 WHERE " as context, and marks the dropped front with a
    // leading "…".
    const auto [a, b] = DifferenceExcerpts(common + QStringLiteral("id = 1; END"),
                                           common + QStringLiteral("key = 1; END"));
    EXPECT_EQ(a, QStringLiteral("…attempts + 1 WHERE id = 1; END"));
    EXPECT_EQ(b, QStringLiteral("…attempts + 1 WHERE key = 1; END"));
    // Short texts whole; a long rest is cut with "…".
    const auto [shortA, shortB] = DifferenceExcerpts(QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_EQ(shortA, QStringLiteral("a"));
    EXPECT_EQ(shortB, QStringLiteral("b"));
    // The difference is at index 0 and each text has 101 characters. Each excerpt keeps 70
    // characters ("x" plus 69 "y") and ends with "…".
    const auto [longA, longB] =
        DifferenceExcerpts(QStringLiteral("x") + QString(100, u'y'), QString(101, u'z'));
    EXPECT_EQ(longA, QStringLiteral("x") + QString(69, u'y') + QStringLiteral("…"));
    EXPECT_EQ(longB, QString(70, u'z') + QStringLiteral("…"));
    // One text the beginning of the other.
    const auto [prefix, whole] = DifferenceExcerpts(QStringLiteral("abc"), QStringLiteral("abcd"));
    EXPECT_EQ(prefix, QStringLiteral("abc"));
    EXPECT_EQ(whole, QStringLiteral("abcd"));
}

TEST(SqliteTableChecks, FindsNamedColumnAndTableChecks) {
    // An unnamed column CHECK takes its column's name ("a"). A bracketed CONSTRAINT name loses its
    // brackets ("b ok"). "CONSTRAINT unused" binds to NOT NULL, so c's CHECK is still named "c".
    // An unnamed table check is named by its expression without blanks ("a<10"). The comment, the
    // comma in 'x,y' and the ')' in a string literal neither end nor split anything.
    const QList<CheckDescription> checks = SqliteTableChecks(QStringLiteral(
        "CREATE TABLE \"t x\" (a INTEGER NOT NULL CHECK (a > 0), b TEXT CONSTRAINT [b ok] "
        "CHECK(length(b) < 5) DEFAULT 'x,y', /* CHECK (nope) */ c REAL CONSTRAINT unused "
        "NOT NULL CHECK (c <> ')'), CHECK (a < 10), CONSTRAINT both CHECK (a <> c))"));
    QStringList seen;
    for (const CheckDescription& check : checks)
        seen.append(check.Name + QStringLiteral(" = ") + check.Expression);
    EXPECT_EQ(seen,
              (QStringList{QStringLiteral("a = a > 0"), QStringLiteral("b ok = length(b) < 5"),
                           QStringLiteral("c = c <> ')'"), QStringLiteral("a<10 = a < 10"),
                           QStringLiteral("both = a <> c")}));
    // The string literal is never closed, and the result is an empty list rather than a partial
    // one.
    EXPECT_TRUE(
        SqliteTableChecks(QStringLiteral("CREATE TABLE t (a TEXT CHECK (a <> 'x)")).isEmpty());
    EXPECT_TRUE(SqliteTableChecks(QStringLiteral("CREATE TABLE t (a INT)")).isEmpty());
}

// Timing and events come back upper-cased, with BEFORE when no timing is written. Definition is
// the text after the trigger name in its original case. TEMP, IF NOT EXISTS, the schema prefix and
// the quoted name are skipped over.
TEST(SqliteTriggerParts, TimingEventsAndTheDefinitionAfterTheName) {
    struct Case {
        const char* sql;
        const char* timing;
        const char* events;
        const char* definition;
    };
    const Case cases[] = {
        {"CREATE TRIGGER tr AFTER INSERT ON t BEGIN SELECT 1; END", "AFTER", "INSERT",
         "AFTER INSERT ON t BEGIN SELECT 1; END"},
        {"CREATE TEMP TRIGGER IF NOT EXISTS main.\"T r\" INSTEAD OF UPDATE ON v BEGIN SELECT 1; "
         "END",
         "INSTEAD OF", "UPDATE", "INSTEAD OF UPDATE ON v BEGIN SELECT 1; END"},
        {"create trigger tr delete on t begin select 1; end", "BEFORE", "DELETE",
         "delete on t begin select 1; end"},
    };
    for (const Case& c : cases) {
        const TriggerDescription trigger =
            SqliteTriggerParts(QStringLiteral("tr"), QString::fromUtf8(c.sql));
        EXPECT_EQ(trigger.Timing, QString::fromUtf8(c.timing)) << c.sql;
        EXPECT_EQ(trigger.Events, QString::fromUtf8(c.events)) << c.sql;
        EXPECT_EQ(trigger.Definition, QString::fromUtf8(c.definition)) << c.sql;
    }
}
