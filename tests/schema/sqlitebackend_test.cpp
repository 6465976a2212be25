/*
 * Tests the SQLite backend on real database files built by SqliteTestDatabase. It covers how
 * declared column types map to field types and sizes, which column counts as auto-increment, and
 * how tables, views, system tables and indexes are listed and matched by name. It also covers
 * errors, closed connections, data-link files and WAL files. Most tests open a Connection by
 * connection string and read through TableObject or ProcedureObject. Some read the same table over
 * both a fresh and a shared connection, because later reads on a shared connection come from the
 * whole-catalogue read.
 */
#include "catalogchecks.h"
#include "gtestprinters.h"
#include "schema/connection.h"
#include "schema/procedureobject.h"
#include "schema/skmerror.h"
#include "schema/sqlitebackend.h"
#include "schema/sqlitetypemapping.h"
#include "schema/tableobject.h"
#include "sqlitetestdatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace skm;
using skm::test::SqliteTestDatabase;
using enum TFieldType;
using skm::test::ErrorOf;
using skm::test::ExpectBulkReadsMatchSingleReads;
using skm::test::ExpectFields;
using skm::test::FieldCase;

namespace {

// SHA-256 of the whole file, taken before and after reading to show the file is untouched.
QByteArray FileHash(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

TEST(SqliteBackend, DeclaredTypesMapByTypeTableAndSizeRule) {
    // One column per declared type spelling, ranging from common SQL names to affinity-only ones
    // such as FLOATING and MONEY, and to types no mapping rule names.
    SqliteTestDatabase db(R"(CREATE TABLE t (
        c_tiny TINYINT, c_small SMALLINT, c_big BIGINT, c_int INT, c_medium MEDIUMINT,
        c_char CHAR(10), c_character CHARACTER(3), c_nchar NCHAR(10), c_vc VARCHAR(50),
        c_vc_nolen VARCHAR, c_nvc NVARCHAR(20), c_text TEXT, c_clob CLOB,
        c_real REAL, c_float FLOAT, c_double DOUBLE, c_dp DOUBLE PRECISION,
        c_num NUMERIC(12,2), c_num2 NUMERIC(10, 2), c_dec DECIMAL(18,4), c_bool BOOLEAN,
        c_date DATE, c_time TIME, c_dt DATETIME, c_ts TIMESTAMP,
        c_bin BINARY(16), c_vbin VARBINARY(200), c_blob BLOB,
        c_uuid UUID, c_guid GUID, c_uid UNIQUEIDENTIFIER, c_none,
        c_aff_text VARYING CHARACTER(30), c_aff_real FLOATING, c_aff_num MONEY,
        c_lower varchar(7), c_cv CHARACTER VARYING(50), c_vc2 VARCHAR2(50),
        c_native NATIVE CHARACTER(50), c_text50 TEXT(50), c_char_nolen CHAR, c_int8 INT8,
        c_int2 INT2, c_bool_short BOOL, c_tstz TIMESTAMP WITH TIME ZONE, c_json JSON,
        c_bytea BYTEA, c_bit BIT(3), c_interval INTERVAL
    );)");
    Connection connection(db.connectionString());
    TableObject table;
    table.open(connection, "t");

    // Worked cases: TINYINT widens to a small integer, and TEXT is a memo but TEXT(50) a string of
    // 50. CHAR without a length is a fixed char of 1, and VARCHAR without a length a string of 0.
    // MONEY is BCD with no precision, and both a column without a type and INTERVAL are variants.
    const std::vector<FieldCase> cases = {
        {"c_tiny", ftSmallint, 0, 0},
        {"c_small", ftSmallint, 0, 0},
        {"c_big", ftLargeint, 0, 0},
        {"c_int", ftInteger, 0, 0},
        {"c_medium", ftInteger, 0, 0},
        {"c_char", ftFixedChar, 10, 0},
        {"c_character", ftFixedChar, 3, 0},
        {"c_nchar", ftWideString, 10, 0},
        {"c_vc", ftString, 50, 0},
        {"c_vc_nolen", ftString, 0, 0},
        {"c_nvc", ftWideString, 20, 0},
        {"c_text", ftMemo, 0, 0},
        {"c_clob", ftMemo, 0, 0},
        {"c_real", ftFloat, 0, 0},
        {"c_float", ftFloat, 0, 0},
        {"c_double", ftFloat, 0, 0},
        {"c_dp", ftFloat, 0, 0},
        {"c_num", ftBCD, 2, 12},
        {"c_num2", ftBCD, 2, 10},
        {"c_dec", ftBCD, 4, 18},
        {"c_bool", ftBoolean, 0, 0},
        {"c_date", ftDate, 0, 0},
        {"c_time", ftTime, 0, 0},
        {"c_dt", ftDateTime, 0, 0},
        {"c_ts", ftDateTime, 0, 0},
        {"c_bin", ftBytes, 16, 0},
        {"c_vbin", ftVarBytes, 200, 0},
        {"c_blob", ftBlob, 0, 0},
        {"c_uuid", ftGuid, 38, 0},
        {"c_guid", ftGuid, 38, 0},
        {"c_uid", ftGuid, 38, 0},
        {"c_none", ftVariant, 0, 0},
        // A character type with a declared length keeps it.
        {"c_aff_text", ftString, 30, 0},
        {"c_aff_real", ftFloat, 0, 0},
        {"c_aff_num", ftBCD, 0, 0},
        {"c_lower", ftString, 7, 0},
        {"c_cv", ftString, 50, 0},
        {"c_vc2", ftString, 50, 0},
        {"c_native", ftWideString, 50, 0},
        {"c_text50", ftString, 50, 0},
        {"c_char_nolen", ftFixedChar, 1, 0},
        {"c_int8", ftLargeint, 0, 0},
        {"c_int2", ftSmallint, 0, 0},
        {"c_bool_short", ftBoolean, 0, 0},
        {"c_tstz", ftDateTime, 0, 0},
        {"c_json", ftMemo, 0, 0},
        {"c_bytea", ftBlob, 0, 0},
        {"c_bit", ftBytes, 3, 0},
        {"c_interval", ftVariant, 0, 0},
    };
    ExpectFields(table.fields(), cases);
    // Field lookup ignores case but needs the whole name, so c_v does not match c_vc as a prefix.
    EXPECT_EQ(table.findField("C_VC")->Size, 50);
    EXPECT_FALSE(table.findField("c_v").has_value());
}

// A catalogue read maps each distinct declared type once; what it keeps is what the type rule
// gives for that text, and a text met again finds the same entry.
TEST(SqliteBackend, DeclaredTypeMemoKeepsWhatTheTypeRuleGives) {
    // Each text is paired with whether it must count as INTEGER. Only INTEGER itself does, in any
    // case and with outer spaces, while INT and INTEGER UNSIGNED don't.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"INTEGER", true},          {" integer ", true},       {"INT", false},
        {"VARCHAR(50)", false},     {"varchar(50)", false},    {"", false},
        {"INTERVAL ", false},       {"NUMERIC(12, 2)", false}, {"Straße(3)", false},
        {"INTEGER UNSIGNED", false}};
    SqliteDeclaredTypes memo;
    std::vector<const SqliteDeclaredType*> first;
    // All lookups are made before any check, so an entry that a later insert moved would show up
    // as a changed address.
    for (const auto& [text, integer] : cases)
        first.push_back(&memo.find(text));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const QString text = QString::fromUtf8(cases[i].first);
        const SqliteDeclaredType& type = memo.find(cases[i].first);
        // The memo must agree with the plain mapping function for the same untrimmed text.
        const AdoTypeInfo expected = SqliteDeclaredTypeToAdo(text);
        // The address must match the first lookup, so a text met again reuses its entry.
        EXPECT_EQ(&type, first[i]) << cases[i].first;
        EXPECT_EQ(type.text, text);
        EXPECT_EQ(type.trimmed, text.trimmed());
        EXPECT_EQ(type.integer, cases[i].second) << cases[i].first;
        EXPECT_EQ(type.ado.adoType, expected.adoType) << cases[i].first;
        EXPECT_EQ(type.ado.definedSize, expected.definedSize) << cases[i].first;
        EXPECT_EQ(type.ado.precision, expected.precision) << cases[i].first;
        EXPECT_EQ(type.ado.numericScale, expected.numericScale) << cases[i].first;
    }
}

