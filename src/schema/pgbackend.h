#pragma once

#include "schema/adotypeinfo.h"
#include "schema/schemabackend.h"

#include <QHash>
#include <optional>

typedef struct pg_conn PGconn;

namespace skm {

class PgQuery;

// A PostgreSQL database through libpq, read from pg_catalog. Keys: "Data Source=host[:port]",
// "Initial Catalog=", "User ID=", "Password=", optional "Port=" and "SSL Mode=". The session is
// read-only. The first table (procedure) read of a connection asks for that one object (a
// table's columns and indexes alike); from the second on, every relation's columns and indexes
// (every routine's arguments) are read in one query per kind and served from that snapshot. Object
// names only ever travel as bound parameters.
class PgBackend final : public SchemaBackend {
public:
    explicit PgBackend(const QString& connectionString);
    ~PgBackend() override;

    void open() override;
    void close() override;
    bool isOpen() const override;

    std::vector<CatalogueTable> tables() override;
    QStringList procedures() override;
    std::vector<CatalogueColumn> columns(const QString& table) override;
    std::vector<CatalogueIndexRow> indexRows(const QString& table) override;
    std::vector<CatalogueParameter> parameters(const QString& procedure) override;

    // True once every relation's columns and indexes were read in one query on this opening.
    bool catalogueLoaded() const { return m_relationsLoaded; }

private:
    struct Relation {
        std::vector<CatalogueColumn> columns;
        std::vector<CatalogueIndexRow> indexRows;
    };
    struct Routine {
        QString oid;
        // A function whose non-void result is reported as a parameter of its own.
        bool hasResult = false;
        unsigned resultType = 0;
        int resultLength = 0;
    };

    const Relation& relation(const QString& table);
    QString findRelationOid(const QString& table);
    void loadAllRelations();
    void loadDomains();
    void readColumns(PgQuery& query, QHash<QString, Relation>& relations);
    void readIndexRows(PgQuery& query, QHash<QString, Relation>& relations);
    AdoTypeInfo resolveType(unsigned typeOid, int typeModifier) const;

    void loadRoutines();
    void readParameters(PgQuery& query);

    QString m_connectionString;
    PGconn* m_connection = nullptr;

    bool m_domainsRead = false;
    QHash<unsigned, std::pair<unsigned, int>> m_domains; // domain -> (base type, modifier)

    int m_relationReads = 0;
    bool m_relationsLoaded = false;
    QHash<QString, Relation> m_relationsByName;
    Relation m_single;
    std::optional<QString> m_singleName; // the relation m_single holds

    bool m_routinesLoaded = false;
    int m_parameterReads = 0;
    bool m_parametersLoaded = false;
    QStringList m_routineNames;
    QHash<QString, Routine> m_routinesByName;
    QHash<QString, std::vector<CatalogueParameter>> m_parametersByOid;
};

} // namespace skm
