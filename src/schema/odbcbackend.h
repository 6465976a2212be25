#pragma once

#include "schema/schemabackend.h"

#include <QHash>

namespace skm {

// Any database with an ODBC driver, through the unixODBC driver manager and the driver's
// catalogue functions. "Data Source=" is the DSN ("User ID", "Password", "Initial Catalog"
// become UID, PWD, DATABASE); every other entry but "Provider" goes to the driver as it stands.
// Routines of the system schemas are left out, as system tables are.
class OdbcBackend final : public SchemaBackend {
public:
    // `requiredDriver`, when not empty, is a driver that must be installed; without it the
    // connection fails with a message naming it.
    explicit OdbcBackend(const QString& connectionString, QString requiredDriver = QString());
    ~OdbcBackend() override;

    void open() override;
    void close() override;
    bool isOpen() const override;

    std::vector<CatalogueTable> tables() override;
    QStringList procedures() override;
    std::vector<CatalogueColumn> columns(const QString& table) override;
    std::vector<CatalogueIndexRow> indexRows(const QString& table) override;
    std::vector<CatalogueParameter> parameters(const QString& procedure) override;
    // Read in odbcobjects.cpp.
    ObjectCatalogue objects(const ObjectKinds& wanted) override;

    // The string handed to the driver manager for an OLE DB style connection string.
    static QString DriverConnectionString(const QString& connectionString);

private:
    // One row of the driver's procedure columns; `parameter` is empty for a result-set column.
    struct ProcedureColumn {
        QString schema;
        long position = 0;
        QString typeName;
        bool inputType = false;
        std::optional<CatalogueParameter> parameter;
    };
    // One routine of an overloaded name: its schema, its input argument types joined by ",",
    // and its parameters.
    struct Overload {
        QString schema;
        QString key;
        std::vector<CatalogueParameter> parameters;
    };
    // How a name goes to a catalogue function: as an identifier or as a pattern.
    struct NameArgument {
        QString text;
        bool identifier = false;
    };
    struct ColumnRows {
        std::vector<CatalogueColumn> columns;
        std::optional<QString> schema; // empty when no row matched
        QString catalogueName;         // the table's name as the catalogue spells it
        bool exact = false;            // the rows carry the name exactly, not in other case
    };
    std::vector<NameArgument> nameArguments(const QString& name) const;
    static void applyNameArgument(void* statement, const NameArgument& argument);
    ColumnRows readColumnRows(const QString& table, const NameArgument& argument);
    std::vector<ProcedureColumn> procedureColumns(const QString& procedure);
    std::vector<ProcedureColumn> readProcedureColumns(const QString& procedure,
                                                      const NameArgument& argument);
    QStringList numberOverloads(const QStringList& names);
    std::vector<Overload> readOverloads(const QString& name, int count);

    QString searchPattern(const QString& name) const;
    QString quotedTableName(const QString& schema, const QString& table) const;
    QString tableSchema(const QString& table);
    std::optional<std::vector<bool>> autoIncrementFlags(const QString& schema,
                                                        const QString& table);
    bool driverInstalled(const QString& driver);
    // The primary key's columns in key order (odbcobjects.cpp).
    QStringList primaryKeyOf(const QString& table);

    QString m_connectionString;
    QString m_requiredDriver;
    void* m_environment = nullptr;
    void* m_connection = nullptr;
    bool m_connected = false;
    QString m_patternEscape;
    QString m_identifierQuote;
    QHash<QString, QString> m_schemaOfTable;
    // The parameters of each numbered overload, by its listed name ("name;1").
    QHash<QString, std::vector<CatalogueParameter>> m_overloads;
};

} // namespace skm