TEST(SqliteBackend, RowidAliasIsTheOnlyAutoIncrement) {
    // Only alias and counted declare exactly INTEGER PRIMARY KEY on a rowid table. BIGINT, INT,
    // WITHOUT ROWID, DESC and a two-column key each fall outside SQLite's rowid alias rule.
    SqliteTestDatabase db(R"(
        CREATE TABLE alias (id INTEGER PRIMARY KEY, n INTEGER);
        CREATE TABLE counted (id integer primary key autoincrement, n INT);
        CREATE TABLE big (id BIGINT PRIMARY KEY, n INTEGER);
        CREATE TABLE norowid (id INTEGER PRIMARY KEY, n INTEGER) WITHOUT ROWID;
        CREATE TABLE descending (id INTEGER PRIMARY KEY DESC, n INTEGER);
        CREATE TABLE pair (a INTEGER, b INTEGER, PRIMARY KEY (a, b));
        CREATE TABLE intkey (id INT PRIMARY KEY, n INTEGER);
    )");
    const std::vector<std::pair<const char*, TFieldType>> cases = {
        {"alias", ftAutoInc},   {"counted", ftAutoInc},    {"big", ftLargeint},
        {"norowid", ftInteger}, {"descending", ftInteger}, {"pair", ftInteger},
        {"intkey", ftInteger},
    };
    // Each table once on a fresh connection and once more on a shared connection, whose later
    // reads come from the bulk catalogue read.
    Connection shared(db.connectionString());
    for (const auto& [name, type] : cases) {
        Connection fresh(db.connectionString());
        for (Connection* connection : {&fresh, &shared}) {
            TableObject table;
            table.open(*connection, name);
            // Only the first column varies; the second is always a plain integer, which shows the
            // flag stays on its own column.
            EXPECT_EQ(table.fields()[0].DataType, type) << name;
            EXPECT_EQ(table.fields()[1].DataType, ftInteger) << name;
        }
    }
}

