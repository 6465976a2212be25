/*
 * Parameterized tests for SplitCommaText, which splits a line at commas or runs of blanks and lets
 * double quotes protect blanks, commas and doubled quotes. A second test checks that items wrapped
 * by QuoteCommaItem and joined with commas read back unchanged. PrintTo gives each case its name
 * in test output.
 */
#include "shell/commatext.h"
#include "support/gtestprinters.h"

#include <gtest/gtest.h>

namespace skm {
namespace {

struct CommaCase {
    const char* name;
    QString text;
    QStringList items;
};

// Found by gtest for this type, so a failing parameter is reported by its name rather than its
// bytes.
void PrintTo(const CommaCase& c, std::ostream* out) {
    *out << c.name;
}

class CommaTextTest : public ::testing::TestWithParam<CommaCase> {};

TEST_P(CommaTextTest, SplitsIntoItems) {
    EXPECT_EQ(SplitCommaText(GetParam().text), GetParam().items);
}

INSTANTIATE_TEST_SUITE_P(
    Rule, CommaTextTest,
    ::testing::Values(
        CommaCase{"empty", QString(), {}}, CommaCase{"only_blanks", QStringLiteral(" \t "), {}},
        CommaCase{"plain_items", QStringLiteral("a,b,c"), {"a", "b", "c"}},
        CommaCase{"blanks_around", QStringLiteral("  a ,  b\t,c  "), {"a", "b", "c"}},
        CommaCase{"blank_separates", QStringLiteral("Open x y"), {"Open", "x", "y"}},
        CommaCase{"two_commas_give_empty", QStringLiteral("a,,b"), {"a", "", "b"}},
        CommaCase{"leading_comma_gives_empty", QStringLiteral(",a"), {"", "a"}},
        CommaCase{"trailing_comma_gives_none", QStringLiteral("a,"), {"a"}},
        CommaCase{"quoted_with_blank",
                  QStringLiteral("\"Desc=Skemora File\",x"),
                  {"Desc=Skemora File", "x"}},
        CommaCase{"doubled_quotes", QStringLiteral("\"a\"\"b\"\"\",c"), {"a\"b\"", "c"}},
        CommaCase{"quoted_empty", QStringLiteral("\"\",a"), {"", "a"}},
        CommaCase{"quoted_comma", QStringLiteral("\"a,b\""), {"a,b"}},
        CommaCase{"unclosed_quote_runs_to_end", QStringLiteral("a,\"b, c"), {"a", "b, c"}},
        CommaCase{"quote_inside_plain_item",
                  QStringLiteral("Open(\"x\",\" \")"),
                  {"Open(\"x\"", " ", ")"}},
        CommaCase{"text_after_closing_quote", QStringLiteral("\"ab\"cd"), {"ab", "cd"}},
        CommaCase{"control_characters_are_blanks", QStringLiteral("a\r\n\x01,b"), {"a", "b"}},
        CommaCase{
            "nul_ends_text", QStringLiteral("a,b") + QChar(0) + QStringLiteral(",c"), {"a", "b"}},
        CommaCase{"dde_open_line",
                  QStringLiteral("Open \"/tmp/my docs/a.skm\" \" \""),
                  {"Open", "/tmp/my docs/a.skm", " "}},
        CommaCase{"command_item", QStringLiteral("\"Open\",\" \""), {"Open", " "}},
        CommaCase{"umlauts", QStringLiteral("Größe,\"Maß Stab\""), {"Größe", "Maß Stab"}}));

TEST(QuoteCommaItem, ReadsBackUnchanged) {
    // The items cover blank, quote, comma, tab, empty and non-ASCII text. A plain word stays
    // unquoted, while an embedded quote is doubled and the whole item is wrapped.
    const QStringList items = {"plain", "", "with blank", "a\"b", "a,b", "tab\there", "Größe"};
    QStringList quoted;
    for (const QString& item : items) {
        quoted.append(QuoteCommaItem(item));
    }
    EXPECT_EQ(SplitCommaText(quoted.join(QLatin1Char(','))), items);
    EXPECT_EQ(QuoteCommaItem(QStringLiteral("plain")), QStringLiteral("plain"));
    EXPECT_EQ(QuoteCommaItem(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
}

} // namespace
} // namespace skm
