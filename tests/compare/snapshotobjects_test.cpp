// Snapshots that carry the catalogue beyond fields, indexes and parameters: taken of the
// PostgreSQL cluster and of SQLite files, written, read back by Python's own JSON reader and by
// the program, and compared in place of the database.
#include "pgtestcluster.h"
#include "snapshottesthelpers.h"
#include "sqlitetestdatabase.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace skm;
using namespace skm::test;

namespace {

// Starts from EverythingOptions, so system tables are included, and sets every flag named in
// ObjectChecks through its pointer to member. Each object comparison then runs on top of the
// defaults.
CompareOptions AllObjects() {
    CompareOptions options = EverythingOptions();
    for (const ObjectCheck& check : ObjectChecks())
        options.*check.flag = true;
    return options;
}

// The snapshot of a source with its objects, written to `path`.
void WriteObjectSnapshot(const QString& connectionString, const QString& path) {
    Connection connection(connectionString);
    CatalogueSnapshot snapshot = CaptureSnapshot(connection, QStringLiteral("Quelle"));
    // Filling `objects` is what sets this file apart from WriteSnapshotOf. Without it the file
    // holds only fields, indexes and parameters, like the plain snapshot in
    // WithoutObjectsOnlyTheKindOfEachTableIsCompared.
    snapshot.objects = CaptureObjects(connection);
    WriteSnapshotFile(path, snapshot);
}

// What Python's json module reads from the file: the kinds, and per kind the number of entries.
QString PythonSummary(const QString& path) {
    // The script prints the kinds joined by commas, then seven space-separated counts: columns,
    // foreign keys, checks and triggers summed over all tables, then sequences, types and
    // routines. That gives eight tokens in all.
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import json,sys\n"
                                 "o=json.load(open(sys.argv[1],encoding='utf-8'))['objects']\n"
                                 "t=o['tables']\n"
                                 "print(','.join(o['kinds']),\n"
                                 " sum(len(x['columns']) for x in t),\n"
                                 " sum(len(x['foreignKeys']) for x in t),\n"
                                 " sum(len(x['checks']) for x in t),\n"
                                 " sum(len(x['triggers']) for x in t),\n"
                                 " len(o['sequences']), len(o['types']), len(o['routines']))"),
                  path});
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function returning a value. A
    // failed run still returns whatever was printed, and the caller's size check then fails.
    EXPECT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

// One object of each kind. kSchema2 alters every one of them: an enum label is added, the domain
// length grows, the sequence increment changes, the default and NOT NULL change, the foreign key
// goes, the check condition, trigger timing and bodies change, f's return type changes, and v
// turns from a view into a table.
const char* kSchema1 = R"(
    CREATE TYPE mood AS ENUM ('gut', 'schlecht');
    CREATE DOMAIN code AS varchar(10);
    CREATE SEQUENCE counter INCREMENT 5;
    CREATE TABLE p (id int PRIMARY KEY);
    CREATE TABLE t (id int NOT NULL DEFAULT 1, m mood, c code,
                    x int CONSTRAINT t_x_fkey REFERENCES p ON DELETE CASCADE,
                    CONSTRAINT positive CHECK (id > 0));
    CREATE FUNCTION trg() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RETURN NEW; END $$;
    CREATE TRIGGER tr BEFORE INSERT ON t FOR EACH ROW EXECUTE FUNCTION trg();
    CREATE FUNCTION f(a int) RETURNS int LANGUAGE sql AS $$ SELECT a + 1 $$;
    CREATE VIEW v AS SELECT id FROM t;
)";

const char* kSchema2 = R"(
    CREATE TYPE mood AS ENUM ('gut', 'schlecht', 'egal');
    CREATE DOMAIN code AS varchar(12);
    CREATE SEQUENCE counter INCREMENT 1;
    CREATE TABLE p (id int PRIMARY KEY);
    CREATE TABLE t (id int DEFAULT 2, m mood, c code, x int,
                    CONSTRAINT positive CHECK (id >= 0));
    CREATE FUNCTION trg() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RETURN OLD; END $$;
    CREATE TRIGGER tr AFTER INSERT ON t FOR EACH ROW EXECUTE FUNCTION trg();
    CREATE FUNCTION f(a int) RETURNS bigint LANGUAGE sql AS $$ SELECT a + 2 $$;
    CREATE TABLE v (id int);
)";

} // namespace

