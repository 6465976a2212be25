#pragma once

#include "schema/readcancel.h"

#include <QString>
#include <libpq-fe.h>
#include <memory>
#include <optional>

namespace skm {

// How long a query may wait for the server, and the cancel that ends the wait early. Attached to
// the libpq connection itself (as its instance data), so that every query on it keeps to them.
struct PgQueryLimits {
    int timeoutSeconds = 30; // without a byte from the server; 0 waits without limit
    QString host;            // named by the timeout's message
    ReadCancel* cancel = nullptr;
    // A connection that reads one object per request (a browser window) is cancelled only to end
    // the read that runs: then a cancel given before a query ends that query as well. Otherwise
    // a cancel given before (one that stopped a preload, say) is the owner's to act on.
    bool cancelEndsLaterQueries = false;
};

constexpr int kDefaultCommandTimeoutSeconds = 30;

// A timeout entry of the connection string ("Connect Timeout", "Command Timeout") in whole
// seconds; `defaultSeconds` without the entry. Fails with a German message naming the entry.
int TimeoutEntrySeconds(const std::optional<QString>& entry, const QString& name,
                        int defaultSeconds);

// Attaches the limits for the connection's lifetime; they are freed by PQfinish.
void AttachPgQueryLimits(PGconn* connection, const PgQueryLimits& limits);

// PQexecParams (text parameters and results) whose wait keeps to the connection's limits. A
// server that sends nothing for the timeout (a backend stopped or stuck after the connect), or
// a cancel given while the query waits, ends the wait: the connection is then shut, so that it
// reads as lost, and the call fails with ConnectionLostError naming the timeout, or with "Abfrage
// abgebrochen.". Otherwise it returns what PQexecParams would (null when the query could not be
// sent).
PGresult* ExecWithinLimits(PGconn* connection, const char* sql, int parameterCount,
                           const char* const* values);

// For the time of a read: a cancel given meanwhile also asks the server to stop the query that
// runs, so that a query waiting for a lock ends on the server too.
class PgServerCancelScope {
public:
    PgServerCancelScope(PGconn* connection, ReadCancel* cancel);

private:
    std::unique_ptr<PGcancel, decltype(&PQfreeCancel)> m_request;
    ReadInterruptScope m_interrupt;
};

} // namespace skm
