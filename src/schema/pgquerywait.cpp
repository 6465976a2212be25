/*
 * Runs libpq queries under limits stored on the connection itself. AttachPgQueryLimits keeps a
 * copy of PgQueryLimits as the connection's instance data under LimitsEvents, which deletes it
 * when libpq destroys the connection. ExecWithinLimits looks that copy up: without one it runs a
 * blocking PQexecParams. With one it sends the query and polls the socket and the cancel's
 * descriptor together until libpq has no more results. A cancel, a failed poll or a silent server
 * shuts the socket and throws ConnectionLostError. PgServerCancelScope registers a server-side
 * PQcancel as the cancel's interrupt for the span of one read.
 */
#include "schema/pgquerywait.h"

#include "schema/localpath.h"
#include "schema/readcancel.h"
#include "schema/skmerror.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <libpq-events.h>
#include <poll.h>
#include <sys/socket.h>

namespace skm {

namespace {

// Returns nonzero for every event, which libpq takes as success; only the destroy event frees the
// attached limits, so PQfinish is where they are released.
int LimitsEvents(PGEventId event, void* info, void* /*passThrough*/) {
    if (event == PGEVT_CONNDESTROY) {
        PGconn* connection = static_cast<PGEventConnDestroy*>(info)->conn;
        delete static_cast<PgQueryLimits*>(PQinstanceData(connection, LimitsEvents));
    }
    return 1;
}

// The singular is spelled out: 1 gives "einer Sekunde", 30 gives "30 Sekunden".
QString SecondsText(int seconds) {
    return seconds == 1 ? QStringLiteral("einer Sekunde")
                        : QStringLiteral("%1 Sekunden").arg(seconds);
}

// Ends the session from this side: the server's backend may be stopped and never read a cancel.
// libpq then finds the connection closed and reports it as lost.
void ShutSession(PGconn* connection) {
    ::shutdown(PQsocket(connection), SHUT_RDWR);
    PQconsumeInput(connection);
}

} // namespace

int TimeoutEntrySeconds(const std::optional<QString>& entry, const QString& name,
                        int defaultSeconds) {
    if (!entry)
        return defaultSeconds;
    bool numeric = false;
    // Surrounding blanks are ignored; "", "abc", "1.5" and "-3" all fail, while "0" is accepted
    // and the limits read it as no limit.
    const int seconds = entry->trimmed().toInt(&numeric);
    if (!numeric || seconds < 0)
        throw SkmError(QStringLiteral("Ungültiger Wert für \"%1\": \"%2\" (erwartet wird eine "
                                      "Anzahl Sekunden).")
                           .arg(name, *entry));
    return seconds;
}

void AttachPgQueryLimits(PGconn* connection, const PgQueryLimits& limits) {
    // When registration fails, nothing is attached, so ExecWithinLimits later finds no limits and
    // runs a plain blocking PQexecParams.
    if (!PQregisterEventProc(connection, LimitsEvents, "skemora query limits", nullptr))
        return;
    auto* attached = new PgQueryLimits(limits);
    // If the instance data cannot be set, the copy has no owner, so it is deleted here.
    if (!PQsetInstanceData(connection, LimitsEvents, attached))
        delete attached;
}

PGresult* ExecWithinLimits(PGconn* connection, const char* sql, int parameterCount,
                           const char* const* values) {
    const auto* limits =
        static_cast<const PgQueryLimits*>(PQinstanceData(connection, LimitsEvents));
    // A connection without attached limits waits as long as libpq does, with no timeout and no
    // cancel.
    if (!limits)
        return PQexecParams(connection, sql, parameterCount, nullptr, values, nullptr, nullptr, 0);
    if (!PQsendQueryParams(connection, sql, parameterCount, nullptr, values, nullptr, nullptr, 0))
        return nullptr;

    // A cancel given while this query waits ends it; one given before (that stopped a preload,
    // say) is the owner's to act on between its reads, unless the limits say otherwise.
    ReadCancel* const cancel =
        limits->cancel && (limits->cancelEndsLaterQueries || !limits->cancel->requested())
            ? limits->cancel
            : nullptr;
    using Clock = std::chrono::steady_clock;
    // A timeoutSeconds of 0 makes the poll below wait without limit, and the deadline check is
    // skipped.
    const auto timeout = std::chrono::seconds(limits->timeoutSeconds);
    auto deadline = Clock::now() + timeout;
    PGresult* last = nullptr;
    for (;;) {
        // Drains every result libpq has ready without blocking and keeps only the last one; a null
        // result means the query is finished.
        while (!PQisBusy(connection)) {
            PGresult* result = PQgetResult(connection);
            if (!result)
                return last;
            PQclear(last);
            last = result;
        }
        std::array<pollfd, 2> waits{pollfd{PQsocket(connection), POLLIN, 0},
                                    pollfd{cancel ? cancel->descriptor() : -1, POLLIN, 0}};
        // -1 makes poll wait indefinitely; otherwise the remaining time, clamped at 0. For
        // example, a 30 s timeout with 12.5 s gone waits 17500 ms.
        int waitMilliseconds = -1;
        if (limits->timeoutSeconds > 0)
            waitMilliseconds = static_cast<int>(std::max<qint64>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                       .count()));
        // A negative descriptor in the second slot is ignored by poll, so without a cancel only
        // the socket is watched.
        const int ready = ::poll(waits.data(), waits.size(), waitMilliseconds);
        // A signal ended the wait early; the loop retries with the remaining time computed again.
        if (ready < 0 && errno == EINTR)
            continue;
        // Checked before the socket, so a cancel wins even when data arrived at the same moment;
        // requested() also catches a cancel whose descriptor is -1.
        if (waits[1].revents != 0 || (cancel && cancel->requested())) {
            PQclear(last);
            ShutSession(connection);
            throw ConnectionLostError(QStringLiteral("Abfrage abgebrochen."));
        }
        if (ready < 0) {
            // errno is read before PQclear and ShutSession, which could overwrite it.
            const QString message = QString::fromLocal8Bit(std::strerror(errno));
            PQclear(last);
            ShutSession(connection);
            throw ConnectionLostError(message);
        }
        if (waits[0].revents != 0) {
            // Whatever came counts as an answer: a long result keeps arriving.
            deadline = Clock::now() + timeout;
            // When the read fails, the error is left on the connection and the caller gets null.
            if (!PQconsumeInput(connection)) {
                PQclear(last);
                return nullptr;
            }
            continue;
        }
        // Nothing was ready, so the deadline is checked to tell an expired wait from an early
        // wake.
        if (limits->timeoutSeconds > 0 && Clock::now() >= deadline) {
            PQclear(last);
            ShutSession(connection);
            throw ConnectionLostError(
                QStringLiteral("Zeitüberschreitung: Der Server \"%1\" hat auf eine Abfrage nicht "
                               "innerhalb von %2 geantwortet (Command Timeout).")
                    .arg(DisplayText(limits->host), SecondsText(limits->timeoutSeconds)));
        }
    }
}

// m_request is built before m_interrupt by declaration order, so the lambda captures a live
// pointer. m_interrupt is destroyed first, removing the interrupt before PQfreeCancel runs. A null
// PQgetCancel result makes the interrupt do nothing.
PgServerCancelScope::PgServerCancelScope(PGconn* connection, ReadCancel* cancel)
    : m_request(PQgetCancel(connection), &PQfreeCancel),
      m_interrupt(cancel, [request = m_request.get()] {
          // PQcancel writes any error text into this buffer; the text is not used.
          char message[256];
          if (request)
              PQcancel(request, message, sizeof message);
      }) {}

} // namespace skm
