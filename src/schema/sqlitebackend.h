#pragma once

#include "schema/packedcolumns.h"
#include "schema/schemabackend.h"

#include <QHash>
#include <optional>

struct sqlite3;

namespace skm {

class SqliteStatement;

// The nullability and default of the column in a pragma_table_info row, its NOT NULL flag in
// `notNullColumn` and its default right after it (sqliteobjects.cpp).
ColumnRule SqliteColumnRule(const SqliteStatement& row, int notNullColumn, QString name);

// The embedded SQLite database named by "Data Source=". Opened read-only: a missing file is
// an error and is never created, and no file is written beside it (a WAL database whose -wal
// and -shm files are not there is opened immutable; a notice says when that hid WAL content).
// The first table read of a connection asks for that one table (its fields and its indexes);
// from the second table on, all columns and index rows are read in bulk once and served from
// there, unless the owner reads one object at a time (a browser window): then every read asks
// for its own table.
class SqliteBackend final : public SchemaBackend {
public:
    explicit SqliteBackend(const QString& connectionString);
    ~SqliteBackend() override;

    void open() override;
    void close() override;
    bool isOpen() const override { return m_db != nullptr; }

    std::vector<CatalogueTable> tables() override;
    QStringList procedures() override { return {}; }
    std::vector<CatalogueColumn> columns(const QString& table) override;
    std::vector<CatalogueIndexRow> indexRows(const QString& table) override;
    // SQLite has no stored procedures.
    std::vector<CatalogueParameter> parameters(const QString& procedure) override;
    // Read in sqliteobjects.cpp.
    ObjectCatalogue objects(const ObjectKinds& wanted) override;
    QStringList takeNotices() override;
    void preload(const CatalogueParts& parts) override;

    // True once the columns and index rows of all tables were read in bulk on this opening.
    bool catalogueLoaded() const { return m_bulkLoaded; }

private:
    // A table's columns wait packed: a large catalogue is held whole until the passes end.
    struct TableSnapshot {
        PackedColumns columns;
        std::vector<CatalogueIndexRow> indexRows;
    };

    const TableSnapshot& snapshot(const QString& table);
    bool loadAllTables();
    TableSnapshot loadOneTable(const QString& requested);
    QString resolveTableName(const QString& table);

    QString m_path;
    sqlite3* m_db = nullptr;
    int m_tableReads = 0;
    bool m_bulkLoaded = false;
    QHash<QString, TableSnapshot> m_snapshots;
    // Nullability and defaults of every table's columns, read with the columns when the preload
    // was asked for them; objects() then takes them from here.
    bool m_columnRulesWanted = false;
    std::optional<QHash<QString, ColumnRules>> m_columnRules;
    TableSnapshot m_single;
    std::optional<QString> m_singleName; // the table m_single holds
    QStringList m_notices;
};

} // namespace skm
