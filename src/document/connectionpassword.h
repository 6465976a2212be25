#pragma once

#include <QHash>
#include <QString>
#include <optional>

namespace skm {

// Passwords are never stored in documents or settings. A connection from a document that
// needs one gets it from the user (desktop program) or the environment (skemora-cli), and the
// running program keeps it in memory until it ends.

// The connection string with the password added: "PWD={...}" for an ODBC data source (the
// driver reads braces), "Password=..." otherwise. Throws SkmError when the password holds a
// ";" that the provider cannot carry.
QString WithConnectionPassword(const QString& connectionString, const QString& password);

// True for a provider that may ask for a password (everything but SQLite files).
bool MayNeedPassword(const QString& connectionString);

// True when an opening failure's message says that a password is missing or wrong (libpq and
// ODBC drivers, English or German).
bool IsPasswordFailure(const QString& message);

// Passwords the user gave in this run of the program, by the connection string without its
// password. Not thread-safe; user-interface thread.
class SessionPasswords {
public:
    std::optional<QString> Find(const QString& connectionString) const;
    void Remember(const QString& connectionString, const QString& password);

private:
    QHash<QString, QString> m_passwords;
};

} // namespace skm
