/*
 * Tests catalogue snapshots: a SQLite database's schema written to a JSON file and read back
 * through a snapshot connection string as if it were the database. A release schema and a
 * hand-changed production schema are compared live and with either or both sides replaced by
 * snapshots, and the rows must agree. The written file must be canonical, so rewriting what was
 * read gives the same bytes, and equivalent JSON from other writers must read the same.
 * Parameterised cases alter one key or value of a valid sample each and check the message that
 * names the file and the fault.
 */
#include "gtestprinters.h"
#include "schema/connectiondescription.h"
#include "schema/skmerror.h"
#include "schema/tableobject.h"
#include "snapshottesthelpers.h"
#include "sqlitetestdatabase.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace skm;
using namespace skm::test;

namespace {

// Covers many field types, a unique and a two-column index, a primary key over two columns, a
// quoted column and index whose names contain a semicolon, and a view.
const QString kRelease = QStringLiteral(
    "CREATE TABLE kunden (id INTEGER PRIMARY KEY, name VARCHAR(50) NOT NULL, email VARCHAR(80),"
    " fax VARCHAR(20), umsatz NUMERIC(12,2), geboren DATE, aktiv BOOLEAN, notiz TEXT, bild BLOB);"
    "CREATE UNIQUE INDEX ux_kunden_email ON kunden(email);"
    "CREATE TABLE bestellungen (nr INTEGER, pos INTEGER, kunde INTEGER, betrag REAL,"
    " PRIMARY KEY (nr, pos));"
    "CREATE INDEX ix_best_kunde ON bestellungen(kunde, nr);"
    "CREATE TABLE lieferungen (id INTEGER PRIMARY KEY, datum DATETIME, \"Spalte; mit\" TEXT);"
    "CREATE INDEX \"ix;semikolon\" ON lieferungen(\"Spalte; mit\", datum);"
    "CREATE VIEW v_kunden AS SELECT id, name FROM kunden;");

// The release after hand-made fixes: a widened column, a dropped column, a changed type, an
// index that lost its unique flag, one with other columns, a table gone, one new, a view gone.
const QString kProduction = QStringLiteral(
    "CREATE TABLE zahlungen (id INTEGER PRIMARY KEY, betrag NUMERIC(10,2));"
    "CREATE TABLE kunden (id INTEGER PRIMARY KEY, name VARCHAR(50) NOT NULL, email VARCHAR(120),"
    " umsatz NUMERIC(12,3), geboren DATETIME, aktiv BOOLEAN, notiz TEXT, bild BLOB);"
    "CREATE INDEX ux_kunden_email ON kunden(email);"
    "CREATE TABLE bestellungen (nr INTEGER, pos INTEGER, kunde INTEGER, betrag REAL,"
    " PRIMARY KEY (nr, pos));"
    "CREATE INDEX ix_best_kunde ON bestellungen(kunde);");

// The temporary directory lives as long as the fixture and is removed with it; file() gives a path
// inside it.
class SnapshotTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

// Opens the table by name on both connections, then compares fields in order by name, type, size
// and precision, and indexes by name by fields, options and source. SCOPED_TRACE tags each failure
// with the table name. An ASSERT here ends only this helper, so the loops never index past the
// shorter list.
void ExpectSameTable(Connection& live, Connection& snapshot, const QString& name) {
    SCOPED_TRACE(name.toStdString());
    TableObject liveTable;
    TableObject snapshotTable;
    liveTable.open(live, name);
    snapshotTable.open(snapshot, name);
    ASSERT_EQ(liveTable.fields().size(), snapshotTable.fields().size());
    for (qsizetype i = 0; i < liveTable.fields().size(); ++i) {
        const FieldDescription& a = liveTable.fields().at(i);
        const FieldDescription& b = snapshotTable.fields().at(i);
        EXPECT_EQ(a.Name, b.Name);
        EXPECT_EQ(a.DataType, b.DataType) << a.Name.toStdString();
        EXPECT_EQ(a.Size, b.Size) << a.Name.toStdString();
        EXPECT_EQ(a.Precision, b.Precision) << a.Name.toStdString();
    }
    ASSERT_EQ(liveTable.indexNames(), snapshotTable.indexNames());
    for (const QString& index : liveTable.indexNames()) {
        // The names come from the live table, and the assertion above makes both name lists equal,
        // so each lookup on the snapshot finds its index.
        const IndexDescription a = *liveTable.findIndex(index);
        const IndexDescription b = *snapshotTable.findIndex(index);
        EXPECT_EQ(a.Fields, b.Fields) << index.toStdString();
        EXPECT_EQ(a.Options, b.Options) << index.toStdString();
        EXPECT_EQ(a.Source, b.Source) << index.toStdString();
    }
}

TEST_F(SnapshotTest, ServesTheRecordsOfTheDatabase) {
    SqliteTestDatabase db(kRelease);
    WriteSnapshotOf(db.connectionString(), file(QStringLiteral("release.skmsnap")));

    Connection live(db.connectionString());
    Connection snapshot(SnapshotConnectionString(file(QStringLiteral("release.skmsnap"))));
    // Sorted makes the comparison ignore order; both settings of the flag must give the same
    // names.
    EXPECT_EQ(Sorted(snapshot.listTableNames(true)), Sorted(live.listTableNames(true)));
    EXPECT_EQ(Sorted(snapshot.listTableNames(false)), Sorted(live.listTableNames(false)));
    for (const QString& table : live.listTableNames(true))
        ExpectSameTable(live, snapshot, table);
    // A name in other letter case finds the table, as it does in the database.
    ExpectSameTable(live, snapshot, QStringLiteral("KUNDEN"));
}

// The snapshot connection string is only text, so it can be built before the file exists. Both
// orders are compared, and the "Vergleiche Felder" message shows that the field pass ran, so the
// empty rows are not from a skipped pass.
TEST_F(SnapshotTest, CompareWithItsOwnDatabaseFindsNoDifference) {
    SqliteTestDatabase db(kRelease);
    const QString snapshot = SnapshotConnectionString(file(QStringLiteral("release.skmsnap")));
    WriteSnapshotOf(db.connectionString(), file(QStringLiteral("release.skmsnap")));

    for (const auto& [first, second] :
         {std::pair{db.connectionString(), snapshot}, std::pair{snapshot, db.connectionString()}}) {
        const CompareResult result = CompareSources(first, second);
        EXPECT_EQ(result.outcome.status, CompareOutcome::Status::Finished);
        EXPECT_EQ(result.rows, QStringList());
        EXPECT_FALSE(Messages(result.lines).filter(QStringLiteral("Vergleiche Felder")).isEmpty());
    }
}

// Each of the three runs with snapshots must match the live compare as a sorted list.
TEST_F(SnapshotTest, CompareWithADriftedDatabaseGivesTheRowsOfTheLiveCompare) {
    SqliteTestDatabase release(kRelease);
    SqliteTestDatabase production(kProduction);
    const QString releaseSnapshot = file(QStringLiteral("release.skmsnap"));
    const QString productionSnapshot = file(QStringLiteral("production.skmsnap"));
    WriteSnapshotOf(release.connectionString(), releaseSnapshot);
    WriteSnapshotOf(production.connectionString(), productionSnapshot);

    const QStringList live =
        CompareSources(release.connectionString(), production.connectionString()).rows;
    // At least eight rows make sure the live compare found the drift, so equal lists below cannot
    // be two empty ones.
    ASSERT_GE(live.size(), 8);
    // Tables are walked in the snapshot's name order, so the rows may come in another order.
    EXPECT_EQ(Sorted(CompareSources(SnapshotConnectionString(releaseSnapshot),
                                    production.connectionString())
                         .rows),
              Sorted(live));
    EXPECT_EQ(Sorted(CompareSources(release.connectionString(),
                                    SnapshotConnectionString(productionSnapshot))
                         .rows),
              Sorted(live));
    EXPECT_EQ(Sorted(CompareSources(SnapshotConnectionString(releaseSnapshot),
                                    SnapshotConnectionString(productionSnapshot))
                         .rows),
              Sorted(live));
}

// Two snapshots of one database, with the takenAt line removed from each, must be byte-equal line
// by line.
TEST_F(SnapshotTest, RepeatedSnapshotsDifferOnlyInTheirTime) {
    SqliteTestDatabase db(kRelease);
    WriteSnapshotOf(db.connectionString(), file(QStringLiteral("a.skmsnap")));
    WriteSnapshotOf(db.connectionString(), file(QStringLiteral("b.skmsnap")));
    const auto withoutTime = [this](const QString& name) {
        QFile in(file(name));
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = in.readAll().split('\n');
        const auto taken = std::find_if(lines.begin(), lines.end(), [](const QByteArray& line) {
            return line.startsWith("  \"takenAt\": ");
        });
        EXPECT_NE(taken, lines.end());
        if (taken != lines.end())
            lines.erase(taken);
        return lines;
    };
    const QList<QByteArray> a = withoutTime(QStringLiteral("a.skmsnap"));
    EXPECT_EQ(a, withoutTime(QStringLiteral("b.skmsnap")));
    ASSERT_GE(a.size(), 4);
    EXPECT_EQ(a.at(1), QByteArray("  \"format\": \"skemora-snapshot\","));
    EXPECT_EQ(a.at(2), QByteArray("  \"version\": 1,"));
    // One line per field: a changed column is one changed line in a diff.
    EXPECT_TRUE(a.contains(QByteArray("        {\"name\": \"email\", \"type\": \"ftString\", "
                                      "\"size\": 80, \"precision\": 0},")));
}

// The snapshot holds tables in name order, including sqlite_schema, which falls between "mitte"
// and "zeta". Listing with false leaves sqlite_schema out.
TEST_F(SnapshotTest, TablesAreWrittenByName) {
    SqliteTestDatabase db(QStringLiteral("CREATE TABLE zeta (a INTEGER); CREATE TABLE alpha (b "
                                         "INTEGER); CREATE TABLE mitte (c INTEGER);"));
    const CatalogueSnapshot snapshot =
        WriteSnapshotOf(db.connectionString(), file(QStringLiteral("s.skmsnap")));
    QStringList names;
    for (const SnapshotTable& table : snapshot.tables)
        names.append(table.name);
    EXPECT_EQ(names, (QStringList{QStringLiteral("alpha"), QStringLiteral("mitte"),
                                  QStringLiteral("sqlite_schema"), QStringLiteral("zeta")}));
    Connection reopened(SnapshotConnectionString(file(QStringLiteral("s.skmsnap"))));
    EXPECT_EQ(
        reopened.listTableNames(false),
        (QStringList{QStringLiteral("alpha"), QStringLiteral("mitte"), QStringLiteral("zeta")}));
}

// The view refers to a table dropped afterwards, so reading it fails. The snapshot keeps the entry
// with its error text, and "kaputt" sorts before "sqlite_schema", so it is the front entry.
TEST_F(SnapshotTest, ATableThatCouldNotBeReadFailsAgainWithItsMessage) {
    SqliteTestDatabase db(QStringLiteral("CREATE TABLE basis (x INTEGER);"
                                         "CREATE VIEW kaputt AS SELECT x FROM basis;"
                                         "DROP TABLE basis;"));
    const CatalogueSnapshot snapshot =
        WriteSnapshotOf(db.connectionString(), file(QStringLiteral("s.skmsnap")));
    ASSERT_EQ(snapshot.tables.back().name, QStringLiteral("sqlite_schema"));
    const SnapshotTable& broken = snapshot.tables.front();
    ASSERT_EQ(broken.name, QStringLiteral("kaputt"));
    EXPECT_FALSE(broken.error.isEmpty());

    Connection connection(SnapshotConnectionString(file(QStringLiteral("s.skmsnap"))));
    TableObject table;
    try {
        table.open(connection, QStringLiteral("kaputt"));
        FAIL() << "the table opened";
    } catch (const SkmError& error) {
        // Opening the broken table from the snapshot throws exactly the message stored at writing
        // time.
        EXPECT_EQ(error.message(), broken.error);
    }
    // The compare logs the failure and reports no row for that table, as with the database.
    const auto failures = [](const CompareResult& result) {
        return Messages(result.lines).filter(QStringLiteral("Fehler beim öffnen"));
    };
    // A database compared with itself still logs the open failure, so the replayed compare must
    // log the same failures and give the same rows.
    const CompareResult live = CompareSources(db.connectionString(), db.connectionString());
    const CompareResult replayed = CompareSources(
        SnapshotConnectionString(file(QStringLiteral("s.skmsnap"))), db.connectionString());
    EXPECT_FALSE(failures(live).isEmpty());
    EXPECT_EQ(failures(replayed), failures(live));
    EXPECT_EQ(replayed.rows, live.rows);
}

// A Linux path in upper case names another file, so the path keeps its letter case.
TEST_F(SnapshotTest, DescriptionNamesTheFileAsWritten) {
    // The description reports the snapshot type and gives the file path from the connection string
    // unchanged as its info text.
    const ConnectionDescription description = DescribeConnection(
        QStringLiteral("Provider=Snapshot;Data Source=/srv/rel/Release.skmsnap"));
    EXPECT_EQ(description.typeText, QStringLiteral("Snapshot"));
    EXPECT_EQ(description.infoCaption, QStringLiteral("Datei:"));
    EXPECT_EQ(description.infoText, QStringLiteral("/srv/rel/Release.skmsnap"));
}

// --- Faulty files ---------------------------------------------------------------------------

const QByteArray kValidSnapshot = R"({
  "format": "skemora-snapshot",
  "version": 1,
  "title": "SQLite (SQLite); Datenbank:/X.DB",
  "provider": "SQLite",
  "takenAt": "2026-01-01T00:00:00Z",
  "tables": [
    {
      "name": "kunden",
      "type": "TABLE",
      "fields": [
        {"name": "id", "type": "ftAutoInc", "size": 0, "precision": 0},
        {"name": "name", "type": "ftString", "size": 50, "precision": 0}
      ],
      "indexes": [
        {"name": "pk", "fields": "id", "options": ["ixPrimary", "ixUnique"]}
      ]
    }
  ],
  "procedures": [
    {
      "name": "p",
      "parameters": [
        {"name": "a", "type": "ftInteger", "direction": "pdInput", "size": 4, "precision": 0, "numericScale": 0}
      ]
    }
  ]
}
)";

