#pragma once

#include "schema/adotypeinfo.h"

#include <QString>

namespace skm {

// Maps a column's declared SQLite type ("VARCHAR(50)", "NUMERIC(12,2)", "") onto an ADO type
// code: the well-known names first, then any name containing "INT", then SQLite's own affinity
// rules.
AdoTypeInfo SqliteDeclaredTypeToAdo(const QString& declaredType);

} // namespace skm
