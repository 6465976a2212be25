#pragma once

#include <QList>
#include <QString>
#include <utility>

// A temporary unixODBC configuration for the tests: odbcinst.ini names the installed psqlODBC
// and SQLite ODBC drivers ("PostgreSQL Unicode", "PostgreSQL ANSI", "SQLite3"), odbc.ini holds
// the data sources a test adds. ODBCSYSINI and ODBCINI point at them for the rest of the
// process; ctest runs every test case in a process of its own. Usage:
//
//   skm::test::InstallOdbcTestConfig();
//   skm::test::AddOdbcDataSource("skm_sqlite", "SQLite3", {{"Database", path}});
//   skm::Connection connection("Provider=MSDASQL;Data Source=skm_sqlite");

namespace skm::test {

// Writes the configuration once per process; later calls do nothing.
void InstallOdbcTestConfig();

// Adds (or replaces) a data source in odbc.ini.
void AddOdbcDataSource(const QString& name, const QString& driver,
                       const QList<std::pair<QString, QString>>& attributes);

} // namespace skm::test
