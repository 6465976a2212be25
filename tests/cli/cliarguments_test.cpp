// Command lines that never reach a database: usage errors, help, version.
#include "cliprocess.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace skm::test {
namespace {

// One usage mistake: the arguments given to the CLI and a piece of text its error line must
// contain.
struct UsageCase {
    const char* name;
    QStringList arguments;
    const char* expectedInError; // a part of the one error line
};

// Failure output names the case by its `name` rather than by dumping the struct's bytes.
void PrintTo(const UsageCase& c, std::ostream* out) {
    *out << c.name;
}

class UsageErrorTest : public ::testing::TestWithParam<UsageCase> {};

// A usage error must exit with status 2, write nothing to standard output and give the single
// error line that SingleErrorLine returns.
TEST_P(UsageErrorTest, ExitsWithTwoAndOneGermanLine) {
    const UsageCase& c = GetParam();
    const CliResult result = RunCli(c.arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
    const QString line = SingleErrorLine(result);
    EXPECT_TRUE(line.contains(QString::fromUtf8(c.expectedInError))) << line.toStdString();
}

// The SQLite source lies in a folder that does not exist, so none of these cases can succeed by
// reaching a database.
const QString Db = QStringLiteral("Provider=SQLite;Data Source=/nonexistent/x.db");

// Case names come from `name` through the last argument. The cases cover a missing, unknown or
// repeated command or option, a value missing or given where none is taken, such as
// "--no-tables=0", and sources that are a folder or a plain word.
INSTANTIATE_TEST_SUITE_P(
    Cli, UsageErrorTest,
    ::testing::Values(
        UsageCase{"NoArguments", {}, "Kein Befehl"},
        UsageCase{"UnknownCommand", {"diff", Db, Db}, "Unbekannter Befehl \"diff\""},
        UsageCase{
            "UnknownOption", {"compare", Db, Db, "--colour"}, "Unbekannte Option \"--colour\""},
        UsageCase{"OneSource", {"compare", Db}, "zwei Quellen"},
        UsageCase{"ThreeSources", {"compare", Db, Db, Db}, "Überzähliges Argument"},
        UsageCase{"ExcludeWithoutValue", {"compare", Db, Db, "--exclude"}, "--exclude fehlt"},
        UsageCase{"EmptyPrefix", {"compare", Db, Db, "--exclude="}, "--exclude ist leer"},
        UsageCase{"FormatWithoutValue", {"compare", Db, Db, "--format"}, "--format fehlt"},
        UsageCase{"UnknownFormat", {"compare", Db, Db, "--format", "xml"}, "\"xml\""},
        UsageCase{"XlsxWithoutOutput", {"compare", Db, Db, "--format", "xlsx"}, "xlsx braucht"},
        UsageCase{"DocxWithoutOutput", {"compare", Db, Db, "--format=docx"}, "docx braucht"},
        UsageCase{"OutputWithoutValue", {"compare", Db, Db, "--output"}, "--output fehlt"},
        UsageCase{"OutputTwice", {"compare", Db, Db, "-o", "a", "--output", "b"}, "mehrfach"},
        UsageCase{"LogWithoutValue", {"compare", Db, Db, "--log"}, "--log fehlt"},
        UsageCase{"SwitchWithValue", {"compare", Db, Db, "--no-tables=0"}, "keinen Wert"},
        UsageCase{"ObjectSwitchWithValue", {"compare", Db, Db, "--nullable=1"}, "keinen Wert"},
        UsageCase{"AllObjectsWithValue", {"compare", Db, Db, "--all-objects=yes"}, "keinen Wert"},
        UsageCase{"OutputFolderMissing",
                  {"compare", Db, Db, "--output", "/nonexistent/r.tsv"},
                  "/nonexistent/r.tsv"},
        UsageCase{"SourceFolder", {"compare", "/tmp", Db}, "Ordner"},
        UsageCase{"PlainWordSource", {"compare", "release", Db}, "\"release\" gibt es nicht"}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

// The source file does not exist, and the run must fail with exit 2 and name it, without creating
// it, the output file or any temporary file in the folder.
TEST(CliFiles, MissingSqliteFileIsNeverCreated) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.db"));
    const QString output = dir.filePath(QStringLiteral("result.tsv"));
    const CliResult result = RunCli({"compare", missing, missing, "--output", output});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(SingleErrorLine(result).contains(missing));
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_FALSE(QFileInfo::exists(output));
    EXPECT_TRUE(QDir(dir.path()).isEmpty()) << "no temporary file may stay behind";
}

// The loop lists every option the help text must name. Help exits with 0 and leaves standard error
// empty.
TEST(CliInfo, HelpNamesEveryOptionAndExitsWithZero) {
    const CliResult result = RunCli({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.err.isEmpty());
    const QString help = QString::fromUtf8(result.out);
    for (const char* option :
         {"--no-tables",    "--sys-tables", "--no-fields",  "--no-indexes", "--no-procedures",
          "--no-params",    "--exclude",    "--format",     "--output",     "--log",
          "--quiet",        "--help",       "--version",    "--nullable",   "--defaults",
          "--foreign-keys", "--checks",     "--triggers",   "--sequences",  "--types",
          "--definitions",  "--kinds",      "--all-objects"})
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option;
}

// "--version" wins even after a command, and prints the program name followed by the same text as
// NumberedVersion with the release.
TEST(CliInfo, VersionIsTheNumberedVersionText) {
    const CliResult result = RunCli({"compare", "--version"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, QByteArray("skemora-cli 1.12 (Release: 126)\n"));
    EXPECT_TRUE(result.err.isEmpty());
}

} // namespace
} // namespace skm::test
