#pragma once

#include <QList>
#include <QString>

namespace skm {

struct OdbcDataSource {
    QString name;
    QString driver; // the driver description as the driver manager reports it
};

// The user and system data sources known to the ODBC driver manager (odbc.ini, also as named by
// ODBCINI/ODBCSYSINI), in the manager's order. Empty when the manager cannot be asked.
QList<OdbcDataSource> ListOdbcDataSources();

} // namespace skm
