#include "app/commandline.h"

#include <gtest/gtest.h>

namespace skm {
namespace {

const QString ProgramPath = QStringLiteral("/opt/skemora/bin/skemora");

struct CommandLineCase {
    const char* name;
    QStringList arguments; // without argument 0
    QStringList documents;
    bool compareOnOpen;
};

class ProcessCommandLineTest : public testing::TestWithParam<CommandLineCase> {};

TEST_P(ProcessCommandLineTest, QueuesDocumentsAndReadsSwitches) {
    const CommandLineCase& c = GetParam();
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
        CommandLineCase{"OnlyAsciiLettersChangeCase", {QStringLiteral("/nı")}, {}, true}),
    [](const testing::TestParamInfo<CommandLineCase>& info) { return info.param.name; });

TEST(ProcessCommandLineTest, ArgumentZeroIsNeverADocument) {
    // The system may report the program by a relative name.
    const CommandLineOutcome outcome =
        ProcessCommandLine({QStringLiteral("./skemora"), A}, ProgramPath);
    EXPECT_EQ(outcome.documents, QStringList{A});
}

struct CloseCase {
    const char* name;
    QStringList arguments; // without argument 0
    bool closes;
};

class ClosesAtOnceTest : public testing::TestWithParam<CloseCase> {};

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