TEST(SqliteBackend, TableTypesWithAndWithoutSystemTables) {
    // AUTOINCREMENT creates sqlite_sequence and ANALYZE creates sqlite_stat1, so both system
    // tables exist to be listed.
    SqliteTestDatabase db(R"(
        CREATE TABLE B (id INTEGER PRIMARY KEY AUTOINCREMENT, x);
        CREATE TABLE A (x);
        CREATE VIEW V AS SELECT x FROM A;
        CREATE INDEX ix_a ON A (x);
        INSERT INTO A VALUES (1), (2);
        ANALYZE;
    )");
    Connection connection(db.connectionString());
    // Without system tables the names come in creation order, B before A, with views included.
    EXPECT_EQ(connection.listTableNames(false), (QStringList{"B", "A", "V"}));
    // With system tables, sqlite_schema leads and the others sit where they were created.
    EXPECT_EQ(connection.listTableNames(true),
              (QStringList{"sqlite_schema", "B", "sqlite_sequence", "A", "V", "sqlite_stat1"}));
    EXPECT_TRUE(connection.listProcedureNames().isEmpty());

    TableObject table;
    table.open(connection, "sqlite_schema");
    // sqlite_schema has its five standard columns.
    EXPECT_EQ(table.fields().size(), 5);
    table.open(connection, "V");
    EXPECT_EQ(table.fields()[0].Name, "x");
    // A view has no indexes, even though its base table does.
    EXPECT_TRUE(table.indexNames().isEmpty());
}

TEST(SqliteBackend, IndexesOfKeysConstraintsAndStatements) {
    // D UNIQUE and the two-column key give SQLite automatic indexes; the two CREATE INDEX
    // statements give named ones.
    SqliteTestDatabase db(R"(
        CREATE TABLE t (A INTEGER, B TEXT, C TEXT, D TEXT UNIQUE, PRIMARY KEY (A, B));
        CREATE INDEX ix_c_d ON t (C, D);
        CREATE UNIQUE INDEX ux_c ON t (C DESC);
    )");
    Connection connection(db.connectionString());
    TableObject table;
    table.open(connection, "t");
    // The column constraint is numbered first (sqlite_autoindex_t_1) and the table key second. The
    // statement indexes follow, ux_c before ix_c_d.
    EXPECT_EQ(table.indexNames(),
              (QStringList{"sqlite_autoindex_t_1", "sqlite_autoindex_t_2", "ux_c", "ix_c_d"}));

    struct IndexCase {
        const char* name;
        const char* fields;
        std::uint8_t options;
    };
    // Upper-case names check that lookup ignores case, and ux_c on C DESC lists just C. The key
    // expects 0x03, the unique indexes 0x02 and the plain index 0x00.
    const std::vector<IndexCase> cases = {
        {"SQLITE_AUTOINDEX_T_1", "D", 0x02},
        {"sqlite_autoindex_t_2", "A;B", 0x03},
        {"UX_C", "C", 0x02},
        {"ix_c_d", "C;D", 0x00},
    };
    for (const IndexCase& c : cases) {
        const auto index = table.findIndex(c.name);
        ASSERT_TRUE(index.has_value()) << c.name;
        EXPECT_EQ(index->Fields, c.fields) << c.name;
        EXPECT_EQ(index->Options.bits(), c.options) << c.name;
        // None of these indexes carries source text.
        EXPECT_TRUE(index->Source.isEmpty());
    }
    // ix_c does not match ix_c_d as a prefix.
    EXPECT_FALSE(table.findIndex("ix_c").has_value());
}