// expected is matched as a prefix of what follows the "Die Snapshot-Datei "<path>" ist fehlerhaft:
// " part.
struct FaultyFileCase {
    const char* name;
    QByteArray text;
    const char* expected; // how the message goes on after the file name
};

// GoogleTest prints a parameter through PrintTo, so a failing case shows its short name.
void PrintTo(const FaultyFileCase& faultyCase, std::ostream* out) {
    *out << faultyCase.name;
}

// QByteArray::replace changes every occurrence in a copy of the valid sample, so each pattern is
// chosen to occur where the case needs it.
QByteArray Replaced(const char* from, const char* to) {
    QByteArray text = kValidSnapshot;
    return text.replace(from, to);
}

// Positions in the messages count from zero in the JSON: "size": 50 belongs to the second field,
// so tables[0].fields[1]. Cases that swap a list for another kind move the original list under a
// new key so the text stays well-formed JSON and only the one fault remains. ftCurrency is a known
// type name that no catalogue yields, and a size of 4 is refused for ftAutoInc where the sample's
// 0 opens.
const FaultyFileCase kFaultyFiles[] = {
    {"empty", "", "die Datei ist leer"},
    {"not_json", "das ist kein JSON", "kein gültiges JSON"},
    {"truncated", kValidSnapshot.left(kValidSnapshot.size() / 2),
     "die Datei endet mitten im Inhalt"},
    {"array", "[1, 2]", "die Datei enthält kein JSON-Objekt"},
    {"other_format", Replaced("skemora-snapshot", "anderes"), "das ist keine Snapshot-Datei"},
    {"no_format", Replaced("\"format\"", "\"formal\""), "das ist keine Snapshot-Datei"},
    {"version_2", Replaced("\"version\": 1", "\"version\": 2"), "unbekannte Formatversion 2"},
    {"version_text", Replaced("\"version\": 1", "\"version\": \"1\""),
     "unbekannte Formatversion (keine Zahl)"},
    {"no_tables", Replaced("\"tables\"", "\"tafeln\""), "der Schlüssel \"tables\" fehlt"},
    {"tables_object", Replaced("\"tables\": [", "\"tables\": {}, \"x\": ["),
     "tables ist keine Liste"},
    {"table_text", Replaced("\"tables\": [", "\"tables\": [\"kunden\", "),
     "tables[0] ist kein Objekt"},
    {"no_table_name", Replaced("\"name\": \"kunden\"", "\"nom\": \"kunden\""),
     "der Schlüssel \"tables[0].name\" fehlt"},
    {"table_kind", Replaced("\"type\": \"TABLE\"", "\"type\": \"SYNONYM\""),
     "tables[0].type: unbekannte Tabellenart \"SYNONYM\""},
    {"fields_text", Replaced("\"fields\": [", "\"fields\": \"x\", \"f\": ["),
     "tables[0].fields ist keine Liste"},
    {"size_text", Replaced("\"size\": 50", "\"size\": \"50\""),
     "tables[0].fields[1].size ist keine ganze Zahl"},
    {"size_fraction", Replaced("\"size\": 50", "\"size\": 50.5"),
     "tables[0].fields[1].size ist keine ganze Zahl"},
    {"no_field_name", Replaced("{\"name\": \"name\"", "{\"nome\": \"name\""),
     "der Schlüssel \"tables[0].fields[1].name\" fehlt"},
    {"field_type", Replaced("\"ftString\"", "\"ftStrang\""),
     "tables[0].fields[1].type: unbekannter Feldtyp \"ftStrang\""},
    {"field_type_never_read", Replaced("\"ftString\"", "\"ftCurrency\""),
     "tables[0].fields[1]: der Feldtyp ftCurrency kommt in keinem Katalog vor"},
    {"size_for_type", Replaced("\"ftAutoInc\", \"size\": 0", "\"ftAutoInc\", \"size\": 4"),
     "tables[0].fields[0]: die Größe 4 passt nicht zum Feldtyp ftAutoInc"},
    {"index_option", Replaced("\"ixUnique\"", "\"ixEindeutig\""),
     "tables[0].indexes[0].options[1]: unbekannte Indexoption \"ixEindeutig\""},
    {"direction", Replaced("\"pdInput\"", "\"pdHinein\""),
     "procedures[0].parameters[0].direction: unbekannte Richtung \"pdHinein\""},
    {"scale_range", Replaced("\"numericScale\": 0", "\"numericScale\": 300"),
     "procedures[0].parameters[0].numericScale ist keine ganze Zahl von 0 bis 255"},
    {"no_procedures", Replaced("\"procedures\"", "\"prozeduren\""),
     "der Schlüssel \"procedures\" fehlt"},
};

