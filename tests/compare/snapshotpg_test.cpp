/*
 * These tests check that a snapshot file written from a PostgreSQL database can stand in for that
 * database in the compare engine. A schema's snapshot compared with its own database, in either
 * order, gives no rows. Its procedure parameters match the live ones field by field, and comparing
 * it with a drifted database gives the same rows as the live comparison. kRelease and kProduction
 * are the two schema versions. Each test builds its own database and writes into the fixture's
 * temporary directory.
 */
#include "gtestprinters.h"
#include "pgtestcluster.h"
#include "schema/procedureobject.h"
#include "snapshottesthelpers.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace skm;
using namespace skm::test;

namespace {

// Covers an identity column, a range of column types, a unique index and an expression index, a
// composite key, a serial column, a view, a second schema with a table of the same name, and a
// function with OUT and INOUT parameters next to a plain function and a procedure.
const QString kRelease = QStringLiteral(
    "CREATE TABLE kunden (id integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    " name varchar(50) NOT NULL, email varchar(80), fax varchar(20), umsatz numeric(12,2),"
    " geboren date, kennung uuid, daten bytea, notiz text);"
    "CREATE UNIQUE INDEX ux_kunden_email ON kunden(email);"
    "CREATE TABLE bestellungen (nr bigint, pos smallint, kunde integer, betrag real,"
    " PRIMARY KEY (nr, pos));"
    "CREATE INDEX ix_best_kunde ON bestellungen(kunde, nr);"
    "CREATE INDEX ix_lower ON bestellungen((lower(kunde::text)));"
    "CREATE TABLE lieferungen (id serial PRIMARY KEY, datum timestamp);"
    "CREATE VIEW v_kunden AS SELECT id, name FROM kunden;"
    "CREATE SCHEMA archiv; CREATE TABLE archiv.kunden (alt integer);"
    "CREATE FUNCTION summe(a integer, b integer) RETURNS integer LANGUAGE sql"
    " AS 'SELECT a + b';"
    "CREATE FUNCTION teile(a numeric, OUT q numeric, INOUT r numeric) LANGUAGE sql"
    " AS 'SELECT a, r';"
    "CREATE PROCEDURE buchen(betrag numeric, konto text) LANGUAGE sql AS 'SELECT 1';");

// Drifts from kRelease: email is wider, fax is gone, umsatz has scale 3 and geboren is a
// timestamp. ux_kunden_email is no longer unique and ix_best_kunde has one column. ix_lower,
// lieferungen, v_kunden and archiv are missing, and zahlungen is new. summe's b is bigint, buchen
// has one parameter, teile is gone and neu is new.
const QString kProduction =
    QStringLiteral("CREATE TABLE kunden (id integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
                   " name varchar(50) NOT NULL, email varchar(120), umsatz numeric(12,3),"
                   " geboren timestamp, kennung uuid, daten bytea, notiz text);"
                   "CREATE INDEX ux_kunden_email ON kunden(email);"
                   "CREATE TABLE bestellungen (nr bigint, pos smallint, kunde integer, betrag real,"
                   " PRIMARY KEY (nr, pos));"
                   "CREATE INDEX ix_best_kunde ON bestellungen(kunde);"
                   "CREATE TABLE zahlungen (id serial PRIMARY KEY);"
                   "CREATE FUNCTION summe(a integer, b bigint) RETURNS integer LANGUAGE sql"
                   " AS 'SELECT 1';"
                   "CREATE PROCEDURE buchen(betrag numeric) LANGUAGE sql AS 'SELECT 1';"
                   "CREATE FUNCTION neu() RETURNS void LANGUAGE sql AS '';");

// The temporary directory lives as long as one test, so each test's files are removed with its
// fixture.
class SnapshotPgTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

TEST_F(SnapshotPgTest, CompareWithItsOwnDatabaseFindsNoDifference) {
    PgTestDatabase db(kRelease);
    WriteSnapshotOf(db.connectionString(), file(QStringLiteral("r.skmsnap")));
    const QString snapshot = SnapshotConnectionString(file(QStringLiteral("r.skmsnap")));
    // Both orders are compared, so the snapshot must work as either source.
    for (const auto& [first, second] :
         {std::pair{db.connectionString(), snapshot}, std::pair{snapshot, db.connectionString()}}) {
        const CompareResult result = CompareSources(first, second);
        EXPECT_EQ(result.outcome.status, CompareOutcome::Status::Finished);
        EXPECT_EQ(result.rows, QStringList());
    }
}

TEST_F(SnapshotPgTest, ParametersComeBackAsTheDatabaseGivesThem) {
    PgTestDatabase db(kRelease);
    WriteSnapshotOf(db.connectionString(), file(QStringLiteral("r.skmsnap")));
    Connection live(db.connectionString());
    Connection snapshot(SnapshotConnectionString(file(QStringLiteral("r.skmsnap"))));
    // The live list is sorted before the comparison, so the snapshot must give its procedure names
    // already sorted.
    EXPECT_EQ(snapshot.listProcedureNames(), Sorted(live.listProcedureNames()));
    for (const QString& name : live.listProcedureNames()) {
        SCOPED_TRACE(name.toStdString());
        ProcedureObject a;
        ProcedureObject b;
        a.readParameters(&live, name);
        b.readParameters(&snapshot, name);
        ASSERT_EQ(a.parameters().size(), b.parameters().size());
        // Every routine in kRelease has parameters. This stops the field comparison below from
        // passing over empty lists.
        ASSERT_FALSE(a.parameters().isEmpty());
        for (qsizetype i = 0; i < a.parameters().size(); ++i) {
            const ParameterDescription& x = a.parameters().at(i);
            const ParameterDescription& y = b.parameters().at(i);
            EXPECT_EQ(x.Name, y.Name);
            EXPECT_EQ(x.DataType, y.DataType);
            EXPECT_EQ(x.Direction, y.Direction);
            EXPECT_EQ(x.Size, y.Size);
            EXPECT_EQ(x.Precision, y.Precision);
            EXPECT_EQ(x.NumericScale, y.NumericScale);
        }
    }
}

TEST_F(SnapshotPgTest, CompareWithADriftedDatabaseGivesTheRowsOfTheLiveCompare) {
    PgTestDatabase release(kRelease);
    PgTestDatabase production(kProduction);
    WriteSnapshotOf(release.connectionString(), file(QStringLiteral("r.skmsnap")));
    const QStringList live =
        CompareSources(release.connectionString(), production.connectionString()).rows;
    // At least ten rows, so the drift is really detected before the replay is compared with it.
    ASSERT_GE(live.size(), 10);
    EXPECT_FALSE(live.filter(QStringLiteral("Procedure|summe|Parameter|b")).isEmpty());
    const CompareResult replayed = CompareSources(
        SnapshotConnectionString(file(QStringLiteral("r.skmsnap"))), production.connectionString());
    // Both sides are sorted, so only the set of rows must match and the row order of a replayed
    // source may differ.
    EXPECT_EQ(Sorted(replayed.rows), Sorted(live));
}

TEST_F(SnapshotPgTest, RepeatedSnapshotsAreEqualApartFromTheirTime) {
    PgTestDatabase db(kRelease);
    CatalogueSnapshot a = WriteSnapshotOf(db.connectionString(), file(QStringLiteral("a")));
    CatalogueSnapshot b = WriteSnapshotOf(db.connectionString(), file(QStringLiteral("b")));
    // The capture time is the only field allowed to differ between two snapshots of the same
    // database.
    a.takenAt.clear();
    b.takenAt.clear();
    EXPECT_EQ(SnapshotToJson(a), SnapshotToJson(b));
    // System tables are part of the snapshot, and no password is.
    const QByteArray text = SnapshotToJson(a);
    EXPECT_TRUE(text.contains("\"type\": \"SYSTEM TABLE\""));
    // The connection string's password must not be written into the file.
    EXPECT_FALSE(text.contains("Password"));
}

} // namespace
