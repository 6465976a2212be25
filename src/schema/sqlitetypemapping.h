#pragma once

#include "schema/adotypeinfo.h"

#include <QString>

namespace skm {

// Maps a column's declared SQLite type ("VARCHAR(50)", "NUMERIC(12,2)", "") onto an ADO type
// code: the SQL standard names and the common aliases (those PostgreSQL accepts among them)
// first, with their lengths, then SQLite's own affinity rules. A declared type without a name
// and the types without a counterpart in the type table (INTERVAL, INET, ...) map to adVariant.
// The declared text itself is the type's name.
AdoTypeInfo SqliteDeclaredTypeToAdo(const QString& declaredType);

} // namespace skm
