/*
 * Lists the data sources the ODBC driver manager knows by stepping SQLDataSources from the first
 * entry onward, in an ODBC 3 environment that a small holder frees however the function returns.
 * When no environment can be allocated, the list is empty.
 */
#include "schema/odbcdatasources.h"

#include <sql.h>
#include <sqlext.h>

namespace skm {

namespace {

// An ODBC environment handle freed on every way out.
class OdbcEnvironment {
public:
    OdbcEnvironment() {
        // A failed allocation leaves the null handle, which ListOdbcDataSources checks before
        // making any call.
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_handle)))
            m_handle = SQL_NULL_HENV;
        else
            SQLSetEnvAttr(m_handle, SQL_ATTR_ODBC_VERSION,
                          reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    }
    ~OdbcEnvironment() {
        if (m_handle != SQL_NULL_HENV)
            SQLFreeHandle(SQL_HANDLE_ENV, m_handle);
    }
    OdbcEnvironment(const OdbcEnvironment&) = delete;
    OdbcEnvironment& operator=(const OdbcEnvironment&) = delete;

    SQLHENV handle() const { return m_handle; }

private:
    SQLHENV m_handle = SQL_NULL_HENV;
};

} // namespace

QList<OdbcDataSource> ListOdbcDataSources() {
    QList<OdbcDataSource> sources;
    OdbcEnvironment environment;
    if (environment.handle() == SQL_NULL_HENV)
        return sources;
    SQLCHAR name[SQL_MAX_DSN_LENGTH + 1];
    SQLCHAR driver[512];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT driverLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    // The loop stops at the first result that is not a success, SQL_NO_DATA after the last source
    // included; each name and driver is read as UTF-8.
    while (SQL_SUCCEEDED(SQLDataSources(environment.handle(), direction, name, sizeof name,
                                        &nameLength, driver, sizeof driver, &driverLength))) {
        sources.append({QString::fromUtf8(reinterpret_cast<const char*>(name)),
                        QString::fromUtf8(reinterpret_cast<const char*>(driver))});
        direction = SQL_FETCH_NEXT;
    }
    return sources;
}

} // namespace skm
