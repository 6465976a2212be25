// The catalogue beyond fields and indexes through ODBC: nullability and defaults from
// SQLColumns (one call for the whole database), foreign keys from SQLForeignKeys (one call per
// table, as the function needs a table), the kind of each table from SQLTables. Checks,
// triggers, sequences, types and routine bodies have no catalogue function and are left out.
#include "schema/odbcbackend.h"

#include "schema/namematch.h"
#include "schema/odbcstatement.h"

#include <QMap>

namespace skm {
namespace {

QString RuleText(long rule) {
    switch (rule) {
    case SQL_CASCADE:
        return QStringLiteral("CASCADE");
    case SQL_RESTRICT:
        return QStringLiteral("RESTRICT");
    case SQL_SET_NULL:
        return QStringLiteral("SET NULL");
    case SQL_SET_DEFAULT:
        return QStringLiteral("SET DEFAULT");
    default:
        return QStringLiteral("NO ACTION");
    }
}

// Of a name in several schemas, the first schema's rows count.
bool FirstSchemaOf(QHash<QString, QString>& schemaOfTable, const QString& table,
                   const QString& schema) {
    const auto found = schemaOfTable.constFind(table);
    if (found == schemaOfTable.constEnd()) {
        schemaOfTable.insert(table, schema);
        return true;
    }
    return *found == schema;
}

} // namespace

QStringList OdbcBackend::primaryKeyOf(const QString& table) {
    OdbcStatement statement(m_connection);
    statement.check(SQLPrimaryKeysW(statement.handle(), nullptr, 0, nullptr, 0, Wide(table),
                                    WideLength(table)));
    QMap<long, QString> columns;
    while (statement.fetch())
        if (statement.text(3) == table)
            columns.insert(statement.integer(5), statement.text(4));
    return columns.values();
}

ObjectCatalogue OdbcBackend::objects(const ObjectKinds& wanted) {
    ObjectCatalogue catalogue;
    QHash<QString, QString> schemaOfTable;
    QStringList tableNames;
    if (wanted.foreignKeys || wanted.tableKinds) {
        for (const CatalogueTable& table : tables()) {
            if (wanted.tableKinds && !catalogue.tables[table.name].Kind)
                catalogue.tables[table.name].Kind =
                    table.type == u"VIEW" ? TableKind::View : TableKind::Table;
            if (table.type == u"TABLE" && !tableNames.contains(table.name))
                tableNames.append(table.name);
        }
    }
    if (wanted.columnRules) {
        OdbcStatement statement(m_connection);
        statement.check(
            SQLColumnsW(statement.handle(), nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0));
        QHash<QString, QString> columnSchemas;
        while (statement.fetch()) {
            const QString table = statement.text(3);
            if (!FirstSchemaOf(columnSchemas, table, statement.text(2)))
                continue;
            ColumnRule rule;
            rule.Name = statement.text(4);
            rule.Nullable = statement.integer(11, SQL_NULLABLE) != SQL_NO_NULLS;
            // A default of NULL is none (the SQLite driver writes it for a column without one).
            const QString defaultText = statement.text(13);
            if (!defaultText.isEmpty() && UpperAscii(defaultText) != u"NULL")
                rule.Default = defaultText;
            catalogue.tables[table].Columns.append(rule);
        }
        schemaOfTable = columnSchemas;
    }
    if (wanted.foreignKeys) {
        for (const QString& table : tableNames) {
            OdbcStatement statement(m_connection);
            statement.check(SQLForeignKeysW(statement.handle(), nullptr, 0, nullptr, 0, nullptr, 0,
                                            nullptr, 0, nullptr, 0, Wide(table),
                                            WideLength(table)));
            // Rows come ordered by the target table and key position: keys are put together by
            // their names, or by the start of a key when the driver names none.
            QMap<QString, ForeignKeyDescription> keys;
            QList<ForeignKeyDescription> unnamed;
            while (statement.fetch()) {
                if (statement.text(7) != table)
                    continue;
                const QString name = statement.text(12);
                const long position = statement.integer(9);
                ForeignKeyDescription* key = nullptr;
                if (!name.isEmpty()) {
                    key = &keys[name];
                } else {
                    if (position <= 1 || unnamed.isEmpty())
                        unnamed.append(ForeignKeyDescription());
                    key = &unnamed.last();
                }
                key->Name = name;
                key->TargetTable = statement.text(3);
                key->TargetFields.append(statement.text(4));
                key->Fields.append(statement.text(8));
                key->OnUpdate = RuleText(statement.integer(10, SQL_NO_ACTION));
                key->OnDelete = RuleText(statement.integer(11, SQL_NO_ACTION));
            }
            for (ForeignKeyDescription& key : unnamed)
                key.Name = key.Fields.join(u';');
            QList<ForeignKeyDescription> all = keys.values();
            all.append(unnamed);
            // A key that refers to the target's primary key without naming its columns.
            for (ForeignKeyDescription& key : all)
                if (key.TargetFields.join(QString()).isEmpty())
                    key.TargetFields = primaryKeyOf(key.TargetTable);
            if (!all.isEmpty())
                catalogue.tables[table].ForeignKeys = all;
        }
    }
    catalogue.available.columnRules = wanted.columnRules;
    catalogue.available.foreignKeys = wanted.foreignKeys;
    catalogue.available.tableKinds = wanted.tableKinds;
    return catalogue;
}

} // namespace skm
