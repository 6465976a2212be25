#include "schema/sqlitebackend.h"

#include "schema/catalogrules.h"
#include "schema/connectionstring.h"
#include "schema/localpath.h"
#include "schema/namematch.h"
#include "schema/skmerror.h"
#include "schema/sqliteindexsql.h"
#include "schema/sqlitestatement.h"
#include "schema/sqlitetypemapping.h"
#include "schema/userfile.h"

#include <QUrl>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace skm {
namespace {

using Statement = SqliteStatement;

bool IsSystemTableName(const QString& name) {
    return name.startsWith(u"sqlite_", Qt::CaseInsensitive);
}

// A raw column before the rowid-alias rule, which needs the whole table.
struct ColumnRow {
    QString name;
    const SqliteDeclaredType* type = nullptr;
    int primaryKeyPosition = 0;
};

struct IndexRow {
    QString name;
    bool unique = false;
    bool primaryKey = false;
    int position = 0;
    QString column;
    bool expression = false; // an expression key: `column` is empty until its text is filled in
};

// An INTEGER PRIMARY KEY column of a rowid table aliases the rowid and counts up by itself.
// A primary key that has its own index (WITHOUT ROWID tables, INTEGER PRIMARY KEY DESC) does not.
std::vector<CatalogueColumn> MakeColumns(const std::vector<ColumnRow>& rows,
                                         const std::vector<IndexRow>& indexRows) {
    const auto keyColumns = std::count_if(
        rows.begin(), rows.end(), [](const ColumnRow& row) { return row.primaryKeyPosition > 0; });
    const bool keyHasIndex = std::any_of(indexRows.begin(), indexRows.end(),
                                         [](const IndexRow& row) { return row.primaryKey; });
    std::vector<CatalogueColumn> columns;
    columns.reserve(rows.size());
    for (const ColumnRow& row : rows) {
        const AdoTypeInfo& type = row.type->ado;
        CatalogueColumn column;
        column.name = row.name;
        column.adoType = type.adoType;
        column.definedSize = type.definedSize;
        column.precision = type.precision;
        column.numericScale = type.numericScale;
        if (type.adoType == 12)
            column.typeName = row.type->trimmed;
        column.autoIncrement =
            keyColumns == 1 && !keyHasIndex && row.primaryKeyPosition > 0 && row.type->integer;
        columns.push_back(std::move(column));
    }
    return columns;
}

std::vector<CatalogueIndexRow> MakeIndexRows(const std::vector<IndexRow>& rows) {
    std::vector<CatalogueIndexRow> result;
    result.reserve(rows.size());
    for (const IndexRow& row : rows) {
        CatalogueIndexRow out;
        out.indexName = row.name;
        out.columnName = row.column;
        out.ordinalPosition = row.position;
        out.primaryKey = row.primaryKey;
        out.unique = row.unique;
        out.autoUpdate = true;
        result.push_back(std::move(out));
    }
    SortIndexRows(result);
    return result;
}

// The column number that pragma_index_info gives an expression key.
constexpr int kExpressionColumn = -2;

IndexRow ReadIndexRow(const Statement& statement, int first) {
    IndexRow row;
    row.name = statement.text(first);
    row.unique = statement.integer(first + 1) != 0;
    row.primaryKey = statement.text(first + 2) == u"pk";
    row.position = statement.integer(first + 3) + 1;
    row.column = statement.text(first + 4);
    row.expression = statement.integer(first + 5) == kExpressionColumn;
    return row;
}

// With each column's nullability and default, which the pragma gives anyway (taken for tables
// only, when a compare asks for them).
constexpr const char* kAllColumnsSql =
    "SELECT m.name, p.name, p.type, p.pk, m.type = 'table', p.\"notnull\", p.dflt_value FROM "
    "sqlite_schema AS m, pragma_table_info(m.name) AS p WHERE m.type IN ('table', 'view')";
constexpr const char* kAllIndexRowsSql =
    "SELECT m.name, il.name, il.\"unique\", il.origin, ii.seqno, ii.name, ii.cid "
    "FROM sqlite_schema AS m, pragma_index_list(m.name) AS il, pragma_index_info(il.name) AS ii "
    "WHERE m.type = 'table'";
constexpr const char* kTableColumnsSql = "SELECT name, type, pk FROM pragma_table_info(?1)";
constexpr const char* kTableIndexRowsSql =
    "SELECT il.name, il.\"unique\", il.origin, ii.seqno, ii.name, ii.cid "
    "FROM pragma_index_list(?1) AS il, pragma_index_info(il.name) AS ii";
constexpr const char* kTableNamesSql =
    "SELECT name FROM sqlite_schema WHERE type IN ('table', 'view') ORDER BY rowid";
constexpr const char* kIndexSql =
    "SELECT sql FROM sqlite_schema WHERE type = 'index' AND name = ?1";
constexpr const char* kTableExistsSql =
    "SELECT 1 FROM sqlite_schema WHERE type IN ('table', 'view') AND name = ?1 COLLATE NOCASE "
    "UNION ALL SELECT 1 WHERE lower(?1) IN ('sqlite_schema', 'sqlite_master')";

// SQLite reports no name for an expression key; its text is taken from the index's statement.
void FillExpressions(sqlite3* db, std::vector<IndexRow>& rows) {
    QString statementOf;
    QStringList terms;
    for (IndexRow& row : rows) {
        if (!row.expression)
            continue;
        if (row.name != statementOf) {
            Statement sql(db, kIndexSql);
            sql.bind(1, row.name);
            terms = sql.step() ? SqliteIndexKeyTerms(sql.text(0)) : QStringList();
            statementOf = row.name;
        }
        row.column = terms.value(row.position - 1);
    }
}

// Says what a path given as the database file is, when it is not a regular file.
void RequireDatabaseFile(const QString& path) {
    const QString shown = DisplayText(path);
    switch (UserFileKindOf(path)) {
    case UserFileKind::Regular:
        return;
    case UserFileKind::Missing:
        throw SkmError(
            QStringLiteral("Die SQLite-Datenbankdatei '%1' wurde nicht gefunden").arg(shown));
    case UserFileKind::Directory:
        throw SkmError(
            QStringLiteral("'%1' ist ein Ordner und keine SQLite-Datenbankdatei").arg(shown));
    case UserFileKind::Special:
        throw SkmError(QStringLiteral("'%1' ist keine SQLite-Datenbankdatei, sondern eine Pipe, "
                                      "ein Socket oder ein Gerät")
                           .arg(shown));
    }
}

// The message of a failed first read. A database left with a hot journal by a crashed writer
// cannot be read without rolling the journal back, which this program never does.
QString OpenFailureMessage(sqlite3* db, const QString& fallback, const QString& path) {
    if (db && sqlite3_extended_errcode(db) == SQLITE_READONLY_ROLLBACK)
        return QStringLiteral("Die SQLite-Datenbank '%1' hat ein unvollständiges Journal eines "
                              "abgebrochenen Schreibvorgangs und muss erst von ihrem Eigentümer "
                              "wiederhergestellt werden (einmal mit Schreibrecht öffnen)")
            .arg(DisplayText(path));
    return fallback + QStringLiteral(": ") + DisplayText(path);
}

// The journal mode in the database header, and the WAL files beside the database.
struct WalFiles {
    bool walMode = false;
    bool walExists = false;
    bool shmExists = false;
    qint64 walSize = 0;
};

WalFiles WalFilesOf(const QString& path) {
    WalFiles files;
    const QByteArray bytes = LocalPathBytes(path);
    const int fd = ::open(bytes.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        char header[20] = {};
        // Read and write format version 2: write-ahead logging.
        files.walMode = ::read(fd, header, sizeof header) == sizeof header &&
                        std::memcmp(header, "SQLite format 3", 15) == 0 && header[18] == 2 &&
                        header[19] == 2;
        ::close(fd);
    }
    struct stat status {};
    files.walExists = ::stat(QByteArray(bytes + "-wal").constData(), &status) == 0;
    files.walSize = files.walExists ? status.st_size : 0;
    files.shmExists = ::stat(QByteArray(bytes + "-shm").constData(), &status) == 0;
    return files;
}

// Opens the database read-only and reads its schema once, so that a file that is no database
// fails here and not in the middle of a compare. `immutable`: SQLite takes no lock and writes no
// file, and sees only what the database file itself holds. Null with `failure` set when either
// fails.
sqlite3* OpenDatabase(const QString& path, bool immutable, QString& failure) {
    // Memory statistics are kept under one lock for the whole process, which would make two
    // catalogue reads on two threads wait for each other; they are of no use here. The switch
    // only takes before the library's first use.
    static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    Q_UNUSED(configured);
    // The file is named by its bytes: a name that is no UTF-8 still opens.
    QByteArray name = LocalPathBytes(path);
    // A backend is used by one thread at a time, so SQLite need not lock the connection around
    // every call (each step and each column value); sqlite3_interrupt from another thread needs
    // no lock either.
    int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
    if (immutable) {
        name = "file:" + name.toPercentEncoding("/") + "?immutable=1";
        flags |= SQLITE_OPEN_URI;
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        failure = OpenFailureMessage(
            db, db ? SqliteMessage(db) : QString::fromUtf8(sqlite3_errstr(rc)), path);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 5000);
    try {
        Statement probe(db, "SELECT count(*) FROM sqlite_schema");
        probe.step();
    } catch (const SkmError& error) {
        failure = OpenFailureMessage(db, error.message(), path);
        sqlite3_close(db);
        return nullptr;
    }
    // The catalogue is read from the schema SQLite holds in memory and from scans of the schema
    // table, which a large catalogue does not fit into the default page cache anyway: a small
    // cache reads as fast and leaves memory to the catalogue.
    sqlite3_exec(db, "PRAGMA cache_size = -256", nullptr, nullptr, nullptr);
    return db;
}

} // namespace

