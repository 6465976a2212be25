/*
 * Covers how TShellCommandInterface dispatches commands. ExecuteShellText splits text into lines
 * and sends each bracketed command to its handler, passing lines no handler takes to
 * OnExecuteMacro. DispatchShellCommand prefers a standard handler over OnCmdCustom, and
 * ProcessCommandLine walks arguments from the last to the first. The fixture's handlers record
 * each call as a string, so tests compare the recorded order and arguments.
 */
#include "shell/tshellcommandinterface.h"
#include "support/gtestprinters.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace skm {
namespace {

// Records every handler call as "Handler(file|option)".
class ShellCommandsTest : public ::testing::Test {
protected:
    // Recorded as Open(file|option); an empty option leaves nothing after the bar, e.g. Open(/a|).
    void AssignOpen() {
        shell.OnCmdOpenFile = [this](const QString& file, const QString& option) {
            calls.append(QStringLiteral("Open(%1|%2)").arg(file, option));
        };
    }
    void AssignCustomAndMacro() {
        shell.OnCmdCustom = [this](const QString& command, const QString& file,
                                   const QString& option) {
            calls.append(QStringLiteral("Custom %1(%2|%3)").arg(command, file, option));
        };
        shell.OnExecuteMacro = [this](const QStringList& lines) {
            calls.append(QStringLiteral("Macro{%1}").arg(lines.join(QLatin1Char('/'))));
        };
    }

