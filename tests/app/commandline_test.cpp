/*
 * Tests the command-line handling. ProcessCommandLine splits the arguments after argument 0 into
 * documents to open and switches, and /NC, -nc or /NoCompare in any ASCII case turns compareOnOpen
 * off. An argument whose only slash is its first character, such as /missing.skm, is a switch,
 * while /tmp/b.skm is a document even when missing. A table covers names that need no files.
 * CommandLineFilesTest runs in a temporary current folder for the cases where an existing file or
 * folder decides between switch and document. ClosesAtOnce is checked against the first argument
 * alone.
 */
#include "app/commandline.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

namespace skm {
namespace {

// Passed as the program's own path; an argument equal to it is dropped rather than queued, as
// OwnPathNotQueued shows.
const QString ProgramPath = QStringLiteral("/opt/skemora/bin/skemora");

// documents is the expected queue in argument order, duplicates kept; compareOnOpen stays true
// unless a no-compare switch appears anywhere.
struct CommandLineCase {
    const char* name;
    QStringList arguments; // without argument 0
    QStringList documents;
    bool compareOnOpen;
};

void PrintTo(const CommandLineCase& c, std::ostream* out) {
    *out << c.name;
}

class ProcessCommandLineTest : public testing::TestWithParam<CommandLineCase> {};

TEST_P(ProcessCommandLineTest, QueuesDocumentsAndReadsSwitches) {
    const CommandLineCase& c = GetParam();
    // ProcessCommandLine skips element 0, so each row's arguments get a program name in front.
    const QStringList arguments = QStringList{QStringLiteral("skemora")} + c.arguments;
    const CommandLineOutcome outcome = ProcessCommandLine(arguments, ProgramPath);
    EXPECT_EQ(outcome.documents, c.documents);
    EXPECT_EQ(outcome.compareOnOpen, c.compareOnOpen);
    EXPECT_EQ(outcome.EnablesLoadTimer(), !c.documents.isEmpty());
}

const QString A = QStringLiteral("a.skm");
const QString B = QStringLiteral("b.skm");

INSTANTIATE_TEST_SUITE_P(
    Cases, ProcessCommandLineTest,
    testing::Values(
        CommandLineCase{"NoArguments", {}, {}, true},
        CommandLineCase{"SwitchBetweenDocuments", {A, QStringLiteral("/NC"), B}, {A, B}, false},
        CommandLineCase{"DashLowerCase", {QStringLiteral("-nc"), A}, {A}, false},
        CommandLineCase{"NoCompareMixedCase", {QStringLiteral("/NoCompare")}, {}, false},
        CommandLineCase{"WholeSwitchTextCounts", {QStringLiteral("/NC:1"), A}, {A}, true},
        CommandLineCase{"OtherSwitchesIgnored",
                        {QStringLiteral("/REGISTER"), QStringLiteral("-x"), A},
                        {A},
                        true},
        CommandLineCase{
            "BareSwitchCharacters", {QStringLiteral("/"), QStringLiteral("-")}, {}, true},
        CommandLineCase{"OwnPathNotQueued", {ProgramPath, A}, {A}, true},
        CommandLineCase{"SamePathTwice", {A, A}, {A, A}, true},
        CommandLineCase{"PathsTakenAsTheyStand",
                        {QStringLiteral("../Mein Vergleich.SKM"), QStringLiteral("missing.skm")},
                        {QStringLiteral("../Mein Vergleich.SKM"), QStringLiteral("missing.skm")},
                        true},
        // Only a to z change case: a dotless i or a sharp s does not make "NC".
        CommandLineCase{"OnlyAsciiLettersChangeCase", {QStringLiteral("/nı")}, {}, true},
        // A file manager passes absolute paths; they need not exist to be documents.
        CommandLineCase{
            "AbsolutePathsAreDocuments",
            {QStringLiteral("/home/u/a.skm"), QStringLiteral("-nc"),
             QStringLiteral("/home/u/Mein Vergleich.skm")},
            {QStringLiteral("/home/u/a.skm"), QStringLiteral("/home/u/Mein Vergleich.skm")},
            false},
        CommandLineCase{
            "AbsoluteAndRelativeWithSwitches",
            {QStringLiteral("/NoCompare"), A, QStringLiteral("/tmp/b.skm"), QStringLiteral("/NC")},
            {A, QStringLiteral("/tmp/b.skm")},
            false},
        CommandLineCase{"SwitchWithOneSlashStaysASwitch",
                        {QStringLiteral("/missing.skm"), QStringLiteral("-x/y")},
                        {},
                        true},
        CommandLineCase{"RegisterSwitchIsNotADocument",
                        {QStringLiteral("/REGISTER"), QStringLiteral("/UNREGISTER")},
                        {},
                        true}),
    [](const testing::TestParamInfo<CommandLineCase>& info) { return info.param.name; });

// Argument 0 here differs from ProgramPath, so its exclusion cannot rest on matching the path: its
// position alone keeps it out.
TEST(ProcessCommandLineTest, ArgumentZeroIsNeverADocument) {
    // The system may report the program by a relative name.
    const CommandLineOutcome outcome =
        ProcessCommandLine({QStringLiteral("./skemora"), A}, ProgramPath);
    EXPECT_EQ(outcome.documents, QStringList{A});
}

// Runs in a fresh folder so that relative file names can be created beside the program.
class CommandLineFilesTest : public testing::Test {
protected:
    // Relative names in these tests resolve against the current folder, so the test switches to
    // the temporary folder and keeps the old one for TearDown.
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_folder.path()));
    }
    // Restored here, before m_folder's destructor removes the folder, so the current folder is
    // moved off it first.
    void TearDown() override { QDir::setCurrent(m_previous); }

    // Creates an empty file; an ASSERT failure here only leaves Touch, but it still marks the test
    // failed.
    static void Touch(const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QTemporaryDir m_folder;
    QString m_previous;
};