TEST(SnapshotObjects, PostgreSqlSnapshotsStandInForTheirDatabases) {
    PgTestDatabase db1(QString::fromUtf8(kSchema1));
    PgTestDatabase db2(QString::fromUtf8(kSchema2));
    QTemporaryDir dir;
    const QString path1 = dir.filePath(QStringLiteral("eins.skmsnap"));
    const QString path2 = dir.filePath(QStringLiteral("zwei.skmsnap"));
    WriteObjectSnapshot(db1.connectionString(), path1);
    WriteObjectSnapshot(db2.connectionString(), path2);

    // One column rule per column of every relation (system ones too), the user's objects.
    const QStringList summary = PythonSummary(path1).split(u' ');
    // Eight tokens, the kinds plus the seven counts. Any other number means the script failed or
    // the kinds contain a space.
    ASSERT_EQ(summary.size(), 8) << summary.join(u' ').toStdString();
    EXPECT_EQ(summary[0], QStringLiteral("columnRules,foreignKeys,checks,triggers,tableKinds,"
                                         "routines,sequences,types"));
    // mid(2) skips the kinds and the column count, because the column count includes system
    // relations. The rest are the foreign key t_x_fkey, the check positive, the trigger tr, the
    // sequence counter, the types mood and code, and the routines trg and f.
    EXPECT_EQ(summary.mid(2), (QStringList{"1", "1", "1", "1", "2", "2"}));

    // The live database comparison is the reference that every snapshot comparison below must
    // reproduce.
    const CompareResult databases =
        CompareSources(db1.connectionString(), db2.connectionString(), AllObjects());
    ASSERT_EQ(databases.outcome.status, CompareOutcome::Status::Finished);
    // Rows are cells joined by "|", so each fragment pins a cell boundary. Each one must match at
    // least one row, one per kind of difference the two schemas were built to produce.
    for (const char* kind : {"|Null: ", "|Vorgabe: ", "|Fremdschlüssel|", "|Prüfung|", "|Trigger|",
                             "|Art||", "|Sequenz|", "Fehler|Typ|", "|Definition|"})
        EXPECT_FALSE(databases.rows.filter(QString::fromUtf8(kind)).isEmpty()) << kind;
    // Snapshot against snapshot, and snapshot against database: the same rows as the databases.
    const CompareResult snapshots = CompareSources(SnapshotConnectionString(path1),
                                                   SnapshotConnectionString(path2), AllObjects());
    EXPECT_EQ(snapshots.outcome.status, CompareOutcome::Status::Finished);
    // An empty notCompared shows that a snapshot with objects can answer every check that
    // AllObjects switches on.
    EXPECT_TRUE(snapshots.outcome.notCompared.isEmpty());
    // The rows must be equal in order too, not merely as sets.
    EXPECT_EQ(snapshots.rows, databases.rows);
    EXPECT_EQ(
        CompareSources(SnapshotConnectionString(path1), db2.connectionString(), AllObjects()).rows,
        databases.rows);
    // The snapshot against the very database it was taken from gives no rows, so nothing is lost
    // or altered in the round trip.
    EXPECT_EQ(
        CompareSources(SnapshotConnectionString(path1), db1.connectionString(), AllObjects()).rows,
        QStringList());
}

