/*
 * Checks SplitHint against a table of raw hints and the tooltip and status text each should yield.
 * TestWithParam runs the one test body once per row, and PrintTo lets gtest name a failing row by
 * its hint.
 */
#include "app/hinttext.h"

#include <gtest/gtest.h>

namespace skm {
namespace {

struct HintCase {
    const char* hint;
    const char* toolTip;
    const char* statusText;
};

// The hint in quotes, line breaks shown as escapes so the case stays on one line.
void PrintTo(const HintCase& c, std::ostream* out) {
    *out << '"';
    // Walks the C string up to its terminator, so an empty hint prints as two quotes.
    for (const char* p = c.hint; *p; ++p) {
        if (*p == '\r')
            *out << "\\r";
        else if (*p == '\n')
            *out << "\\n";
        else
            *out << *p;
    }
    *out << '"';
}

class SplitHintTest : public testing::TestWithParam<HintCase> {};

TEST_P(SplitHintTest, ShortTextIsTooltipLongTextIsStatus) {
    const HintCase& c = GetParam();
    const HintText text = SplitHint(QString::fromUtf8(c.hint));
    EXPECT_EQ(text.toolTip, QString::fromUtf8(c.toolTip));
    EXPECT_EQ(text.statusText, QString::fromUtf8(c.statusText));
}

// Only the first bar splits ("a|b|c" gives "a" and "b|c"). A hint without a bar fills both parts.
// CR LF becomes a newline in the tooltip but a space in the status text. A leading bar leaves the
// tooltip empty.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitHintTest,
    testing::Values(HintCase{"Öffnen|Eine SKM-Datei öffnen", "Öffnen", "Eine SKM-Datei öffnen"},
                    HintCase{"Vergleicht zwei Datenbanken", "Vergleicht zwei Datenbanken",
                             "Vergleicht zwei Datenbanken"},
                    HintCase{"öffnen\r\neine Verbindung erstellen",
                             "öffnen\neine Verbindung erstellen",
                             "öffnen eine Verbindung erstellen"},
                    HintCase{"a|b|c", "a", "b|c"}, HintCase{"|nur lang", "", "nur lang"},
                    HintCase{"", "", ""}));

} // namespace
} // namespace skm
