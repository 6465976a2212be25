#include "schema/connection.h"

#include "schema/datalink.h"
#include "schema/schemabackend.h"
#include "schema/skmerror.h"
#include "schema/tableobject.h"

#include <algorithm>

namespace skm {

Connection::Connection() = default;

Connection::Connection(QString connectionString)
    : m_connectionString(std::move(connectionString)) {}

Connection::~Connection() {
    close();
}

void Connection::setConnectionString(const QString& connectionString) {
    close();
    m_connectionString = connectionString;
}

void Connection::open() {
    if (isOpen())
        return;
    if (m_connectionString.isEmpty())
        throw SkmError(QStringLiteral("Fehlende Connection oder ConnectionString"));
    std::unique_ptr<SchemaBackend> backend =
        CreateSchemaBackend(ResolveConnectionString(m_connectionString));
    backend->setCancel(m_cancel);
    backend->open();
    m_backend = std::move(backend);
}

void Connection::close() {
    m_lostMessage.clear();
    // Closing a table unregisters it, so work on a copy of the list.
    const std::vector<TableObject*> tables = m_openTables;
    for (TableObject* table : tables)
        table->close();
    if (m_backend) {
        m_backend->close();
        m_backend.reset();
    }
}

bool Connection::isOpen() const {
    return m_backend && m_backend->isOpen();
}

QStringList Connection::listTableNames(bool withSystemTables) {
    QStringList names;
    for (const CatalogueTable& table : backend().tables()) {
        if (table.type == u"TABLE" || table.type == u"VIEW" ||
            (withSystemTables && table.type == u"SYSTEM TABLE"))
            names.append(table.name);
    }
    return names;
}

QStringList Connection::takeNotices() {
    return m_backend ? m_backend->takeNotices() : QStringList();
}

void Connection::preload(const CatalogueParts& parts) {
    try {
        backend().preload(parts);
    } catch (const ConnectionLostError& e) {
        m_lostMessage = e.message();
        throw;
    }
}

QStringList Connection::listProcedureNames() {
    return backend().procedures();
}

SchemaBackend& Connection::backend() {
    if (!isOpen()) {
        if (m_backend && !m_reconnect)
            throw ConnectionLostError(
                m_lostMessage.isEmpty()
                    ? QStringLiteral("Die Verbindung zur Datenbank ist abgebrochen.")
                    : m_lostMessage);
        m_backend.reset();
        open();
    }
    return *m_backend;
}

void Connection::registerTable(TableObject* table) {
    if (std::find(m_openTables.begin(), m_openTables.end(), table) == m_openTables.end())
        m_openTables.push_back(table);
}

void Connection::unregisterTable(TableObject* table) {
    std::erase(m_openTables, table);
}

} // namespace skm