SqliteBackend::SqliteBackend(const QString& connectionString)
    : m_path(ConnectionStringValueOrEmpty(connectionString, QStringLiteral("DATA SOURCE"))) {}

SqliteBackend::~SqliteBackend() {
    close();
}

void SqliteBackend::open() {
    if (m_db)
        return;
    if (m_path.isEmpty())
        throw SkmError(QStringLiteral("Keine SQLite-Datenbankdatei angegeben (Data Source)"));
    RequireDatabaseFile(m_path);
    const WalFiles wal = WalFilesOf(m_path);
    // A WAL database is read without creating its -wal and -shm files: unless both are there
    // already, it is opened immutable, and so it is when a read-only folder refuses them.
    bool immutable = wal.walMode && !(wal.walExists && wal.shmExists);
    QString failure;
    sqlite3* db = immutable ? nullptr : OpenDatabase(m_path, false, failure);
    if (!db && wal.walMode) {
        immutable = true;
        db = OpenDatabase(m_path, true, failure);
    }
    if (!db)
        throw SkmError(failure);
    if (immutable && wal.walSize > 0)
        m_notices.append(
            QStringLiteral(
                "Hinweis: Die Datenbank \"%1\" wurde unveränderlich geöffnet; Änderungen "
                "in ihrer WAL-Datei, die noch nicht in die Datenbankdatei übernommen "
                "sind, wurden nicht gelesen.")
                .arg(DisplayText(m_path)));
    m_db = db;
}

