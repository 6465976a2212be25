#pragma once

#include "schema/objectread.h"
#include "schema/schemabackend.h"
#include "schema/schemarecords.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace skm {

class ReadCancel;
class TableObject;
struct CatalogueParts;

// A database connection held by its connection string. Opened for one task and closed again.
// Not thread-safe: one thread at a time (a compare may run on a worker thread that owns it).
class Connection {
public:
    Connection();
    explicit Connection(QString connectionString);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& connectionString() const { return m_connectionString; }
    // Closes an open connection before taking the new string.
    void setConnectionString(const QString& connectionString);

    // Fails with the provider's message, or "Fehlende Connection oder ConnectionString"
    // without a connection string. Opening an open connection does nothing.
    void open();
    // Closing a closed connection does nothing; open table objects on it are closed with it.
    void close();
    bool isOpen() const;

    // Both open the connection first when it is closed.
    QStringList listTableNames(bool withSystemTables);
    QStringList listProcedureNames();
    // A table's field list and index descriptions, built from the backend's rows and handed out
    // as shared copies. Those of the table asked for last are kept, so that the index comparison
    // that follows the field comparison of a table does not build them again; keeping every
    // table's would cost more memory than building them twice per pass. Both open the
    // connection first when it is closed and fail as the backend's reads do.
    QList<FieldDescription> fieldsOf(const QString& table);
    QList<IndexDescription> indexesOf(const QString& table);

    // The backend's notices since the last call; none while the connection is closed.
    QStringList takeNotices();

    // The open backend; opens the connection when it is closed. A connection that was open and
    // has been lost is opened anew, unless reconnecting is switched off: then this fails with
    // ConnectionLostError ("Die Verbindung zur Datenbank ist abgebrochen.") until the connection
    // is closed.
    SchemaBackend& backend();
    // A compare run switches reconnecting off, so that it never reads part of a catalogue from a
    // second session without saying so.
    void setReconnect(bool allowed) { m_reconnect = allowed; }

    // Reads in bulk what a compare will ask for (see SchemaBackend::preload), then the opt-in
    // kinds parts.objects names (unless the read was cancelled meanwhile), whose result
    // takePreloadedObjects hands over once; opens the connection first when it is closed.
    void preload(const CatalogueParts& parts);
    std::optional<ObjectRead> takePreloadedObjects() {
        return std::exchange(m_preloadedObjects, {});
    }

    // Given to the backend when the connection opens: ends a wait for the server, stops a preload.
    void setCancel(std::shared_ptr<ReadCancel> cancel) { m_cancel = std::move(cancel); }
    // Given to every backend this connection opens; see SchemaBackend::ReadPattern.
    void setReadPattern(SchemaBackend::ReadPattern pattern) { m_readPattern = pattern; }

private:
    friend class TableObject;
    // Open table objects are closed together with their connection.
    void registerTable(TableObject* table);
    void unregisterTable(TableObject* table);

    QString m_connectionString;
    std::unique_ptr<SchemaBackend> m_backend;
    std::vector<TableObject*> m_openTables;
    // The table asked for last, and what was built for it.
    struct RecentTable {
        QString name;
        std::optional<QList<FieldDescription>> fields;
        std::optional<QList<IndexDescription>> indexes;
    };
    RecentTable m_recent;
    RecentTable& recent(const QString& table);
    template <typename Read> auto listingBackend(Read read) -> decltype(read(*m_backend));
    bool m_reconnect = true;
    std::shared_ptr<ReadCancel> m_cancel;
    // The server's message when the connection broke during a preload, which swallows it: the
    // next use fails with it.
    QString m_lostMessage;
    SchemaBackend::ReadPattern m_readPattern = SchemaBackend::ReadPattern::WholeCatalogue;
    std::optional<ObjectRead> m_preloadedObjects;
};

} // namespace skm
