#pragma once

namespace skm {

// Maps an ODBC SQL data type onto an ADO type code the way the OLE DB-over-ODBC bridge does;
// 0 (adEmpty) for a type it has no code for.
int OdbcSqlTypeToAdo(int sqlType);

} // namespace skm
