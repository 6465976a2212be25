/*
 * Translates an ODBC SQL data type code into the ADO type number the header describes. Synonymous
 * ODBC codes share one result, and any unlisted code, such as the interval types, yields 0.
 */
#include "schema/odbctypemapping.h"

#include <sql.h>
#include <sqlext.h>

namespace skm {

int OdbcSqlTypeToAdo(int sqlType) {
    switch (sqlType) {
    case SQL_CHAR:
        return 129;
    case SQL_VARCHAR:
        return 200;
    case SQL_LONGVARCHAR:
        return 201;
    case SQL_WCHAR:
        return 130;
    case SQL_WVARCHAR:
        return 202;
    case SQL_WLONGVARCHAR:
        return 203;
    // DECIMAL and NUMERIC share one ADO code, as FLOAT and DOUBLE do below.
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        return 131;
    case SQL_INTEGER:
        return 3;
    case SQL_SMALLINT:
        return 2;
    case SQL_TINYINT:
        return 16;
    case SQL_BIGINT:
        return 20;
    case SQL_REAL:
        return 4;
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return 5;
    case SQL_BIT:
        return 11;
    case SQL_TYPE_DATE:
    // The ODBC 2 codes SQL_DATE, SQL_TIME and SQL_TIMESTAMP map like their SQL_TYPE_ counterparts,
    // so drivers of either generation give the same code.
    case SQL_DATE:
        return 133;
    case SQL_TYPE_TIME:
    case SQL_TIME:
        return 134;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        return 135;
    case SQL_BINARY:
        return 128;
    case SQL_VARBINARY:
        return 204;
    case SQL_LONGVARBINARY:
        return 205;
    case SQL_GUID:
        return 72;
    default:
        return 0;
    }
}

} // namespace skm
