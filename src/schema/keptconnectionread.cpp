/*
 * Opens the connection and runs the read. After a ConnectionLostError it retries once, but only if
 * the connection was open on entry and no cancel was requested; any error that escapes closes the
 * connection.
 */
#include "schema/keptconnectionread.h"

#include "schema/connection.h"
#include "schema/readcancel.h"
#include "schema/skmerror.h"

namespace skm {

void ReadOnKeptConnection(Connection& connection, const std::function<void()>& read,
                          const ReadCancel* cancel) {
    // Taken before open(), since only a connection left open by an earlier read can have been
    // dropped in the meantime.
    const bool kept = connection.isOpen();
    try {
        try {
            connection.open();
            read();
        } catch (const ConnectionLostError&) {
            if (!kept || (cancel && cancel->requested()))
                throw;
            connection.close();
            connection.open();
            read();
        }
    } catch (...) {
        connection.close();
        throw;
    }
}

} // namespace skm