QStringList SqliteBackend::takeNotices() {
    return std::exchange(m_notices, {});
}

void SqliteBackend::close() {
    m_notices.clear();
    m_snapshots.clear();
    m_single = {};
    m_singleName.reset();
    m_bulkLoaded = false;
    m_tableReads = 0;
    m_columnRulesWanted = false;
    m_columnRules.reset();
    if (m_db) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

std::vector<CatalogueTable> SqliteBackend::tables() {
    std::vector<CatalogueTable> result;
    result.push_back({QStringLiteral("sqlite_schema"), QStringLiteral("SYSTEM TABLE")});
    Statement statement(m_db, "SELECT name, type FROM sqlite_schema "
                              "WHERE type IN ('table', 'view') ORDER BY rowid");
    while (statement.step()) {
        CatalogueTable table;
        table.name = statement.text(0);
        if (statement.text(1) == u"view")
            table.type = QStringLiteral("VIEW");
        else if (IsSystemTableName(table.name))
            table.type = QStringLiteral("SYSTEM TABLE");
        else
            table.type = QStringLiteral("TABLE");
        result.push_back(std::move(table));
    }
    return result;
}

// A browser window that selects a table again reads it again: its fields are asked for first.
std::vector<CatalogueColumn> SqliteBackend::columns(const QString& table) {
    if (readsOneObjectAtATime())
        m_singleName.reset();
    return snapshot(table).columns.unpack();
}

std::vector<CatalogueIndexRow> SqliteBackend::indexRows(const QString& table) {
    return snapshot(table).indexRows;
}

std::vector<CatalogueParameter> SqliteBackend::parameters(const QString& procedure) {
    throw SkmError(QStringLiteral("SQLite kennt keine gespeicherte Prozedur '%1'").arg(procedure));
}

const SqliteBackend::TableSnapshot& SqliteBackend::snapshot(const QString& table) {
    // Fields and indexes of the table read last come from that read: the browser asks for both
    // of one table and must not start a read of the whole catalogue for it.
    if (!m_bulkLoaded && m_singleName && *m_singleName == table)
        return m_single;
    ++m_tableReads;
    if (m_tableReads > 1 && !m_bulkLoaded && !readsOneObjectAtATime())
        m_bulkLoaded = loadAllTables();
    if (m_bulkLoaded) {
        const auto found = m_snapshots.constFind(table);
        if (found != m_snapshots.constEnd())
            return *found;
    }
    // Not in the bulk read: a name in other letter case, the schema table itself, or a
    // database whose bulk read failed (a broken view).
    m_singleName.reset();
    m_single = loadOneTable(table);
    m_singleName = table;
    return m_single;
}

// The bulk read of every table's columns and index rows, as the second table read would start
// it; a cancel interrupts it, and a read that fails is left to the table reads.
void SqliteBackend::preload(const CatalogueParts& parts) {
    if (!(parts.fields || parts.indexes) || m_bulkLoaded || cancelRequested())
        return;
    const ReadInterruptScope interruptible(cancel(), [db = m_db] { sqlite3_interrupt(db); });
    m_columnRulesWanted = parts.objects.columnRules;
    m_bulkLoaded = loadAllTables();
}

// The index rows first (few), then the columns, which arrive table by table: each table's
// snapshot is made as soon as its rows are complete, so the raw rows of the whole catalogue are
// never held at once.
bool SqliteBackend::loadAllTables() {
    QHash<QString, TableSnapshot> snapshots;
    QHash<QString, ColumnRules> rules;
    try {
        QHash<QString, std::vector<IndexRow>> indexRows;
        Statement indexes(m_db, kAllIndexRowsSql);
        while (indexes.step())
            indexRows[indexes.text(0)].push_back(ReadIndexRow(indexes, 1));
        for (auto it = indexRows.begin(); it != indexRows.end(); ++it)
            FillExpressions(m_db, it.value());

        SqliteDeclaredTypes types;
        QString table;
        // The table's name as SQLite gave it: most rows name the table of the row before, which
        // is then seen without converting the name.
        std::string tableBytes;
        std::vector<ColumnRow> rows;
        ColumnRules* tableRules = nullptr;
        // False when a table's rows did not come together, which the bulk read cannot tell
        // apart; such a database is read table by table.
        const auto finishTable = [&] {
            if (rows.empty())
                return true;
            if (snapshots.contains(table))
                return false;
            const std::vector<IndexRow> tableIndexRows = indexRows.take(table);
            TableSnapshot& snapshot = snapshots[table];
            snapshot.columns = PackedColumns(MakeColumns(rows, tableIndexRows));
            snapshot.indexRows = MakeIndexRows(tableIndexRows);
            rows.clear();
            return true;
        };
        Statement columns(m_db, kAllColumnsSql);
        while (columns.step()) {
            const std::string_view nameBytes = columns.utf8(0);
            if (nameBytes != tableBytes) {
                QString name = columns.text(0);
                if (name != table) {
                    if (!finishTable())
                        return false;
                    table = std::move(name);
                    tableRules = nullptr;
                }
                tableBytes = nameBytes;
            }
            QString columnName = columns.text(1);
            if (m_columnRulesWanted && columns.integer(4) != 0) {
                if (!tableRules)
                    tableRules = &rules[table];
                tableRules->append(SqliteColumnRule(columns, 5, columnName));
            }
            rows.push_back(
                {std::move(columnName), &types.find(columns.utf8(2)), columns.integer(3)});
        }
        if (!finishTable())
            return false;
    } catch (const SkmError&) {
        // One broken view spoils the bulk read; such a database is read table by table.
        return false;
    }
    m_snapshots = std::move(snapshots);
    if (m_columnRulesWanted)
        m_columnRules = std::move(rules);
    return true;
}

// SQLite matches table names without regard to the case of ASCII letters only; a name that
// differs in the case of other letters is matched by the program's rule.
QString SqliteBackend::resolveTableName(const QString& table) {
    Statement exists(m_db, kTableExistsSql);
    exists.bind(1, table);
    if (exists.step())
        return table;
    Statement names(m_db, kTableNamesSql);
    while (names.step())
        if (SameNameLocale(names.text(0), table))
            return names.text(0);
    throw SkmError(QStringLiteral("no such table: %1").arg(table));
}

namespace {

std::vector<ColumnRow> ReadColumnRows(sqlite3* db, const QString& table,
                                      SqliteDeclaredTypes& types) {
    std::vector<ColumnRow> columnRows;
    Statement columns(db, kTableColumnsSql);
    columns.bind(1, table);
    while (columns.step())
        columnRows.push_back({columns.text(0), &types.find(columns.utf8(1)), columns.integer(2)});
    return columnRows;
}

} // namespace

SqliteBackend::TableSnapshot SqliteBackend::loadOneTable(const QString& requested) {
    // A table or view that SQLite finds by the name as given has columns, and then the name
    // needs no look-up in the schema table (a scan of all of it).
    SqliteDeclaredTypes types;
    QString table = requested;
    std::vector<ColumnRow> columnRows = ReadColumnRows(m_db, table, types);
    if (columnRows.empty()) {
        table = resolveTableName(requested);
        if (table != requested)
            columnRows = ReadColumnRows(m_db, table, types);
    }

    std::vector<IndexRow> indexRows;
    Statement indexes(m_db, kTableIndexRowsSql);
    indexes.bind(1, table);
    while (indexes.step())
        indexRows.push_back(ReadIndexRow(indexes, 0));
    FillExpressions(m_db, indexRows);

    TableSnapshot snapshot;
    snapshot.columns = PackedColumns(MakeColumns(columnRows, indexRows));
    snapshot.indexRows = MakeIndexRows(indexRows);
    return snapshot;
}

} // namespace skm
