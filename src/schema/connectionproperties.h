#pragma once

#include <QString>
#include <QStringList>

namespace skm {

// The fields of the connection properties dialog for each provider, read from and written to a
// connection string. Entries the dialog has no field for are kept as they stand.
enum class ConnectionKind { SQLite, PostgreSQL, Odbc, Snapshot, Other };

struct ConnectionProperties {
    ConnectionKind kind = ConnectionKind::SQLite;
    QString provider; // as found in the string; a default name when the kind was changed
    // SQLite: the database file. PostgreSQL: host[:port]. ODBC: the DSN. Snapshot: the file.
    QString dataSource;
    QString port;
    QString database;
    QString user;
    QString password;
    // Entries without a field of their own, in order. For ODBC these go to the driver as they
    // stand (DRIVER={...};SERVER=...); for any other provider the whole string is kept here.
    QStringList otherEntries;
};

// The provider name written for a kind chosen in the dialog.
QString DefaultProviderName(ConnectionKind kind);
// The kind picked by the Provider entry (prefix compared after upper-casing a to z).
ConnectionKind ConnectionKindOf(const QString& provider);

ConnectionProperties ParseConnectionProperties(const QString& connectionString);

// Builds the string; fields left empty are not written. Fails with a German SkmError when a
// value holds ";", which would end its entry early.
QString BuildConnectionString(const ConnectionProperties& properties);

} // namespace skm
