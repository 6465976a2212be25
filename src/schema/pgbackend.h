#pragma once

#include "schema/adotypeinfo.h"
#include "schema/packedcolumns.h"
#include "schema/schemabackend.h"

#include <QHash>
#include <optional>

typedef struct pg_conn PGconn;

namespace skm {

class PgQuery;

// A PostgreSQL database through libpq, read from pg_catalog. Keys: "Data Source=host[:port]",
// "Initial Catalog=", "User ID=", "Password=", optional "Port=", "SSL Mode=" and "Connect
// Timeout=" (seconds, default 15; 0 waits without limit), values read with quotes. The session
// is read-only and plans its queries without JIT compilation (which costs more than the reads
// save). A connection that breaks fails with ConnectionLostError. The relations are read once
// per opening. The first table (procedure) read of a connection asks for that one object (a
// table's columns and indexes alike); from the second on, every relation's columns and indexes
// (every routine's arguments) are read in one query per kind and served from that snapshot,
// unless the owner reads one object at a time (a browser window): then every read asks for its
// own object. Object names only ever travel as bound parameters. Server notices are collected
// for the log, never printed.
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
    // Read in pgobjects.cpp.
    ObjectCatalogue objects(const ObjectKinds& wanted) override;
    QStringList takeNotices() override;
    void preload(const CatalogueParts& parts) override;

    // True once every relation's columns were read in one query on this opening (the index rows
    // of every relation follow when the indexes of a second relation are asked for).
    bool catalogueLoaded() const { return m_columns.loaded; }

private:
    static void CollectNotice(void* backend, const char* message);
    void waitForConnection(int timeoutSeconds, const QString& host);

    struct Routine {
        unsigned oid = 0;
        // A function whose non-void result is reported as a parameter of its own.
        bool hasResult = false;
        unsigned resultType = 0;
        int resultLength = 0;
        QString resultTypeName;
    };
    // Rows of one catalogue kind (columns or index rows) per relation: the first read of a
    // connection asks for one relation, the second reads every relation at once. Columns wait
    // packed, as a large catalogue is held whole until the passes end.
    template <typename Row, typename Stored = std::vector<Row>> struct RelationRows {
        int reads = 0;
        bool loaded = false;
        QHash<unsigned, Stored> byOid;
    };
    struct Relation {
        unsigned oid = 0;
        QString name;
        char kind = 'r';
        bool system = false;
    };

    void switchOffJit();
    // Rows served from memory still notice a session the server has ended meanwhile.
    void requireLiveConnection();
    std::vector<CatalogueColumn> readColumnsOf(unsigned oid);
    std::vector<CatalogueIndexRow> readIndexRowsOf(unsigned oid);
    template <typename Row, typename Stored>
    std::vector<Row> rowsOf(RelationRows<Row, Stored>& rows, const QString& table,
                            std::vector<Row> (PgBackend::*readOne)(unsigned),
                            void (PgBackend::*readAll)());
    void loadAllColumns();
    void loadAllIndexRows();
    // The relation a name stands for: an exact match first, then the first relation in list
    // order whose name matches by the program's name rule.
    unsigned findRelationOid(const QString& table);
    void loadRelationList();
    void loadDomains();
    // With `rules`, also the nullability and default of each column (pgcolumnrules.h), which
    // the query then selects after its other items.
    void readColumns(PgQuery& query, QHash<unsigned, PackedColumns>& columns,
                     QHash<unsigned, ColumnRules>* rules = nullptr);
    void readIndexRows(PgQuery& query, QHash<unsigned, std::vector<CatalogueIndexRow>>& rows);
    AdoTypeInfo resolveType(unsigned typeOid, int typeModifier) const;

    void loadRoutines();
    void readParameters(PgQuery& query);

    QString m_connectionString;
    PGconn* m_connection = nullptr;
    QStringList m_notices;

    bool m_domainsRead = false;
    QHash<unsigned, std::pair<unsigned, int>> m_domains; // domain -> (base type, modifier)

    // Every relation in list order, and the oid each name stands for (the first of its name).
    bool m_relationListLoaded = false;
    std::vector<Relation> m_relationList;
    QHash<QString, unsigned> m_oidByName;
    RelationRows<CatalogueColumn, PackedColumns> m_columns;
    // The nullability and default of every column, read with the columns when the preload was
    // asked for them (see objects()); a later read of every column leaves them out.
    bool m_columnRulesWanted = false;
    bool m_columnRulesRead = false;
    QHash<unsigned, ColumnRules> m_columnRules;
    RelationRows<CatalogueIndexRow> m_indexRows;

    bool m_routinesLoaded = false;
    int m_parameterReads = 0;
    bool m_parametersLoaded = false;
    QStringList m_routineNames;
    QHash<QString, Routine> m_routinesByName;
    QHash<unsigned, std::vector<CatalogueParameter>> m_parametersByOid;
};

} // namespace skm