// In SQLite db1, t has NOT NULL and a CHECK and v is a table. In db2, t is bare and v is a view.
// That gives both object differences and a change of table kind.
TEST(SnapshotObjects, WithoutObjectsOnlyTheKindOfEachTableIsCompared) {
    SqliteTestDatabase db1(
        "CREATE TABLE t (a INT NOT NULL CHECK (a > 0)); CREATE TABLE v (a INT);");
    SqliteTestDatabase db2("CREATE TABLE t (a INT); CREATE VIEW v AS SELECT a FROM t;");
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("ohne.skmsnap"));
    const QString full = dir.filePath(QStringLiteral("mit.skmsnap"));
    // The same database is written twice, once without objects and once with them, so the two
    // results differ only in what the file carries.
    WriteSnapshotOf(db1.connectionString(), plain);
    WriteObjectSnapshot(db1.connectionString(), full);
    const CompareResult fromPlain =
        CompareSources(SnapshotConnectionString(plain), db2.connectionString(), AllObjects());
    // From the plain snapshot only v's kind, table against view, is reported. The NOT NULL and
    // check differences on t are not reported, because those belong to the objects.
    EXPECT_EQ(fromPlain.rows, QStringList{QStringLiteral("Fehler|Tabelle|v|Art||Art: Tabelle|Art: "
                                                         "Sicht")});
    // Messages strips the time stamps, so the log text can be matched exactly.
    EXPECT_TRUE(Messages(fromPlain.lines)
                    .contains(QStringLiteral("Prüfungen werden nicht verglichen: Verbindung 1 "
                                             "kann sie nicht lesen")));
    const CompareResult fromFull =
        CompareSources(SnapshotConnectionString(full), db2.connectionString(), AllObjects());
    // With objects, the snapshot yields the live comparison's rows, including the check on t that
    // db2 lacks.
    EXPECT_EQ(fromFull.rows,
              CompareSources(db1.connectionString(), db2.connectionString(), AllObjects()).rows);
    EXPECT_TRUE(fromFull.rows.contains(QStringLiteral("Fehler|Tabelle|t|Prüfung|a||fehlt")));
}

TEST(SnapshotObjects, FaultsInTheObjectsAreNamed) {
    // A valid snapshot head with empty tables and procedures. Each case appends its `objects`
    // value, and the closing brace follows.
    const QByteArray head = "{\"format\": \"skemora-snapshot\", \"version\": 1, \"title\": \"x\", "
                            "\"provider\": \"SQLite\", \"takenAt\": \"t\", \"tables\": [], "
                            "\"procedures\": [], \"objects\": ";
    struct Case {
        const char* objects;
        const char* fault;
    };
    // Each case pairs a broken objects value with the text the error must contain. Faults are
    // named by dotted path with array indices, for example objects.tables[0].columns[0].notNull
    // for the value 2 outside 0 to 1.
    const Case cases[] = {
        {"[]", "objects ist kein Objekt"},
        {"{\"kinds\": [\"colours\"], \"tables\": [], \"sequences\": [], \"types\": [], "
         "\"routines\": []}",
         "objects.kinds: unbekannte Art \"colours\""},
        {"{\"kinds\": [], \"tables\": [{\"name\": \"t\", \"columns\": [{\"name\": \"c\", "
         "\"notNull\": 2}], \"foreignKeys\": [], \"checks\": [], \"triggers\": []}], "
         "\"sequences\": [], \"types\": [], \"routines\": []}",
         "objects.tables[0].columns[0].notNull ist keine ganze Zahl von 0 bis 1"},
        {"{\"kinds\": [], \"tables\": [], \"sequences\": [], \"types\": [{\"name\": \"x\", "
         "\"kind\": \"set\", \"labels\": [], \"baseType\": \"\"}], \"routines\": []}",
         "objects.types[0].kind: unbekannte Typart \"set\""},
        {"{\"kinds\": [], \"tables\": [], \"sequences\": []}",
         "der Schlüssel \"objects.types\" fehlt"},
    };
    for (const Case& c : cases) {
        try {
            // Reading must throw SkmError. If it returns, ADD_FAILURE names the case. Any other
            // exception type escapes the loop and fails the test.
            SnapshotFromJson(head + c.objects + "}", QStringLiteral("s.json"));
            ADD_FAILURE() << "read: " << c.objects;
        } catch (const SkmError& error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.fault)))
                << error.message().toStdString();
        }
    }
}
