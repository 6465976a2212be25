/*
 * Holds one table's definition as read through a Connection. open fetches the fields at once and
 * registers the object with the connection. Index descriptions are fetched by the first index
 * query. close unregisters the object and drops both lists. Because open always closes first, the
 * object is registered at most once.
 */
#include "schema/tableobject.h"

#include "schema/catalogrules.h"
#include "schema/connection.h"
#include "schema/namematch.h"
#include "schema/schemabackend.h"
#include "schema/skmerror.h"

namespace skm {

TableObject::~TableObject() {
    // Unregisters the object from its connection before it goes away.
    close();
}

void TableObject::open(Connection& connection, const QString& tableName) {
    close();
    m_tableName = tableName;
    // Fields are read before registering: if fieldsOf throws, the object stays closed and
    // unregistered.
    m_fields = connection.fieldsOf(tableName);
    m_connection = &connection;
    m_connection->registerTable(this);
    m_open = true;
}

void TableObject::close() {
    if (m_connection)
        m_connection->unregisterTable(this);
    m_connection = nullptr;
    m_open = false;
    // Clearing the flag makes the next opening read its indexes afresh.
    m_indexesRead = false;
    m_fields.clear();
    m_indexes.clear();
}

std::optional<FieldDescription> TableObject::findField(const QString& name) const {
    for (const FieldDescription& field : m_fields)
        if (SameNameLocale(field.Name, name))
            return field;
    return std::nullopt;
}

QStringList TableObject::indexNames() {
    readIndexes();
    QStringList names;
    for (const IndexDescription& index : m_indexes)
        if (!index.Name.isEmpty())
            names.append(index.Name);
    return names;
}

std::optional<IndexDescription> TableObject::findIndex(const QString& name) {
    readIndexes();
    for (const IndexDescription& index : m_indexes)
        if (SameNameLocale(index.Name, name))
            return index;
    return std::nullopt;
}

void TableObject::readIndexes() {
    // Index queries need an open table. While closed, they throw instead of returning an empty
    // result.
    if (!m_open)
        throw SkmError(QStringLiteral("Die Tabelle '%1' ist nicht geöffnet").arg(m_tableName));
    if (m_indexesRead)
        return;
    m_indexes = m_connection->indexesOf(m_tableName);
    m_indexesRead = true;
}

} // namespace skm
