#pragma once

#include "schema/schemarecords.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace skm {

class Connection;

// One table opened for its definition: the field list is built when it is opened, the index
// descriptions on first use, both discarded when it closes.
class TableObject {
public:
    TableObject() = default;
    ~TableObject();
    // Registered with its connection while open, so it is neither copied nor moved.
    TableObject(const TableObject&) = delete;
    TableObject& operator=(const TableObject&) = delete;

    // OpenTable: fails with the provider's message. Closes a previous opening first.
    void open(Connection& connection, const QString& tableName);
    void close();
    bool isOpen() const { return m_open; }
    const QString& tableName() const { return m_tableName; }

    // TableFields, in column order.
    const QList<FieldDescription>& fields() const { return m_fields; }
    // FindField: locale rules without case; the first match wins.
    std::optional<FieldDescription> findField(const QString& name) const;
    // ListIndexNames: reads the index descriptions once per opening; may fail with
    // "Index '%s' wurde nicht gefunden" or the provider's message.
    QStringList indexNames();
    // FindIndex: locale rules without case; the first match wins.
    std::optional<IndexDescription> findIndex(const QString& name);

private:
    void readIndexes();

    Connection* m_connection = nullptr;
    QString m_tableName;
    bool m_open = false;
    bool m_indexesRead = false;
    QList<FieldDescription> m_fields;
    QList<IndexDescription> m_indexes;
};

} // namespace skm
