// skemora-cli snapshot and snapshots as compare sources, and baselines of accepted differences,
// on the demo pair of SQLite files.
#include "cliprocess.h"
#include "gtestprinters.h"
#include "sqlitetestdatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace skm::test {
namespace {

// Reads a file below SKEMORA_SOURCE_DIR as UTF-8. If the open fails, only a non-fatal expectation
// naming the path fails. The test then goes on with whatever readAll gives on the closed file.
QString ReadSource(const char* relativePath) {
    QFile file(QStringLiteral(SKEMORA_SOURCE_DIR "/") + QLatin1String(relativePath));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relativePath;
    return QString::fromUtf8(file.readAll());
}

// Takes the list by value and sorts it with QStringList's lexicographic ordering. Two compares can
// then be checked for the same set of rows regardless of the order each one reports them in.
QList<QStringList> Sorted(QList<QStringList> rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The lines of tsv output written with a baseline: eight cells each.
QList<QStringList> MarkedTsv(const QByteArray& output) {
    // Splits on '\n' and skips empty pieces, such as the one after the final newline. Each
    // remaining line is split on tabs as raw text, with no unescaping of the cells.
    QList<QStringList> lines;
    for (const QByteArray& line : output.split('\n'))
        if (!line.isEmpty())
            lines.append(QString::fromUtf8(line).split(u'\t'));
    return lines;
}

// Every test gets a fresh temporary directory and two fresh SQLite databases. The production
// database runs release.sql followed by production.sql, so it is the release schema plus the demo
// drift.
class SnapshotCli : public ::testing::Test {
protected:
    static QString ReleaseSql() { return ReadSource("scripts/demo-data/release.sql"); }
    // Resolves a name inside the per-test temporary directory, which is where every file these
    // tests write is placed.
    QString file(const QString& name) const { return m_dir.filePath(name); }

    // Writes the snapshot of the release database and answers its path.
    QString releaseSnapshot(const QString& name = QStringLiteral("release.skmsnap")) const {
        // With --quiet a successful snapshot must print nothing on standard output. The path is
        // returned even when the run failed, so later assertions on that file fail in turn.
        const CliResult result =
            RunCli({"snapshot", m_release.path(), "--output", file(name), "--quiet"});
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty());
        return file(name);
    }

    // Appends --format json after the caller's arguments, checks the exit status and reduces the
    // report to its rows. Status 0 means no difference, 1 means differences and 2 means the run
    // failed.
    QList<QStringList> jsonRows(const QStringList& arguments, int expectedStatus) const {
        const CliResult result = RunCli(arguments + QStringList{"--format", "json"});
        EXPECT_EQ(result.exitCode, expectedStatus) << result.err.toStdString();
        return JsonRows(ParseJson(result.out));
    }

    QTemporaryDir m_dir;
    SqliteTestDatabase m_release{ReleaseSql()};
    SqliteTestDatabase m_production{ReleaseSql() + ReadSource("scripts/demo-data/production.sql")};
};

// Without --quiet the snapshot command prints a summary line. The file begins with a fixed,
// two-space-indented JSON header carrying the format name and version 1.
TEST_F(SnapshotCli, ASnapshotComparesCleanWithItsDatabaseAndLikeItWithOthers) {
    const CliResult written =
        RunCli({"snapshot", m_release.path(), "--output", file(QStringLiteral("r.skmsnap"))});
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
    EXPECT_TRUE(written.out.startsWith("Snapshot mit ")) << written.out.toStdString();
    const QString snapshot = file(QStringLiteral("r.skmsnap"));
    const QByteArray text = ReadFileBytes(snapshot);
    EXPECT_TRUE(text.startsWith("{\n  \"format\": \"skemora-snapshot\",\n  \"version\": 1,\n"));

    // Even with --sys-tables a snapshot matches the database it was taken from: no rows, status 0.
    EXPECT_EQ(jsonRows({"compare", m_release.path(), snapshot, "--sys-tables"}, 0),
              QList<QStringList>());
    // A snapshot can also be named by a connection string with Provider=Snapshot, and it works on
    // the first side as well as the second.
    EXPECT_EQ(jsonRows({"compare", QStringLiteral("Provider=Snapshot;Data Source=") + snapshot,
                        m_release.path()},
                       0),
              QList<QStringList>());
    // The snapshot standing in for the release database must yield the same rows as the live pair.
    // Both lists are sorted first, so only their contents are checked, not their order.
    const QList<QStringList> live = jsonRows({"compare", m_release.path(), m_production.path()}, 1);
    ASSERT_FALSE(live.isEmpty());
    EXPECT_EQ(Sorted(jsonRows({"compare", snapshot, m_production.path()}, 1)), Sorted(live));
}

TEST_F(SnapshotCli, AJsonFileWithTheFormatFieldIsASnapshot) {
    // The .json name shows that the snapshot is recognised by its content rather than by the
    // .skmsnap extension.
    const QString snapshot = releaseSnapshot(QStringLiteral("release.json"));
    EXPECT_EQ(jsonRows({"compare", snapshot, m_release.path()}, 0), QList<QStringList>());
    // A snapshot of a snapshot is the same catalogue again.
    const CliResult again =
        RunCli({"snapshot", snapshot, "-o", file(QStringLiteral("again.skmsnap")), "-q"});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(jsonRows({"compare", file(QStringLiteral("again.skmsnap")), m_release.path()}, 0),
              QList<QStringList>());
}

TEST_F(SnapshotCli, AFaultySnapshotEndsWithStatusTwoNamingTheFile) {
    const QString snapshot = releaseSnapshot();
    const QByteArray text = ReadFileBytes(snapshot);
    // Each case pairs a file name, the bytes to write and a piece of text the single error line
    // must contain.
    struct Case {
        const char* name;
        QByteArray text;
        const char* fault;
    };
    // Three faults: the first third of a valid snapshot, a JSON object without the format field,
    // and a valid snapshot whose version is rewritten to 7.
    const Case cases[] = {
        {"kaputt.skmsnap", text.left(text.size() / 3), "abgeschnitten"},
        {"fremd.json", "{\"rows\": []}", "keine Snapshot-Datei"},
        {"neu.skmsnap", QByteArray(text).replace("\"version\": 1", "\"version\": 7"),
         "Formatversion 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(QString::fromLatin1(c.name));
        WriteFile(path, c.text);
        // An --output target is given so the test can check that a failed read leaves no result
        // file behind.
        const CliResult result = RunCli(
            {"compare", path, m_release.path(), "--output", file(QStringLiteral("ergebnis.txt"))});
        EXPECT_EQ(result.exitCode, 2);
        const QString error = SingleErrorLine(result);
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.fault))) << error.toStdString();
        // All cases share ergebnis.txt. Because no case may create it, the check still holds case
        // by case.
        EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("ergebnis.txt"))));
    }
}

