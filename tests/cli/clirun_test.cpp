// skemora-cli run on compare documents over real SQLite files and databases of the throw-away
// PostgreSQL cluster.
#include "cliprocess.h"
#include "gtestprinters.h"
#include "officereader.h"
#include "pgtestcluster.h"
#include "schema/connectiondescription.h"
#include "sqlitetestdatabase.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace skm::test {
namespace {

// Both schemas hold kunden with different columns, and each has one table the other lacks. So both
// compares of the document find differences.
const QString kSqliteSchema =
    QStringLiteral("CREATE TABLE kunden (nr INTEGER, name VARCHAR(50), ort VARCHAR(30));"
                   "CREATE TABLE nur_sqlite (x INTEGER);");
const QString kPgSchema = QStringLiteral("CREATE TABLE kunden (nr integer, name varchar(60));"
                                         "CREATE TABLE nur_pg (y integer);");

// Where the blocks of table and tsv output start.
QStringList CaptionLines(const QByteArray& output) {
    // Captions are the lines starting with "Vergleich ". Other lines are left out.
    QStringList captions;
    for (const QString& line : QString::fromUtf8(output).split(u'\n'))
        if (line.startsWith(QStringLiteral("Vergleich ")))
            captions << line;
    return captions;
}

class CliRun : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // A document of two connections (SQLite first, PostgreSQL second) and two compares:
    // 1 = SQLite with PostgreSQL, fields left out; 2 = PostgreSQL with SQLite, all on.
    QString WriteDocument(const QByteArray& version = "SKM.1",
                          const QString& secondConnection = QString()) {
        // The document is ini-like text. [Config] gives the counts, and each [CompareN] names its
        // two databases by their section numbers. Compare 1 stores CheckFields=0, and both
        // compares store CheckProcedures=0. version lets a test write an unsupported SKM-Version.
        // An empty secondConnection means the PostgreSQL test database.
        const QString path = m_dir.filePath(QStringLiteral("vergleich.skm"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        const QString pg = secondConnection.isEmpty() ? m_pg.connectionString() : secondConnection;
        file.write("[Skemora]\nSKM-Version=" + version +
                   "\n[Database1]\nConnectionString=" + m_sqlite.connectionString().toUtf8() +
                   "\nChecked=1\n[Database2]\nConnectionString=" + pg.toUtf8() +
                   "\nChecked=1\n[Config]\nDBs=2\nCompares=2\n"
                   "[Compare1]\nDB1=1\nDB2=2\nCheckFields=0\nCheckProcedures=0\n"
                   "[Compare2]\nDB1=2\nDB2=1\nCheckProcedures=0\n");
        return path;
    }
    // The captions are formed from the connection titles, as the compare windows show them.
    QString Caption(bool sqliteFirst) const {
        // For sqliteFirst true this gives "Vergleich <SQLite title> mit <PostgreSQL title>", the
        // caption of compare 1; false gives compare 2.
        const QString sqlite = ConnectionTitle(m_sqlite.connectionString());
        const QString pg = ConnectionTitle(m_pg.connectionString());
        return QStringLiteral("Vergleich ") + (sqliteFirst ? sqlite : pg) +
               QStringLiteral(" mit ") + (sqliteFirst ? pg : sqlite);
    }

    QTemporaryDir m_dir;
    SqliteTestDatabase m_sqlite{kSqliteSchema};
    PgTestDatabase m_pg{kPgSchema};
};

TEST_F(CliRun, RunsEveryCompareInOrderWithItsStoredOptions) {
    const QString document = WriteDocument();
    const CliResult result = RunCli({"run", document, "--format", "tsv"});
    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
    EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
    const QList<QByteArray> blocks = result.out.split('\n');
    EXPECT_EQ(CaptionLines(result.out), (QStringList{Caption(true), Caption(false)}));
    // Each block is exactly what compare prints, blocks separated by one empty line.
    const qsizetype second = result.out.indexOf("\nVergleich ");
    ASSERT_GT(second, 0);
    EXPECT_TRUE(result.out.left(second + 1).endsWith("\n\n"));
    // The first block runs from after its caption line up to and including the line break before
    // the second caption. ParseTsv skips the empty separating line.
    const QList<QStringList> first =
        ParseTsv(result.out.mid(result.out.indexOf('\n') + 1, second - result.out.indexOf('\n')));
    // The second block starts after the line that holds the second caption.
    const QList<QStringList> last =
        ParseTsv(result.out.mid(result.out.indexOf('\n', second + 1) + 1));
    // Compare 1 stores CheckFields 0: no field rows; compare 2 compares fields.
    for (const QStringList& row : first)
        EXPECT_NE(row.value(3), QStringLiteral("Feld")) << row.join(u'|').toStdString();
    bool fieldRow = false;
    for (const QStringList& row : last)
        fieldRow = fieldRow || row.value(3) == QStringLiteral("Feld");
    EXPECT_TRUE(fieldRow);

    // Compare 2 is PostgreSQL against SQLite with every check on except procedures. A direct
    // compare in that order with --no-procedures must yield the same rows.
    const CliResult compared =
        RunCli({"compare", m_pg.connectionString(), m_sqlite.connectionString(), "--format", "tsv",
                "--no-procedures"});
    EXPECT_EQ(ParseTsv(compared.out), last);
}

TEST_F(CliRun, ExportFormatsHoldOneTableOrSheetPerCompare) {
    const QString document = WriteDocument();
    // These reference rows for compare 2 are checked against the second sheet and the second
    // table.
    const QList<QStringList> second =
        ParseTsv(RunCli({"compare", m_pg.connectionString(), m_sqlite.connectionString(),
                         "--format", "tsv", "--no-procedures"})
                     .out);
    ASSERT_GT(second.size(), 1);

    const QString xlsx = m_dir.filePath(QStringLiteral("alle.xlsx"));
    // With no --format, the .xlsx name alone makes the run write a workbook.
    EXPECT_EQ(RunCli({"run", document, "--output", xlsx}).exitCode, 1);
    const QJsonObject workbook = ReadOfficeFile(xlsx);
    const QJsonArray sheets = workbook[QStringLiteral("sheets")].toArray();
    ASSERT_EQ(sheets.size(), 2);
    // The first sheet is named after the first 31 characters of compare 1's caption.
    EXPECT_EQ(sheets[0][QStringLiteral("name")].toString(), Caption(true).left(31));
    EXPECT_EQ(SheetRows(workbook, 1), second);

    const QString docx = m_dir.filePath(QStringLiteral("alle.docx"));
    EXPECT_EQ(RunCli({"run", document, "--format", "docx", "--output", docx}).exitCode, 1);
    const QJsonObject read = ReadOfficeFile(docx);
    ASSERT_EQ(read[QStringLiteral("tables")].toArray().size(), 2);
    EXPECT_EQ(DocumentTableRows(read, 1), second);
    const QJsonArray paragraphs = read[QStringLiteral("paragraphs")].toArray();
    EXPECT_TRUE(paragraphs.contains(QJsonValue(Caption(true))));
    EXPECT_TRUE(paragraphs.contains(QJsonValue(Caption(false))));

    const CliResult html = RunCli({"run", document, "--format", "html"});
    EXPECT_EQ(html.exitCode, 1);
    // Each compare's table is followed by one paragraph, so two compares give exactly two.
    EXPECT_EQ(html.out.count("</table><p>\r\n"), 2);
    EXPECT_TRUE(html.out.startsWith("\xEF\xBB\xBF<table"));

    // A workbook cannot go to standard output, so xlsx without --output is refused with status 2.
    const CliResult refused = RunCli({"run", document, "--format", "xlsx"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(SingleErrorLine(refused).contains(QStringLiteral("braucht --output")));
}

TEST_F(CliRun, CommandLineOptionsOverrideTheStoredOnes) {
    const QString document = WriteDocument();
    // --fields and --no-tables override the stored options in both compares. With tables off
    // nothing is compared, so no differences are found and the status is 0. CheckProcedures stays
    // off as stored.
    const CliResult result =
        RunCli({"run", document, "--format", "json", "--fields", "--no-tables"});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // For run, the json output is an array holding one object per compare, in document order.
    const QJsonArray compares = QJsonDocument::fromJson(result.out).array();
    ASSERT_EQ(compares.size(), 2);
    for (const QJsonValue& compare : compares) {
        EXPECT_FALSE(compare[QStringLiteral("options")][QStringLiteral("CheckTables")].toBool());
        EXPECT_TRUE(compare[QStringLiteral("options")][QStringLiteral("CheckFields")].toBool());
        EXPECT_FALSE(
            compare[QStringLiteral("options")][QStringLiteral("CheckProcedures")].toBool());
        EXPECT_EQ(compare[QStringLiteral("differences")].toInt(), 0);
    }
    EXPECT_EQ(compares[0][QStringLiteral("caption")].toString(), Caption(true));
    EXPECT_EQ(compares[1][QStringLiteral("caption")].toString(), Caption(false));
}

TEST_F(CliRun, OnlyRunsTheNamedCompare) {
    const QString document = WriteDocument();
    // --only takes the compare's number as counted in the document. 3 is beyond the two compares,
    // so it is refused with status 2 before any output.
    const CliResult result = RunCli({"run", document, "--only", "2"});
    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
    EXPECT_EQ(CaptionLines(result.out), QStringList{Caption(false)});
    const CliResult beyond = RunCli({"run", document, "--only", "3"});
    EXPECT_EQ(beyond.exitCode, 2);
    EXPECT_TRUE(beyond.out.isEmpty());
    EXPECT_TRUE(SingleErrorLine(beyond).contains(QStringLiteral("--only 3")));
}

TEST_F(CliRun, DocumentsThatCannotBeUsedPrintNothing) {
    const QString missing = m_dir.filePath(QStringLiteral("fehlt.skm"));
    const CliResult notFound = RunCli({"run", missing});
    EXPECT_EQ(notFound.exitCode, 2);
    EXPECT_TRUE(notFound.out.isEmpty());
    EXPECT_EQ(SingleErrorLine(notFound), QStringLiteral("skemora-cli: Datei: ") + missing +
                                             QStringLiteral(" nicht gefunden."));

    // A document marked SKM.0 is refused like a faulty one, with the same kind of single line.
    const QString older = WriteDocument("SKM.0");
    const CliResult refused = RunCli({"run", older});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_EQ(SingleErrorLine(refused),
              QStringLiteral("skemora-cli: Datei: ") + older +
                  QStringLiteral(" ist fehlerhaft, oder von einer älteren Version."));
}

TEST_F(CliRun, AConnectionThatCannotBeOpenedFailsItsCompareOnly) {
    // Database 2 becomes a missing SQLite file. Both compares use database 2, so each fails with
    // its own error line, nothing reaches standard output, and the status is 2.
    const QString document = WriteDocument("SKM.1", QStringLiteral("Provider=SQLite;Data Source=") +
                                                        m_dir.filePath(QStringLiteral("weg.db")));
    // Both compares use the missing file; --only 1 with a good document shows the contrast.
    const CliResult result = RunCli({"run", document});
    EXPECT_EQ(result.exitCode, 2);
    const QStringList errors = QString::fromUtf8(result.err).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(errors.size(), 2) << result.err.toStdString();
    EXPECT_TRUE(errors.at(0).startsWith(QStringLiteral("skemora-cli: Vergleich 1: Verbindung "
                                                       "kann nicht geöffnet werden")));
    EXPECT_TRUE(errors.at(1).startsWith(QStringLiteral("skemora-cli: Vergleich 2: ")));
    EXPECT_TRUE(result.out.isEmpty());
}

TEST_F(CliRun, OneFailedCompareStillRunsTheOthers) {
    const QString path = m_dir.filePath(QStringLiteral("teils.skm"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // There are three databases: 1 a missing SQLite file, 2 the SQLite test file, 3 PostgreSQL.
    // Compare 1 (database 1 with 2) fails. Compare 2 (2 with 3) still runs and prints the
    // SQLite-with-PostgreSQL block, while the status stays 2.
    file.write("[Skemora]\nSKM-Version=SKM.1\n[Database1]\nConnectionString=Provider=SQLite;"
               "Data Source=" +
               m_dir.filePath(QStringLiteral("weg.db")).toUtf8() +
               "\n[Database2]\nConnectionString=" + m_sqlite.connectionString().toUtf8() +
               "\n[Database3]\nConnectionString=" + m_pg.connectionString().toUtf8() +
               "\n[Config]\nDBs=3\nCompares=2\n[Compare1]\nDB1=1\nDB2=2\n"
               "[Compare2]\nDB1=2\nDB2=3\n");
    file.close();
    const CliResult result = RunCli({"run", path});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(CaptionLines(result.out), QStringList{Caption(true)});
    EXPECT_TRUE(SingleErrorLine(result).startsWith(QStringLiteral("skemora-cli: Vergleich 1: ")));
}

// A compare with an object that cannot be read is never clean: status 2 although the blocks of
// both compares are printed and neither found a difference.
TEST_F(CliRun, IncompleteCompareEndsWithStatusTwo) {
    // The view still refers to a table dropped after it was made, so reading that view fails in
    // both files alike.
    const QString broken = QStringLiteral("CREATE TABLE base (x INT);"
                                          "CREATE VIEW kaputt AS SELECT x FROM base;"
                                          "DROP TABLE base;");
    const SqliteTestDatabase a(broken);
    const SqliteTestDatabase b(broken);
    const QString path = m_dir.filePath(QStringLiteral("kaputt.skm"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Skemora]\nSKM-Version=SKM.1\n[Database1]\nConnectionString=" +
               a.connectionString().toUtf8() +
               "\n[Database2]\nConnectionString=" + b.connectionString().toUtf8() +
               "\n[Config]\nDBs=2\nCompares=1\n[Compare1]\nDB1=1\nDB2=2\n");
    file.close();
    const CliResult result = RunCli({"run", path, "--format", "tsv"});
    // Both files are equal, yet the run ends with status 2, one printed block and one error line
    // naming the unreadable object.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(CaptionLines(result.out).size(), 1);
    EXPECT_TRUE(SingleErrorLine(result).startsWith(
        QStringLiteral("skemora-cli: Vergleich 1: nicht verglichen: Tabelle \"kaputt\"")))
        << result.err.toStdString();
}

TEST_F(CliRun, PasswordComesFromTheEnvironmentOnly) {
    QString stored = m_pg.connectionString();
    // Everything from "User ID=" to the end is replaced by the password role, so the stored
    // connection string holds no password at all.
    stored.replace(stored.indexOf(QStringLiteral("User ID=")), stored.size(),
                   QStringLiteral("User ID=skm_password"));
    // The role needs CONNECT on this test database to log in to it.
    m_pg.run(QStringLiteral("GRANT CONNECT ON DATABASE \"%1\" TO skm_password").arg(m_pg.name()));
    const QString document = WriteDocument("SKM.1", stored);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With PGPASSWORD removed and PGPASSFILE naming a file that does not exist, libpq has no
    // password source, so the first run fails with a password error.
    environment.remove(QStringLiteral("PGPASSWORD"));
    environment.insert(QStringLiteral("PGPASSFILE"), m_dir.filePath(QStringLiteral("keine")));

    const CliResult without = RunCli({"run", document, "--only", "1"}, environment);
    EXPECT_EQ(without.exitCode, 2);
    EXPECT_TRUE(SingleErrorLine(without).contains(QStringLiteral("password")));

    // The plain variable holds a wrong password and the numbered one the right one for database 2.
    // The run succeeds, so for database 2 the numbered variable is used instead of the plain one.
    environment.insert(QStringLiteral("SKEMORA_PASSWORD"), QStringLiteral("falsch"));
    environment.insert(QStringLiteral("SKEMORA_PASSWORD_2"), QStringLiteral("Richtig-2026"));
    const CliResult with = RunCli({"run", document, "--only", "1"}, environment);
    EXPECT_EQ(with.exitCode, 1) << with.err.toStdString();
    EXPECT_FALSE(with.out.contains("Richtig-2026"));
    EXPECT_FALSE(with.err.contains("Richtig-2026"));

    // The help text must name the numbered variable form.
    const CliResult help = RunCli({"--help"});
    EXPECT_TRUE(help.out.contains("SKEMORA_PASSWORD_n"));
}

} // namespace
} // namespace skm::test
