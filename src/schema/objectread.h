#pragma once

#include "schema/objectcatalogue.h"

#include <QHash>
#include <QString>
#include <cstddef>
#include <exception>

namespace skm {

class Connection;

// What one database gave for the opt-in kinds: its catalogue, the message of each kind whose
// read failed (by its position in kObjectKindMembers), and a lost connection, which the reader
// passes on to its owner instead of throwing it (the read may run on a thread of its own).
struct ObjectRead {
    ObjectCatalogue catalogue;
    QHash<std::size_t, QString> failures;
    std::exception_ptr lost;
};

// Reads every wanted kind in one go; when that fails, kind by kind, so that the failure of one
// kind leaves the others read. Stops at a lost connection.
ObjectRead ReadObjects(Connection& connection, const ObjectKinds& wanted);

} // namespace skm