TEST_F(SnapshotCli, ASnapshotThatCannotBeTakenWritesNothing) {
    const QString target = file(QStringLiteral("x.skmsnap"));
    // The four cases are a missing source file, no --output, two sources, and --output naming the
    // source itself. Each must fail with status 2 without writing the target.
    for (const QStringList& arguments :
         {QStringList{"snapshot", file(QStringLiteral("fehlt.db")), "--output", target},
          QStringList{"snapshot", m_release.path()},
          QStringList{"snapshot", m_release.path(), m_production.path(), "--output", target},
          QStringList{"snapshot", m_release.path(), "--output", m_release.path()}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const CliResult result = RunCli(arguments);
        EXPECT_EQ(result.exitCode, 2);
        // Called only for the checks it makes on the error output; its value is discarded.
        SingleErrorLine(result);
        EXPECT_FALSE(QFileInfo::exists(target));
    }
    // The case with --output set to the source must not have touched it: the file still begins
    // with the SQLite header string.
    EXPECT_TRUE(ReadFileBytes(m_release.path()).startsWith("SQLite format 3"));
}

// --- Baselines ------------------------------------------------------------------------------

TEST_F(SnapshotCli, AllRowsAcceptedEndsWithZeroAndMarksThem) {
    const QString baseline = file(QStringLiteral("baseline.json"));
    // Writing a baseline does not change the status: the drift is still reported with status 1.
    const CliResult first = RunCli({"compare", m_release.path(), m_production.path(),
                                    "--write-baseline", baseline, "--quiet"});
    EXPECT_EQ(first.exitCode, 1);
    ASSERT_TRUE(QFileInfo::exists(baseline));

    // Reading back the baseline of the same pair accepts every row, which turns the status to 0.
    const CliResult json = RunCli({"compare", m_release.path(), m_production.path(), "--baseline",
                                   baseline, "--format", "json"});
    EXPECT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonObject report = ParseJson(json.out);
    const QJsonArray rows = report.value(u"rows").toArray();
    ASSERT_FALSE(rows.isEmpty());
    for (const QJsonValue& row : rows)
        EXPECT_EQ(row.toObject().value(u"accepted"), QJsonValue(true));
    EXPECT_EQ(report.value(u"resolved").toArray(), QJsonArray());
    // toInt(-1) makes a missing field fail the check instead of reading as 0.
    EXPECT_EQ(report.value(u"newDifferences").toInt(-1), 0);

    const CliResult table =
        RunCli({"compare", m_release.path(), m_production.path(), "--baseline", baseline});
    EXPECT_EQ(table.exitCode, 0);
    const QStringList lines = QString::fromUtf8(table.out).split(u'\n');
    // In table form the first line announces the baseline, and the line at index 2 must begin with
    // the accepted mark. The summary line counts the accepted rows, which must equal the number of
    // JSON rows.
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Baseline ")))
        << lines.first().toStdString();
    EXPECT_TRUE(lines.at(2).startsWith(QStringLiteral("akzeptiert"))) << lines.at(2).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Davon %1 akzeptiert, 0 neu; 0 Zeilen der Baseline "
                                              "erledigt.")
                                   .arg(rows.size())));
}

