// The catalogue beyond fields and indexes of a SQLite database: one query per kind over the
// whole schema table. SQLite has no sequences, types or routines: those kinds are read as
// empty, so two SQLite databases never differ in them.
#include "schema/sqlitebackend.h"

#include "schema/readcancel.h"
#include "schema/sqlitestatement.h"
#include "schema/sqlitetablesql.h"

#include <string>
#include <string_view>

namespace skm {
namespace {

// Unsorted: each table's rows come together, in column order, as pragma_table_info gives them
// (a sort of every column of a large schema costs more than the read).
constexpr const char* kColumnRulesSql =
    "SELECT m.name, p.name, p.\"notnull\", p.dflt_value FROM sqlite_schema AS m, "
    "pragma_table_info(m.name) AS p WHERE m.type = 'table'";
// Only tables whose statement mentions REFERENCES can have a foreign key (LIKE ignores the case
// of ASCII letters); the others are not asked.
constexpr const char* kForeignKeysSql =
    "SELECT m.name, f.id, f.\"table\", f.\"from\", f.\"to\", f.on_update, f.on_delete "
    "FROM sqlite_schema AS m, pragma_foreign_key_list(m.name) AS f WHERE m.type = 'table' AND "
    "m.sql LIKE '%references%' ORDER BY m.rowid, f.id, f.seq";
constexpr const char* kPrimaryKeySql =
    "SELECT name FROM pragma_table_info(?1) WHERE pk > 0 ORDER BY pk";
// Only statements that mention CHECK at all are parsed (LIKE ignores the case of ASCII letters).
constexpr const char* kTableStatementsSql =
    "SELECT name, sql FROM sqlite_schema WHERE type = 'table' AND sql LIKE '%check%' "
    "ORDER BY rowid";
constexpr const char* kTriggersSql =
    "SELECT tbl_name, name, sql FROM sqlite_schema WHERE type = 'trigger' ORDER BY rowid";
constexpr const char* kKindsSql =
    "SELECT name, type FROM sqlite_schema WHERE type IN ('table', 'view') ORDER BY rowid";

// The table is looked up when the name's bytes change, not for every column.
void ReadColumnRules(sqlite3* db, ObjectCatalogue& catalogue) {
    SqliteStatement rows(db, kColumnRulesSql);
    std::string tableBytes;
    ColumnRules* columns = nullptr;
    while (rows.step()) {
        const std::string_view nameBytes = rows.utf8(0);
        if (!columns || nameBytes != tableBytes) {
            columns = &catalogue.tables[rows.text(0)].Columns;
            tableBytes = nameBytes;
        }
        columns->append(SqliteColumnRule(rows, 2, rows.text(1)));
    }
}

// A foreign key without target columns refers to the target's primary key.
QStringList PrimaryKeyOf(sqlite3* db, const QString& table) {
    SqliteStatement rows(db, kPrimaryKeySql);
    rows.bind(1, table);
    QStringList columns;
    while (rows.step())
        columns.append(rows.text(0));
    return columns;
}

void ReadForeignKeys(sqlite3* db, ObjectCatalogue& catalogue) {
    SqliteStatement rows(db, kForeignKeysSql);
    QString table;
    int id = -1;
    ForeignKeyDescription* current = nullptr;
    bool implicitTarget = false;
    const auto finish = [&] {
        if (current && implicitTarget)
            current->TargetFields = PrimaryKeyOf(db, current->TargetTable);
        if (current)
            current->Name = current->Fields.join(u';');
    };
    while (rows.step()) {
        if (!current || rows.text(0) != table || rows.integer(1) != id) {
            finish();
            table = rows.text(0);
            id = rows.integer(1);
            QList<ForeignKeyDescription>& keys = catalogue.tables[table].ForeignKeys;
            keys.append(ForeignKeyDescription());
            current = &keys.last();
            current->TargetTable = rows.text(2);
            current->OnUpdate = rows.text(5);
            current->OnDelete = rows.text(6);
            implicitTarget = false;
        }
        current->Fields.append(rows.text(3));
        if (rows.isNull(4))
            implicitTarget = true;
        else
            current->TargetFields.append(rows.text(4));
    }
    finish();
}

void ReadChecks(sqlite3* db, ObjectCatalogue& catalogue) {
    SqliteStatement rows(db, kTableStatementsSql);
    while (rows.step()) {
        const QList<CheckDescription> checks = SqliteTableChecks(rows.text(1));
        if (!checks.isEmpty())
            catalogue.tables[rows.text(0)].Checks = checks;
    }
}

void ReadTriggers(sqlite3* db, ObjectCatalogue& catalogue) {
    SqliteStatement rows(db, kTriggersSql);
    while (rows.step())
        catalogue.tables[rows.text(0)].Triggers.append(
            SqliteTriggerParts(rows.text(1), rows.text(2)));
}

void ReadKinds(sqlite3* db, ObjectCatalogue& catalogue) {
    SqliteStatement rows(db, kKindsSql);
    while (rows.step())
        catalogue.tables[rows.text(0)].Kind =
            rows.text(1) == u"view" ? TableKind::View : TableKind::Table;
}

} // namespace

ColumnRule SqliteColumnRule(const SqliteStatement& row, int notNullColumn, QString name) {
    ColumnRule rule;
    rule.Name = std::move(name);
    rule.Nullable = row.integer(notNullColumn) == 0;
    if (!row.isNull(notNullColumn + 1))
        rule.Default = row.text(notNullColumn + 1);
    return rule;
}

ObjectCatalogue SqliteBackend::objects(const ObjectKinds& wanted) {
    // A cancel interrupts the read, which then fails.
    const ReadInterruptScope interruptible(cancel(), [db = m_db] { sqlite3_interrupt(db); });
    ObjectCatalogue catalogue;
    if (wanted.columnRules && m_columnRules)
        for (auto it = m_columnRules->cbegin(); it != m_columnRules->cend(); ++it)
            catalogue.tables[it.key()].Columns = it.value();
    else if (wanted.columnRules)
        ReadColumnRules(m_db, catalogue);
    if (wanted.foreignKeys)
        ReadForeignKeys(m_db, catalogue);
    if (wanted.checks)
        ReadChecks(m_db, catalogue);
    if (wanted.triggers)
        ReadTriggers(m_db, catalogue);
    if (wanted.tableKinds)
        ReadKinds(m_db, catalogue);
    catalogue.available = wanted;
    return catalogue;
}

} // namespace skm