// A leading dash makes a switch only when no file of that name exists. -vergleich.skm exists and
// is queued, while -other does not exist and is ignored. Neither is a known switch, so
// compareOnOpen stays true.
TEST_F(CommandLineFilesTest, AnExistingFileIsADocumentWhateverItsFirstCharacter) {
    Touch(QStringLiteral("-vergleich.skm"));
    const CommandLineOutcome outcome = ProcessCommandLine(
        {QStringLiteral("skemora"), QStringLiteral("-vergleich.skm"), QStringLiteral("-other")},
        ProgramPath);
    EXPECT_EQ(outcome.documents, QStringList{QStringLiteral("-vergleich.skm")});
    EXPECT_TRUE(outcome.compareOnOpen);
}

// -nc is recognised as a known switch regardless of the file, so an existing file of that name
// does not turn it into a document.
TEST_F(CommandLineFilesTest, KnownSwitchesKeepTheirMeaningBesideAFileOfTheSameName) {
    Touch(QStringLiteral("-nc"));
    const CommandLineOutcome outcome =
        ProcessCommandLine({QStringLiteral("skemora"), QStringLiteral("-nc")}, ProgramPath);
    EXPECT_TRUE(outcome.documents.isEmpty());
    EXPECT_FALSE(outcome.compareOnOpen);
}

// Only an existing file overrides the switch reading: a folder named -ordner still counts as a
// switch, while an absolute path to a real file does not.
TEST_F(CommandLineFilesTest, AFolderIsNoDocument) {
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("-ordner")));
    EXPECT_TRUE(IsCommandLineSwitch(QStringLiteral("-ordner")));
    const QString absolute = m_folder.filePath(QStringLiteral("a.skm"));
    Touch(absolute);
    EXPECT_FALSE(IsCommandLineSwitch(absolute));
}

struct CloseCase {
    const char* name;
    QStringList arguments; // without argument 0
    bool closes;
};

void PrintTo(const CloseCase& c, std::ostream* out) {
    *out << c.name;
}

class ClosesAtOnceTest : public testing::TestWithParam<CloseCase> {};

// Only the first argument after argument 0 is examined. It must start with a slash rather than a
// dash, and its whole text must match REGISTER or UNREGISTER in any case; with no arguments the
// result is false.
TEST_P(ClosesAtOnceTest, OnlyTheFirstArgumentCounts) {
    const CloseCase& c = GetParam();
    EXPECT_EQ(ClosesAtOnce(QStringList{QStringLiteral("skemora")} + c.arguments), c.closes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClosesAtOnceTest,
    testing::Values(CloseCase{"Register", {QStringLiteral("/REGISTER")}, true},
                    CloseCase{"UnregisterLowerCase", {QStringLiteral("/unregister")}, true},
                    CloseCase{"RegisterSecond", {A, QStringLiteral("/REGISTER")}, false},
                    CloseCase{"DashIsNotEnough", {QStringLiteral("-REGISTER")}, false},
                    CloseCase{"LongerSwitch", {QStringLiteral("/REGISTERED")}, false},
                    CloseCase{"NoArguments", {}, false}),
    [](const testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

} // namespace
} // namespace skm