class FaultySnapshotFile : public ::testing::TestWithParam<FaultyFileCase> {};

// Constructing the connection does not read the file; open() must throw with the file and the
// fault named, and the connection must stay closed afterwards.
TEST_P(FaultySnapshotFile, FailsToOpenNamingTheFileAndTheFault) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kaputt.skmsnap"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(GetParam().text);
    out.close();

    Connection connection(SnapshotConnectionString(path));
    try {
        connection.open();
        FAIL() << "the faulty file opened";
    } catch (const SkmError& error) {
        const QString prefix =
            QStringLiteral("Die Snapshot-Datei \"%1\" ist fehlerhaft: ").arg(path);
        EXPECT_TRUE(error.message().startsWith(prefix)) << error.message().toStdString();
        EXPECT_TRUE(
            error.message().mid(prefix.size()).startsWith(QString::fromUtf8(GetParam().expected)))
            << error.message().toStdString();
    }
    EXPECT_FALSE(connection.isOpen());
}

// The case names become test names, which GoogleTest limits to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FaultySnapshotFile, ::testing::ValuesIn(kFaultyFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// Reads the sample straight from bytes to show that every faulty case fails only through its one
// change.
TEST(SnapshotFile, TheValidSampleOpens) {
    const CatalogueSnapshot snapshot = SnapshotFromJson(kValidSnapshot, QStringLiteral("x"));
    ASSERT_EQ(snapshot.tables.size(), 1u);
    EXPECT_EQ(snapshot.tables.front().fields.front().DataType, TFieldType::ftAutoInc);
    ASSERT_EQ(snapshot.procedures.size(), 1u);
    EXPECT_EQ(snapshot.procedures.front().parameters.front().Size, 4);
}