TEST(SqliteBackend, BrowsingOneTableReadsOnlyThatTable) {
    SqliteTestDatabase db(R"(
        CREATE TABLE a (id INTEGER PRIMARY KEY, n VARCHAR(20) UNIQUE);
        CREATE INDEX ix_a ON a (n, id);
        CREATE TABLE b (x TEXT);
    )");
    // Shared check from catalogchecks, with this backend as its template argument, given one table
    // to open and one that must stay unread.
    skm::test::ExpectOneTableReadsOnlyThatTable<SqliteBackend>(db.connectionString(), "a", "b");
}

TEST(SqliteBackend, PreloadReadsTheWholeCatalogueBeforeTheFirstTable) {
    SqliteTestDatabase db(R"(
        CREATE TABLE a (id INTEGER PRIMARY KEY, n VARCHAR(20) UNIQUE);
        CREATE TABLE b (x TEXT);
    )");
    // Shared check that the whole catalogue is read before the first table, a, opens.
    skm::test::ExpectPreloadReadsEverythingAtOnce<SqliteBackend>(db.connectionString(), "a");
}

TEST(SqliteBackend, BulkReadsGiveTheSameRecordsAsSingleReads) {
    // A table name holding a quote, a semicolon and a SQL comment, and a column name holding a
    // doubled quote, check that names reach SQLite quoted rather than as SQL text.
    SqliteTestDatabase db(R"(
        CREATE TABLE one (id INTEGER PRIMARY KEY, a VARCHAR(5), b NUMERIC(9,3) UNIQUE);
        CREATE TABLE two (x TEXT, y BLOB, PRIMARY KEY (y, x)) WITHOUT ROWID;
        CREATE INDEX ix_two ON two (x, y);
        CREATE TABLE [x"; DROP TABLE one; --] (id INTEGER PRIMARY KEY, "we""ird" DATE);
        CREATE VIEW broken AS SELECT * FROM one;
    )");
    // ONE opens the same table as one, spelled in another case.
    const QStringList names{"one", "two", "x\"; DROP TABLE one; --", "ONE"};
    ExpectBulkReadsMatchSingleReads(db.connectionString(), names);
    Connection connection(db.connectionString());
    TableObject table;
    table.open(connection, "x\"; DROP TABLE one; --");
    EXPECT_EQ(table.fields()[1].Name, "we\"ird");
    EXPECT_EQ(table.fields()[1].DataType, ftDate);
    // The table named inside the odd name still exists after all the reads.
    EXPECT_TRUE(connection.listTableNames(false).contains("one"));
}

TEST(SqliteBackend, BrokenViewFailsAloneAndOtherTablesStayReadable) {
    // Dropping base leaves the view broken; SQLite allows this and fails only when the view is
    // used.
    SqliteTestDatabase db(R"(
        CREATE TABLE base (a INTEGER, b TEXT);
        CREATE TABLE other (c REAL);
        CREATE VIEW broken AS SELECT a, b FROM base;
        DROP TABLE base;
    )");
    Connection connection(db.connectionString());
    TableObject table;
    // Two rounds show that after the failure the connection still reads other, and that the broken
    // view fails the same way again.
    for (int round = 0; round < 2; ++round) {
        table.open(connection, "other");
        EXPECT_EQ(table.fields()[0].DataType, ftFloat);
        // The error names the missing table, and the object is left closed.
        EXPECT_TRUE(ErrorOf([&] { table.open(connection, "broken"); }).contains("base"));
        EXPECT_FALSE(table.isOpen());
    }
}

TEST(SqliteBackend, ErrorsCarryAClearMessageAndNothingIsCreated) {
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing.db");
    Connection connection("Provider=SQLite;Data Source=" + missing);
    // Opening a missing file fails with its path and, as the next line checks, never creates the
    // file.
    EXPECT_TRUE(ErrorOf([&] { connection.open(); }).contains(missing));
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_TRUE(ErrorOf([&] { connection.listTableNames(false); }).contains("nicht gefunden"));

    const QString text = dir.filePath("text.db");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 4096 bytes of x have no SQLite header, so SQLite itself rejects the file.
    file.write(QByteArray(4096, 'x'));
    file.close();
    Connection notDatabase("Provider=SQLite;Data Source=" + text);
    EXPECT_TRUE(ErrorOf([&] { notDatabase.open(); }).contains("file is not a database"));
    EXPECT_FALSE(notDatabase.isOpen());

    // An unknown provider, a missing connection string and a SQLite provider without Data Source
    // each give a fixed message.
    EXPECT_EQ(ErrorOf([] { Connection("Provider=Oracle.Thing;Data Source=x").open(); }),
              "Unbekannter Provider: Oracle.Thing");
    EXPECT_EQ(ErrorOf([] { Connection().open(); }), "Fehlende Connection oder ConnectionString");
    EXPECT_EQ(ErrorOf([] { Connection("Provider=SQLite").open(); }),
              "Keine SQLite-Datenbankdatei angegeben (Data Source)");

    SqliteTestDatabase db("CREATE TABLE a (x);");
    Connection good(db.connectionString());
    TableObject table;
    // An unknown table carries SQLite's own text.
    EXPECT_EQ(ErrorOf([&] { table.open(good, "nope"); }), "no such table: nope");
    EXPECT_FALSE(table.isOpen());
}

TEST(SqliteBackend, ProviderNameIsAPrefixInAnyCase) {
    SqliteTestDatabase db("CREATE TABLE a (x);");
    // The provider matches SQLite as a case-insensitive prefix, so SQLITE.3 and sqlite3 also
    // select it.
    for (const char* provider : {"SQLite", "sqlite", "SQLITE.3", "sqlite3"}) {
        Connection connection(QStringLiteral("Provider=") + provider + ";Data Source=" + db.path());
        EXPECT_EQ(connection.listTableNames(false), QStringList{"a"});
    }
    // With no provider key at all, the connection falls back to SQLite.
    Connection noProvider("Data Source=" + db.path());
    EXPECT_EQ(noProvider.listTableNames(false), QStringList{"a"});
}

TEST(SqliteBackend, ReadingNeverChangesTheFile) {
    SqliteTestDatabase db(R"(
        CREATE TABLE a (id INTEGER PRIMARY KEY, v TEXT UNIQUE);
        CREATE TABLE b (x INT);
        CREATE VIEW w AS SELECT * FROM a;
    )");
    const QByteArray before = FileHash(db.path());
    Connection connection(db.connectionString());
    // Every table, system tables included, is opened and its indexes are read before the
    // connection closes.
    for (const QString& name : connection.listTableNames(true)) {
        TableObject table;
        table.open(connection, name);
        table.indexNames();
    }
    connection.close();
    EXPECT_EQ(FileHash(db.path()), before);
}

TEST(SqliteBackend, ClosingTheConnectionClosesItsTables) {
    SqliteTestDatabase db("CREATE TABLE a (x INT);");
    Connection connection(db.connectionString());
    TableObject table;
    table.open(connection, "a");
    EXPECT_TRUE(connection.isOpen());
    // Closing the connection closes the table too, clears its fields and makes index reads fail.
    connection.close();
    EXPECT_FALSE(table.isOpen());
    EXPECT_TRUE(table.fields().isEmpty());
    EXPECT_TRUE(ErrorOf([&] { table.indexNames(); }).contains("nicht geöffnet"));
    // Opening the table again opens the connection again.
    table.open(connection, "a");
    EXPECT_TRUE(connection.isOpen());
}

TEST(SqliteBackend, ParametersOfAnUnknownProcedureAreAnEmptyList) {
    SqliteTestDatabase db("CREATE TABLE a (x INT);");
    Connection connection(db.connectionString());
    ProcedureObject procedure;
    // An unknown name, even in the name;number form, gives an empty list and keeps the name as
    // given.
    procedure.readParameters(&connection, "p;1");
    EXPECT_TRUE(procedure.parameters().isEmpty());
    EXPECT_EQ(procedure.procedureName(), "p;1");
    // A null connection and a connection without a connection string both fail with the same
    // message.
    EXPECT_EQ(ErrorOf([&] { procedure.readParameters(nullptr, "p"); }),
              "Fehlende Connection oder ConnectionString");
    Connection empty;
    EXPECT_EQ(ErrorOf([&] { procedure.readParameters(&empty, "p"); }),
              "Fehlende Connection oder ConnectionString");
}

TEST(SqliteBackend, DataLinkFileNamesTheDatabase) {
    SqliteTestDatabase db("CREATE TABLE linked (x INT);");
    QTemporaryDir dir;
    const QString udl = dir.filePath("db.udl");
    QFile file(udl);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An [oledb] header, a comment line and then the connection string, with CRLF line ends; the
    // FILE NAME key below points at this file.
    file.write("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n" +
               db.connectionString().toUtf8() + "\r\n");
    file.close();
    Connection connection("FILE NAME=" + udl);
    EXPECT_EQ(connection.listTableNames(false), QStringList{"linked"});
}

namespace {

// Names of the files in the database's folder, sorted, to show that no side file appeared.
QStringList FilesBeside(const QString& path) {
    return QDir(QFileInfo(path).path()).entryList(QDir::Files, QDir::Name);
}

// Lists the tables and opens the first one so a real read happens, then hands back the notices the
// connection gathered.
QStringList TablesAndNotices(const QString& connectionString, QStringList& notices) {
    Connection connection(connectionString);
    const QStringList tables = connection.listTableNames(false);
    TableObject table;
    table.open(connection, tables.value(0));
    notices = connection.takeNotices();
    return tables;
}

} // namespace

// Reading a WAL database leaves its folder as it was: no -wal or -shm file is created.
TEST(SqliteBackend, WalDatabaseIsReadWithoutFilesBesideIt) {
    SqliteTestDatabase db("PRAGMA journal_mode=WAL; CREATE TABLE a (x INTEGER, y TEXT);");
    // Only the database file is present before the read, so any -wal or -shm file seen later came
    // from reading.
    ASSERT_EQ(FilesBeside(db.path()), QStringList{"test.db"});
    const QByteArray before = FileHash(db.path());
    QStringList notices;
    EXPECT_EQ(TablesAndNotices(db.connectionString(), notices), QStringList{"a"});
    EXPECT_TRUE(notices.isEmpty()) << notices.join(u'|').toStdString();
    EXPECT_EQ(FilesBeside(db.path()), QStringList{"test.db"});
    EXPECT_EQ(FileHash(db.path()), before);
}

// A writer that stopped without a checkpoint left content in the -wal file but no -shm file:
// reading would have to create the -shm file, so the database is read immutable, without the
// WAL content, and a notice says so.
TEST(SqliteBackend, WalContentThatWouldNeedANewFileIsLeftOutWithANotice) {
    SqliteTestDatabase db("PRAGMA journal_mode=WAL; CREATE TABLE a (x INTEGER);");
    // Adds table b to the -wal file only. Removing -shm then leaves the files as a writer that
    // stopped would leave them.
    skm::test::WriteWithoutCheckpoint(db.path(), "CREATE TABLE b (y INTEGER);");
    QFile::remove(db.path() + "-shm");
    ASSERT_EQ(FilesBeside(db.path()), (QStringList{"test.db", "test.db-wal"}));
    const QByteArray wal = FileHash(db.path() + "-wal");

    QStringList notices;
    // Only a is seen, because b lives in the WAL content that was left out.
    EXPECT_EQ(TablesAndNotices(db.connectionString(), notices), QStringList{"a"});
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains("WAL-Datei")) << notices[0].toStdString();
    EXPECT_EQ(FilesBeside(db.path()), (QStringList{"test.db", "test.db-wal"}));
    // The -wal file is neither changed nor removed.
    EXPECT_EQ(FileHash(db.path() + "-wal"), wal);

    // With both files there, as beside a database in use, the WAL content is read.
    skm::test::WriteWithoutCheckpoint(db.path(), "CREATE TABLE c (z INTEGER);");
    // The writer has recreated -shm, so all three files exist.
    ASSERT_EQ(FilesBeside(db.path()), (QStringList{"test.db", "test.db-shm", "test.db-wal"}));
    // With -shm present, the WAL content holding b and c is read and no notice is raised; this
    // call overwrites notices.
    EXPECT_EQ(TablesAndNotices(db.connectionString(), notices), (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(FilesBeside(db.path()), (QStringList{"test.db", "test.db-shm", "test.db-wal"}));
}
