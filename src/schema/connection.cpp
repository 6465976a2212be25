/*
 * Holds a connection string and opens a SchemaBackend for it on demand, handing on the cancel
 * object and read pattern. Reads go through backend(), which reopens a lost connection unless
 * reconnecting is off. m_recent keeps the field and index descriptions of the last table asked
 * for. m_lostMessage keeps the message of a connection lost during a preload, so later calls fail
 * with it. close() clears this state and closes every registered table object.
 */
#include "schema/connection.h"

#include "schema/catalogrules.h"
#include "schema/datalink.h"
#include "schema/readcancel.h"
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
    // The backend is set up and opened before it is stored, so if open throws, m_backend stays as
    // it was and isOpen stays false.
    std::unique_ptr<SchemaBackend> backend =
        CreateSchemaBackend(ResolveConnectionString(m_connectionString));
    backend->setCancel(m_cancel);
    backend->setReadPattern(m_readPattern);
    backend->open();
    m_backend = std::move(backend);
}

void Connection::close() {
    m_lostMessage.clear();
    m_recent = {};
    m_preloadedObjects.reset();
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
    for (const CatalogueTable& table :
         listingBackend([](SchemaBackend& b) { return b.tables(); })) {
        if (table.type == u"TABLE" || table.type == u"VIEW" ||
            (withSystemTables && table.type == u"SYSTEM TABLE"))
            names.append(table.name);
    }
    return names;
}

QStringList Connection::takeNotices() {
    return m_backend ? m_backend->takeNotices() : QStringList();
}

Connection::RecentTable& Connection::recent(const QString& table) {
    // The null check means a null table name never reuses the kept entry. A cleared entry also has
    // a null name and would otherwise match.
    if (m_recent.name != table || m_recent.name.isNull())
        m_recent = {table, std::nullopt, std::nullopt};
    return m_recent;
}

QList<FieldDescription> Connection::fieldsOf(const QString& table) {
    SchemaBackend& reader = backend();
    RecentTable& kept = recent(table);
    // A browser window that selects a table again reads it again.
    if (m_readPattern == SchemaBackend::ReadPattern::OneObjectAtATime)
        kept = {table, std::nullopt, std::nullopt};
    if (!kept.fields)
        kept.fields = BuildFieldList(reader.columns(table));
    return *kept.fields;
}

QList<IndexDescription> Connection::indexesOf(const QString& table) {
    SchemaBackend& reader = backend();
    RecentTable& kept = recent(table);
    if (!kept.indexes)
        kept.indexes = CombineIndexRows(reader.indexRows(table));
    return *kept.indexes;
}

void Connection::preload(const CatalogueParts& parts) {
    try {
        backend().preload(parts);
    } catch (const ConnectionLostError& e) {
        m_lostMessage = e.message();
        throw;
    }
    // The opt-in objects are read only when some kind is asked for and no cancel has been
    // requested. A lost connection has already rethrown above, with its message kept for later
    // calls.
    if (parts.objects.any() && !(m_cancel && m_cancel->requested()))
        m_preloadedObjects = ReadObjects(*this, parts.objects);
}

QStringList Connection::listProcedureNames() {
    return listingBackend([](SchemaBackend& b) { return b.procedures(); });
}

// Names read before the connection broke during a preload are still those of that session, so
// the passes begin with them and the loss ends the run at the first object read; a list that must
// be asked of the server fails with the server's message.
template <typename Read> auto Connection::listingBackend(Read read) -> decltype(read(*m_backend)) {
    // When no loss was recorded during a preload, the ordinary path applies, where backend() may
    // reopen the connection or fail.
    if (!m_backend || m_lostMessage.isEmpty())
        return read(backend());
    try {
        return read(*m_backend);
    } catch (const ConnectionLostError&) {
        throw ConnectionLostError(m_lostMessage);
    }
}

SchemaBackend& Connection::backend() {
    if (!isOpen()) {
        // A backend that exists but is not open was lost. With reconnecting off, the loss is
        // reported rather than a second session being started.
        if (m_backend && !m_reconnect)
            throw ConnectionLostError(
                m_lostMessage.isEmpty()
                    ? QStringLiteral("Die Verbindung zur Datenbank ist abgebrochen.")
                    : m_lostMessage);
        // The dead backend and the kept table data are dropped before opening, so nothing built in
        // the old session is handed out for the new one.
        m_backend.reset();
        m_recent = {};
        open();
    }
    return *m_backend;
}

void Connection::registerTable(TableObject* table) {
    // A table registered twice is listed once, so close() closes it once.
    if (std::find(m_openTables.begin(), m_openTables.end(), table) == m_openTables.end())
        m_openTables.push_back(table);
}

void Connection::unregisterTable(TableObject* table) {
    std::erase(m_openTables, table);
}

} // namespace skm