TEST_F(SnapshotCli, ANewRowEndsWithOneAndAGoneRowIsListedAsResolved) {
    const QString baseline = file(QStringLiteral("baseline.json"));
    RunCli({"compare", m_release.path(), m_production.path(), "--write-baseline", baseline, "-q"});
    QJsonObject stored = QJsonDocument::fromJson(ReadFileBytes(baseline)).object();
    QJsonArray rows = stored.value(u"rows").toArray();
    ASSERT_GE(rows.size(), 3);
    // Removing the second stored row makes that difference come back as new. Appending a copy of
    // the first row renamed to alte_tabelle adds an entry that no live difference matches, so it
    // must be reported as resolved.
    const QJsonObject dropped = rows.takeAt(1).toObject();
    QJsonObject gone = rows.at(0).toObject();
    gone.insert(QStringLiteral("name"), QStringLiteral("alte_tabelle"));
    rows.append(gone);
    stored.insert(QStringLiteral("rows"), rows);
    WriteFile(baseline, QJsonDocument(stored).toJson());

    const CliResult result = RunCli({"compare", m_release.path(), m_production.path(), "--baseline",
                                     baseline, "--format", "json"});
    EXPECT_EQ(result.exitCode, 1);
    const QJsonObject report = ParseJson(result.out);
    // Unaccepted rows are keyed as name/entryName; exactly the dropped row must be among them.
    QList<QString> newRows;
    for (const QJsonValue& row : report.value(u"rows").toArray())
        if (!row.toObject().value(u"accepted").toBool())
            newRows.append(row.toObject().value(u"name").toString() + u'/' +
                           row.toObject().value(u"entryName").toString());
    EXPECT_EQ(newRows, QList<QString>{dropped.value(u"name").toString() + u'/' +
                                      dropped.value(u"entryName").toString()});
    const QJsonArray resolved = report.value(u"resolved").toArray();
    ASSERT_EQ(resolved.size(), 1);
    EXPECT_EQ(resolved.at(0).toObject().value(u"name").toString(), QStringLiteral("alte_tabelle"));
    // newDifferences counts only unaccepted rows, so it is 1 here.
    EXPECT_EQ(report.value(u"newDifferences").toInt(-1), 1);
}

TEST_F(SnapshotCli, ATsvBaselineWorksAndTsvOutputCarriesTheMarkCell) {
    const QString baseline = file(QStringLiteral("baseline.tsv"));
    RunCli({"compare", m_release.path(), m_production.path(), "--write-baseline", baseline, "-q"});
    const QByteArray written = ReadFileBytes(baseline);
    // A baseline written as TSV is ordinary TSV output: header and rows of seven cells.
    EXPECT_EQ(ParseTsv(written).first().size(), 7); // a plain tsv output
    // Drop one row so that it comes back as new.
    QList<QByteArray> lines = written.split('\n');
    // The line at index 1 is the first data row under the header; its raw bytes are kept for the
    // check further down.
    const QByteArray dropped = lines.takeAt(1);
    WriteFile(baseline, lines.join('\n'));

    const CliResult result = RunCli({"compare", m_release.path(), m_production.path(), "--baseline",
                                     baseline, "--format", "tsv"});
    EXPECT_EQ(result.exitCode, 1);
    // TSV written with a baseline adds an eighth cell. It is "Baseline" in the header and a mark
    // on each row.
    const QList<QStringList> marked = MarkedTsv(result.out);
    ASSERT_GE(marked.size(), 3);
    EXPECT_EQ(marked.first().last(), QStringLiteral("Baseline"));
    int fresh = 0;
    for (qsizetype i = 1; i < marked.size(); ++i) {
        ASSERT_EQ(marked.at(i).size(), 8) << marked.at(i).join(u'|').toStdString();
        if (marked.at(i).last() == u"neu") {
            ++fresh;
            // The first seven cells of the new row, rejoined with tabs, must equal the dropped raw
            // line, so the mark is appended without changing the other cells.
            EXPECT_EQ(marked.at(i).mid(0, 7).join(u'\t').toUtf8(), dropped);
        } else {
            EXPECT_EQ(marked.at(i).last(), QStringLiteral("akzeptiert"));
        }
    }
    EXPECT_EQ(fresh, 1);
    // The marked output is a baseline as well.
    WriteFile(file(QStringLiteral("marked.tsv")), result.out);
    // The marked output contains every row, including the one marked new. Read as a baseline it
    // accepts them all, so the eighth cell does not get in the way of matching.
    EXPECT_EQ(RunCli({"compare", m_release.path(), m_production.path(), "--baseline",
                      file(QStringLiteral("marked.tsv")), "-q"})
                  .exitCode,
              0);
}

