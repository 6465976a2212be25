// The catalogue beyond fields, indexes and parameters of a PostgreSQL database, read from
// pg_catalog in one query per kind. A relation name that several schemas hold stands for the
// relation the table list puts first (user schemas before system ones, the current schema
// first), as everywhere else.
#include "schema/pgbackend.h"

#include "schema/pgcolumnrules.h"
#include "schema/pgquery.h"

#include <QSet>
#include <algorithm>
#include <vector>

namespace skm {
namespace {

// Rows come unsorted (a server-side sort of every column of a large catalogue spills to disk)
// and are put in column order per table here.
QByteArray ColumnRulesSql() {
    return QByteArray("SELECT a.attrelid, a.attname, a.attnum, ") + kPgColumnRuleFields +
           " FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid AND c.relkind IN ('r', 'p', "
           "'v', 'm', 'f') " +
           kPgColumnDefaultJoin + "WHERE a.attnum > 0 AND NOT a.attisdropped";
}

QHash<unsigned, ColumnRules> ReadColumnRules(PGconn* connection) {
    const PgQuery query(connection, ColumnRulesSql());
    QHash<unsigned, ColumnRules> rulesByOid;
    const QHash<unsigned, std::vector<int>> rowsByOid = RowsByRelation(query, 0, 2);
    rulesByOid.reserve(rowsByOid.size());
    for (auto it = rowsByOid.cbegin(); it != rowsByOid.cend(); ++it) {
        ColumnRules& rules = rulesByOid[it.key()];
        rules.reserve(static_cast<qsizetype>(it->size()));
        for (const int row : *it)
            rules.append(PgColumnRule(query, row, 3, query.text(row, 1)));
    }
    return rulesByOid;
}

// Column names joined by the unit separator, in key order.
constexpr const char* kForeignKeysSql =
    "SELECT k.conrelid, k.conname, (SELECT string_agg(a.attname, chr(31) ORDER BY u.o) FROM "
    "unnest(k.conkey) WITH ORDINALITY AS u(n, o) JOIN pg_attribute a ON a.attrelid = k.conrelid "
    "AND a.attnum = u.n), t.relname, (SELECT string_agg(a.attname, chr(31) ORDER BY u.o) FROM "
    "unnest(k.confkey) WITH ORDINALITY AS u(n, o) JOIN pg_attribute a ON a.attrelid = "
    "k.confrelid AND a.attnum = u.n), k.confdeltype, k.confupdtype FROM pg_constraint k JOIN "
    "pg_class t ON t.oid = k.confrelid WHERE k.contype = 'f' ORDER BY k.conrelid, k.conname";

constexpr const char* kChecksSql =
    "SELECT conrelid, conname, pg_get_expr(conbin, conrelid, true) FROM pg_constraint WHERE "
    "contype = 'c' AND conrelid <> 0 ORDER BY conrelid, conname";

// Timing and events from the trigger's type bits; the definition without "CREATE TRIGGER name".
constexpr const char* kTriggersSql =
    "SELECT t.tgrelid, t.tgname, CASE WHEN t.tgtype & 2 <> 0 THEN 'BEFORE' WHEN t.tgtype & 64 <> "
    "0 THEN 'INSTEAD OF' ELSE 'AFTER' END, concat_ws(' OR ', CASE WHEN t.tgtype & 4 <> 0 THEN "
    "'INSERT' END, CASE WHEN t.tgtype & 8 <> 0 THEN 'DELETE' END, CASE WHEN t.tgtype & 16 <> 0 "
    "THEN 'UPDATE' END, CASE WHEN t.tgtype & 32 <> 0 THEN 'TRUNCATE' END), "
    "regexp_replace(pg_get_triggerdef(t.oid, true), '^CREATE (CONSTRAINT )?TRIGGER (\"([^\"]|\"\")"
    "*\"|\\S+) ', '') FROM pg_trigger t WHERE NOT t.tgisinternal ORDER BY t.tgrelid, t.tgname";

constexpr const char* kUserSchemas =
    "n.nspname NOT IN ('pg_catalog', 'information_schema') AND n.nspname !~ '^pg_(toast|temp_)'";

// Sequences of identity columns are part of their column (its default reads "GENERATED ...
// AS IDENTITY") and are left out; those of serial columns are objects of their own.
QByteArray SequencesSql() {
    return QByteArray("SELECT c.relname, format_type(s.seqtypid, NULL), s.seqincrement, s.seqmin, "
                      "s.seqmax, s.seqstart, s.seqcycle FROM pg_sequence s JOIN pg_class c ON "
                      "c.oid = s.seqrelid JOIN pg_namespace n ON n.oid = c.relnamespace WHERE NOT "
                      "EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid = 'pg_class'::regclass "
                      "AND d.objid = c.oid AND d.deptype = 'i') AND ") +
           kUserSchemas + " ORDER BY n.nspname <> current_schema(), n.nspname, c.relname";
}

// Enums with their labels in order, domains with their base type, and composite types of their
// own (not the row types of tables) with their fields "name type" in order; lists joined by the
// unit separator.
QByteArray TypesSql() {
    return QByteArray("SELECT t.typname, t.typtype, CASE WHEN t.typtype = 'd' THEN "
                      "format_type(t.typbasetype, t.typtypmod) END, CASE t.typtype WHEN 'e' THEN "
                      "(SELECT string_agg(e.enumlabel, chr(31) ORDER BY e.enumsortorder) FROM "
                      "pg_enum e WHERE e.enumtypid = t.oid) WHEN 'c' THEN (SELECT "
                      "string_agg(quote_ident(a.attname) || ' ' || format_type(a.atttypid, "
                      "a.atttypmod), chr(31) ORDER BY a.attnum) FROM pg_attribute a WHERE "
                      "a.attrelid = t.typrelid AND a.attnum > 0 AND NOT a.attisdropped) END FROM "
                      "pg_type t JOIN pg_namespace n ON n.oid = t.typnamespace WHERE (t.typtype IN "
                      "('e', 'd') OR (t.typtype = 'c' AND (SELECT c.relkind FROM pg_class c WHERE "
                      "c.oid = t.typrelid) = 'c')) AND ") +
           kUserSchemas + " ORDER BY n.nspname <> current_schema(), n.nspname, t.typname";
}

constexpr const char* kRoutineBodiesSql =
    "SELECT p.oid, p.prosrc, CASE WHEN p.prokind = 'p' THEN '' ELSE "
    "pg_get_function_result(p.oid) END FROM pg_proc p JOIN pg_namespace n ON n.oid = "
    "p.pronamespace WHERE p.prokind IN ('f', 'p') AND n.nspname NOT IN ('pg_catalog', "
    "'information_schema') AND n.nspname !~ '^pg_(toast|temp_)'";

QStringList SplitNames(const QString& joined) {
    return joined.isEmpty() ? QStringList() : joined.split(QChar(31));
}

QString RuleText(char code) {
    switch (code) {
    case 'c':
        return QStringLiteral("CASCADE");
    case 'n':
        return QStringLiteral("SET NULL");
    case 'd':
        return QStringLiteral("SET DEFAULT");
    case 'r':
        return QStringLiteral("RESTRICT");
    default:
        return QStringLiteral("NO ACTION");
    }
}

TableKind KindOf(char relkind) {
    switch (relkind) {
    case 'r':
        return TableKind::Table;
    case 'p':
        return TableKind::PartitionedTable;
    case 'v':
        return TableKind::View;
    case 'm':
        return TableKind::MaterializedView;
    default:
        return TableKind::Other;
    }
}

// The relations a name stands for: the first of each name in list order, by its oid.
struct Relations {
    QHash<unsigned, QString> nameByOid;
    QHash<unsigned, char> kindByOid;

