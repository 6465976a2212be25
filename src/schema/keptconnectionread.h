#pragma once

#include <functional>

namespace skm {

class Connection;
class ReadCancel;

// Runs `read` on a connection that is kept open between reads (a browser window reads one
// object per selection). A kept connection that the server has dropped meanwhile is opened anew
// once, unless `cancel` was requested (a cancelled read shuts its session and must not start
// over); any failure closes the connection and is thrown on. Runs on whichever thread owns the
// connection for the time of the read.
void ReadOnKeptConnection(Connection& connection, const std::function<void()>& read,
                          const ReadCancel* cancel);

} // namespace skm