TEST_F(SnapshotCli, TitlesOfTheBaselineRunPlayNoPart) {
    // The baseline comes from a compare of the release snapshot; it is applied to the live pair.
    const QString snapshot = releaseSnapshot();
    const QString baseline = file(QStringLiteral("baseline.tsv"));
    // The baseline comes from a run whose first value column is titled after the snapshot. Header
    // cell 5 shows that, and the title differs from the live database's.
    RunCli({"compare", snapshot, m_production.path(), "--write-baseline", baseline, "-q"});
    EXPECT_TRUE(
        ParseTsv(ReadFileBytes(baseline)).first().at(5).startsWith(QStringLiteral("Snapshot")));
    const CliResult result =
        RunCli({"compare", m_release.path(), m_production.path(), "--baseline", baseline, "-q"});
    // Status 0 shows that rows are matched without regard to the column titles of the run that
    // wrote the baseline.
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
}

TEST_F(SnapshotCli, ABaselineThatCannotBeReadEndsWithTwo) {
    const QString output = file(QStringLiteral("ergebnis.json"));
    WriteFile(file(QStringLiteral("kaputt.json")), "{\"rows\": [");
    // The unreadable baselines are a missing file, JSON cut off inside the rows array, and a
    // directory.
    for (const QString& baseline :
         {file(QStringLiteral("fehlt.tsv")), file(QStringLiteral("kaputt.json")), m_dir.path()}) {
        SCOPED_TRACE(baseline.toStdString());
        const CliResult result = RunCli({"compare", m_release.path(), m_production.path(),
                                         "--baseline", baseline, "--output", output});
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(SingleErrorLine(result).contains(baseline));
        EXPECT_FALSE(QFileInfo::exists(output));
    }
}

TEST_F(SnapshotCli, RunTakesTheBaselineOfTheDocumentOrOfTheCommandLine) {
    RunCli({"compare", m_release.path(), m_production.path(), "--write-baseline",
            file(QStringLiteral("akzeptiert.json")), "-q"});
    // Builds an INI-style .skm document holding both connection strings, a Config section whose
    // Compares value is count, and the given Compare sections. It is written into the temporary
    // directory next to akzeptiert.json.
    const auto writeDocument = [this](const QByteArray& compares, int count) {
        const QString path = file(QStringLiteral("vergleich.skm"));
        WriteFile(path,
                  "[Skemora]\nSKM-Version=SKM.1\n[Database1]\nConnectionString=" +
                      m_release.connectionString().toUtf8() + "\n[Database2]\nConnectionString=" +
                      m_production.connectionString().toUtf8() +
                      "\n[Config]\nDBs=2\nCompares=" + QByteArray::number(count) + "\n" + compares);
        return path;
    };
    // The document names the baseline beside it.
    QString document = writeDocument("[Compare1]\nDB1=1\nDB2=2\nBaseline=akzeptiert.json\n", 1);
    CliResult result = RunCli({"run", document, "-q"});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Without it every row counts; the command line's baseline serves one compare.
    document = writeDocument("[Compare1]\nDB1=1\nDB2=2\n[Compare2]\nDB1=1\nDB2=2\n", 2);
    EXPECT_EQ(RunCli({"run", document, "-q"}).exitCode, 1);
    // With two compares in the document, the command-line baseline is accepted only together with
    // --only choosing one of them.
    result = RunCli({"run", document, "--only", "2", "--baseline",
                     file(QStringLiteral("akzeptiert.json")), "--format", "json"});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains("\"accepted\": true"));
    result = RunCli({"run", document, "--baseline", file(QStringLiteral("akzeptiert.json"))});
    // Without --only the run is refused with status 2, and the error names the --only N form.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(SingleErrorLine(result).contains(QStringLiteral("--only N")));
}

} // namespace
} // namespace skm::test