    TableObjects* objectsOf(ObjectCatalogue& catalogue, unsigned oid) const {
        const auto found = nameByOid.constFind(oid);
        return found == nameByOid.constEnd() ? nullptr : &catalogue.tables[*found];
    }
};

// Rules read together with every column, or else by a query of their own.
void FillColumnRules(const QHash<unsigned, ColumnRules>& rulesByOid, const Relations& relations,
                     ObjectCatalogue& catalogue) {
    for (auto it = rulesByOid.cbegin(); it != rulesByOid.cend(); ++it)
        if (TableObjects* table = relations.objectsOf(catalogue, it.key()))
            table->Columns = it.value();
}

void ReadForeignKeys(PGconn* connection, const Relations& relations, ObjectCatalogue& catalogue) {
    PgQuery query(connection, kForeignKeysSql);
    for (int row = 0; row < query.rows(); ++row) {
        TableObjects* table = relations.objectsOf(catalogue, query.oid(row, 0));
        if (!table)
            continue;
        ForeignKeyDescription key;
        key.Name = query.text(row, 1);
        key.Fields = SplitNames(query.text(row, 2));
        key.TargetTable = query.text(row, 3);
        key.TargetFields = SplitNames(query.text(row, 4));
        key.OnDelete = RuleText(query.raw(row, 5)[0]);
        key.OnUpdate = RuleText(query.raw(row, 6)[0]);
        table->ForeignKeys.append(key);
    }
}

void ReadChecks(PGconn* connection, const Relations& relations, ObjectCatalogue& catalogue) {
    PgQuery query(connection, kChecksSql);
    for (int row = 0; row < query.rows(); ++row)
        if (TableObjects* table = relations.objectsOf(catalogue, query.oid(row, 0)))
            table->Checks.append({query.text(row, 1), query.text(row, 2)});
}

void ReadTriggers(PGconn* connection, const Relations& relations, ObjectCatalogue& catalogue) {
    PgQuery query(connection, kTriggersSql);
    for (int row = 0; row < query.rows(); ++row)
        if (TableObjects* table = relations.objectsOf(catalogue, query.oid(row, 0)))
            table->Triggers.append(
                {query.text(row, 1), query.text(row, 2), query.text(row, 3), query.text(row, 4)});
}

void ReadSequences(PGconn* connection, ObjectCatalogue& catalogue) {
    PgQuery query(connection, SequencesSql());
    for (int row = 0; row < query.rows(); ++row)
        catalogue.sequences.append({query.text(row, 0), query.text(row, 1), query.text(row, 2),
                                    query.text(row, 3), query.text(row, 4), query.text(row, 5),
                                    query.boolean(row, 6)});
}

void ReadTypes(PGconn* connection, ObjectCatalogue& catalogue) {
    PgQuery query(connection, TypesSql());
    for (int row = 0; row < query.rows(); ++row) {
        TypeDescription type;
        type.Name = query.text(row, 0);
        const char kind = query.raw(row, 1)[0];
        type.TypeKind = kind == 'd'   ? TypeDescription::Kind::Domain
                        : kind == 'c' ? TypeDescription::Kind::Composite
                                      : TypeDescription::Kind::Enum;
        type.BaseType = query.text(row, 2);
        type.Labels = SplitNames(query.text(row, 3));
        catalogue.types.append(type);
    }
}

} // namespace

ColumnRule PgColumnRule(const PgQuery& query, int row, int notNullColumn, QString name) {
    ColumnRule rule;
    rule.Name = std::move(name);
    rule.Nullable = !query.boolean(row, notNullColumn);
    if (!query.isNull(row, notNullColumn + 1))
        rule.Default = query.text(row, notNullColumn + 1);
    return rule;
}

// The relations come from the table list; the rules of every column may have come with the bulk
// read of the columns.
ObjectCatalogue PgBackend::objects(const ObjectKinds& wanted) {
    const PgServerCancelScope interruptible(m_connection, cancel());
    ObjectCatalogue catalogue;
    if (wanted.columnRules || wanted.foreignKeys || wanted.checks || wanted.triggers ||
        wanted.tableKinds) {
        loadRelationList();
        Relations relations;
        for (const Relation& relation : m_relationList)
            if (m_oidByName.value(relation.name) == relation.oid) {
                relations.nameByOid.insert(relation.oid, relation.name);
                relations.kindByOid.insert(relation.oid, relation.kind);
            }
        if (wanted.tableKinds)
            for (auto it = relations.kindByOid.cbegin(); it != relations.kindByOid.cend(); ++it)
                relations.objectsOf(catalogue, it.key())->Kind = KindOf(it.value());
        if (wanted.columnRules && m_columnRulesRead)
            FillColumnRules(m_columnRules, relations, catalogue);
        else if (wanted.columnRules)
            FillColumnRules(ReadColumnRules(m_connection), relations, catalogue);
        if (wanted.foreignKeys)
            ReadForeignKeys(m_connection, relations, catalogue);
        if (wanted.checks)
            ReadChecks(m_connection, relations, catalogue);
        if (wanted.triggers)
            ReadTriggers(m_connection, relations, catalogue);
    }
    if (wanted.sequences)
        ReadSequences(m_connection, catalogue);
    if (wanted.types)
        ReadTypes(m_connection, catalogue);
    if (wanted.routines) {
        loadRoutines();
        QHash<unsigned, RoutineDefinition> byOid;
        PgQuery query(m_connection, kRoutineBodiesSql);
        for (int row = 0; row < query.rows(); ++row)
            byOid.insert(query.oid(row, 0), {query.text(row, 1), query.text(row, 2)});
        for (const QString& listed : m_routineNames)
            catalogue.routines.insert(listed, byOid.value(m_routinesByName.value(listed).oid));
    }
    catalogue.available = wanted;
    return catalogue;
}

} // namespace skm
