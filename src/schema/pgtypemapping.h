#pragma once

#include "schema/adotypeinfo.h"

namespace skm {

// Maps a PostgreSQL built-in type (by its fixed object id) and type modifier onto an ADO type
// code. Bit strings become byte strings (their size in bits), "char", name and oid character and
// integer types. Types without an ADO counterpart (arrays, enums, interval, network addresses,
// composite and range types, ...) map to adVariant (12) so that the column stays visible; such
// types are told apart by their names. Domains are resolved to their base type by the caller.
AdoTypeInfo PgTypeToAdo(unsigned typeOid, int typeModifier);

} // namespace skm
