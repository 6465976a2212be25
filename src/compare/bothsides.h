#pragma once

#include <QStringList>
#include <array>

namespace skm {

class CompareSink;
class Connection;
struct CatalogueParts;

// Opens the two connections of a compare at once and reads from each, on a thread of its own,
// what the passes will ask for (see Connection::preload). The calling thread meanwhile lets the
// sink's pending messages run and watches the owner's cancel request: it ends a connect that is
// still waiting for its server and stops the reads, and the passes then stop at their first
// progress step as always. Only the calling thread talks to the sink. Fails with the connect
// failure of connection 1, else that of connection 2; answers the notices of each connect
// (notices of the reads stay with the connections).
std::array<QStringList, 2> OpenBothSides(Connection& connection1, Connection& connection2,
                                         const CatalogueParts& parts, CompareSink& sink);

} // namespace skm