// What another JSON writer makes of a snapshot reads as the snapshot itself: Qt's writer puts
// the keys in another order and leaves out or adds white space; a byte order mark, a key
// written with an escape and a key given twice (the last counts) change nothing either.
TEST_F(SnapshotTest, TheSameJsonWrittenOtherwiseReadsTheSame) {
    // The written file must equal what SnapshotToJson makes of the file read back, so it is
    // canonical. Each variant must then give those same bytes after reading; key_twice puts
    // "provider": "erst" before the real value, which must win as the last one.
    SqliteTestDatabase db(kRelease);
    const QString path = file(QStringLiteral("release.skmsnap"));
    WriteSnapshotOf(db.connectionString(), path);
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray written = in.readAll();
    const QByteArray canonical = SnapshotToJson(ReadSnapshotFile(path));
    ASSERT_EQ(canonical, written);
    const QJsonDocument qt = QJsonDocument::fromJson(written);
    ASSERT_TRUE(qt.isObject());
    QByteArray twice = written;
    twice.replace("\"provider\": ", "\"provider\": \"erst\", \"provider\": ");
    const std::pair<const char*, QByteArray> variants[] = {
        {"compact", qt.toJson(QJsonDocument::Compact)},
        {"indented", qt.toJson(QJsonDocument::Indented)},
        {"byte_order_mark", "\xEF\xBB\xBF" + written},
        {"escaped_key", QByteArray(written).replace("\"tables\"", "\"t\\u0061bles\"")},
        {"key_twice", twice},
    };
    for (const auto& [name, text] : variants) {
        SCOPED_TRACE(name);
        EXPECT_EQ(SnapshotToJson(SnapshotFromJson(text, path)), canonical);
    }
}

// A missing file must fail to open; a folder path must fail with a message that contains the path.
TEST(SnapshotFile, MissingFilesAndFoldersAreRefused) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("fehlt.skmsnap"));
    EXPECT_THROW(Connection(SnapshotConnectionString(missing)).open(), SkmError);
    try {
        Connection(SnapshotConnectionString(dir.path())).open();
        FAIL() << "a folder opened";
    } catch (const SkmError& error) {
        EXPECT_TRUE(error.message().contains(dir.path())) << error.message().toStdString();
    }
}

} // namespace
