#pragma once

#include "schema/adotypeinfo.h"

namespace skm {

// Maps a PostgreSQL built-in type (by its fixed object id) and type modifier onto an ADO type
// code. Types without an ADO counterpart (arrays, enums, composite and range types, ...) map to
// adVariant (12) so that the column stays visible. Domains are resolved to their base type by
// the caller.
AdoTypeInfo PgTypeToAdo(unsigned typeOid, int typeModifier);

} // namespace skm