    TShellCommandInterface shell;
    QStringList calls;
};

struct ExecuteCase {
    const char* name;
    QString text;
    QStringList calls;
};

// Lets gtest print the case name instead of the struct's bytes when a parameterised case fails.
void PrintTo(const ExecuteCase& c, std::ostream* out) {
    *out << c.name;
}

class ExecuteTextTest : public ShellCommandsTest,
                        public ::testing::WithParamInterface<ExecuteCase> {};

TEST_P(ExecuteTextTest, DispatchesTheLines) {
    AssignOpen();
    // Unhandled lines are recorded joined by slashes, so one macro call with three lines shows as
    // Macro{a/b/c}.
    shell.OnExecuteMacro = [this](const QStringList& lines) {
        calls.append(QStringLiteral("Macro{%1}").arg(lines.join(QLatin1Char('/'))));
    };
    shell.ExecuteShellText(GetParam().text);
    EXPECT_EQ(calls, GetParam().calls);
}

// Lines may end with CRLF or LF. In [Open a b c d], a becomes the file and the remaining elements
// are joined with blanks into b c d. Doubled quotes in a quoted path give one quote, and an
// unclosed quote runs to the end. All unbracketed or empty-bracket lines of one text reach the
// macro handler in a single call, and a blank inside brackets produces no call at all.
INSTANTIATE_TEST_SUITE_P(
    Lines, ExecuteTextTest,
    ::testing::Values(
        ExecuteCase{"two_open_lines_in_order",
                    "[Open \"/tmp/a.skm\" \" \"]\r\n[Open \"/tmp/my docs/b.skm\" \" \"]",
                    {"Open(/tmp/a.skm| )", "Open(/tmp/my docs/b.skm| )"}},
        ExecuteCase{
            "command_in_any_case", "[open \"/a\"]\n[OPEN \"/b\"]", {"Open(/a|)", "Open(/b|)"}},
        ExecuteCase{
            "print_without_handler_is_unhandled", "[Print \"/a\"]", {"Macro{[Print \"/a\"]}"}},
        ExecuteCase{"quotes_in_path_doubled",
                    "[Open \"/tmp/a\"\"b.skm\" \" \"]",
                    {"Open(/tmp/a\"b.skm| )"}},
        ExecuteCase{"unbalanced_quote_runs_to_end", "[Open \"/tmp/x y]", {"Open(/tmp/x y|)"}},
        ExecuteCase{"remaining_elements_joined_by_blanks", "[Open a b c d]", {"Open(a|b c d)"}},
        ExecuteCase{
            "no_brackets_is_unhandled", "Open \"/a\"\n[]\n[x", {"Macro{Open \"/a\"/[]/[x}"}},
        ExecuteCase{"blank_inside_brackets_is_dropped", "[ ]", {}},
        ExecuteCase{"parenthesised_form_is_no_open_command",
                    "[Open(\"/a\",\" \")]",
                    {"Macro{[Open(\"/a\",\" \")]}"}},
        ExecuteCase{"empty_text", "", {}}));

// A throwing handler does not stop the run: /b is still dispatched after /a fails, and no
// exception reaches the test.
TEST_F(ShellCommandsTest, HandlerErrorsAreSwallowedAndTheNextLineRuns) {
    shell.OnCmdOpenFile = [this](const QString& file, const QString&) {
        calls.append(file);
        throw std::runtime_error("Dokument defekt");
    };
    shell.ExecuteShellText(QStringLiteral("[Open \"/a\"]\n[Open \"/b\"]"));
    EXPECT_EQ(calls, QStringList({"/a", "/b"}));
}

TEST_F(ShellCommandsTest, CustomHandlerTakesWhatNoStandardHandlerTook) {
    AssignOpen();
    AssignCustomAndMacro();
    // Each dispatch returns true because some handler took it. Print has no standard handler here,
    // so like the unknown Zeig it goes to OnCmdCustom with its command name.
    EXPECT_TRUE(shell.DispatchShellCommand(QStringLiteral("Open"), QStringLiteral("/a"), {}));
    EXPECT_TRUE(shell.DispatchShellCommand(QStringLiteral("Print"), QStringLiteral("/b"), {}));
    EXPECT_TRUE(shell.DispatchShellCommand(QStringLiteral("Zeig"), QStringLiteral("/c"),
                                           QStringLiteral("x")));
    EXPECT_EQ(calls, QStringList({"Open(/a|)", "Custom Print(/b|)", "Custom Zeig(/c|x)"}));
}

TEST_F(ShellCommandsTest, WithoutHandlersNothingIsHandled) {
    // With no handler assigned, dispatch reports false and executing text neither throws nor
    // records anything.
    EXPECT_FALSE(shell.DispatchShellCommand(QStringLiteral("Open"), QStringLiteral("/a"), {}));
    shell.ExecuteShellText(QStringLiteral("[Open \"/a\"]"));
}

TEST_F(ShellCommandsTest, MacroErrorsAreSwallowed) {
    shell.OnExecuteMacro = [](const QStringList&) { throw std::runtime_error("Makro"); };
    // A line without brackets goes to the macro handler, whose exception must be swallowed.
    shell.ExecuteShellText(QStringLiteral("kein Befehl"));
}

// Arguments run from last to first. A plain name is opened, and a switch without a colon goes to
// OnCommandSwitch without its prefix. name:file with an option becomes a command, e.g.
// /print:a.skm/2 reaches Custom as print with option 2 because no print handler exists.
// -open:b.skm-x splits its option at the dash, and the empty argument is skipped.
TEST_F(ShellCommandsTest, CommandLineFromTheLastArgumentToTheFirst) {
    AssignOpen();
    AssignCustomAndMacro();
    shell.OnCommandSwitch = [this](const QString& commandSwitch) {
        calls.append(QStringLiteral("Switch %1").arg(commandSwitch));
    };
    shell.ProcessCommandLine({QStringLiteral("first.skm"), QStringLiteral("/NOCOMPARE"),
                              QStringLiteral("/print:a.skm/2"), QStringLiteral("-open:b.skm-x"),
                              QStringLiteral("/open:c.skm"), QStringLiteral(""),
                              QStringLiteral("-nc"), QStringLiteral("last.skm")});
    EXPECT_EQ(calls,
              QStringList({"Open(last.skm|)", "Switch nc", "Open(c.skm|)", "Open(b.skm|x)",
                           "Custom print(a.skm|2)", "Switch NOCOMPARE", "Open(first.skm|)"}));
}

TEST_F(ShellCommandsTest, CommandSwitchSplitsAtSlashBeforeDash) {
    AssignOpen();
    // With a slash prefix the split is at the slash even though file and option contain dashes,
    // giving my-file and opt-ion.
    shell.ProcessCommandLine({QStringLiteral("/Open:my-file/opt-ion")});
    EXPECT_EQ(calls, QStringList({"Open(my-file|opt-ion)"}));
}

} // namespace
} // namespace skm
