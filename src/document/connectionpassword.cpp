/*
 * Adds a password to a connection string in the form its provider reads, and remembers passwords
 * for this run of the program. The provider is taken from the "Provider" value, trimmed and
 * upper-cased, so "msdasql.1" counts as MSDASQL. SessionPasswords keys its entries by the
 * connection string with its passwords removed.
 */
#include "document/connectionpassword.h"

#include "schema/connectionstring.h"
#include "schema/namematch.h"
#include "schema/skmerror.h"

namespace skm {

namespace {

QString Provider(const QString& connectionString) {
    return UpperAscii(
        ConnectionStringValueOrEmpty(connectionString, QStringLiteral("Provider")).trimmed());
}

} // namespace

QString WithConnectionPassword(const QString& connectionString, const QString& password) {
    // Old password entries are dropped first, so the result holds exactly one. A ";" is added only
    // when the base is non-empty and lacks one.
    QString base = RemoveConnectionPasswords(connectionString);
    if (!base.isEmpty() && !base.endsWith(u';'))
        base += u';';
    // Inside braces a "}" is doubled: the password a}b becomes PWD={a}}b}.
    if (Provider(connectionString).startsWith(u"MSDASQL"))
        return base + QStringLiteral("PWD={") +
               QString(password).replace(u'}', QStringLiteral("}}")) + u'}';
    // Other providers get the value unquoted, so a ";" would end it early.
    if (password.contains(u';'))
        throw SkmError(QStringLiteral("Ein Passwort mit \";\" kann für diese Verbindung nicht "
                                      "verwendet werden."));
    return base + QStringLiteral("Password=") + password;
}

bool MayNeedPassword(const QString& connectionString) {
    return !Provider(connectionString).startsWith(u"SQLITE");
}

bool IsPasswordFailure(const QString& message) {
    return message.contains(QStringLiteral("password"), Qt::CaseInsensitive) ||
           message.contains(QStringLiteral("passwort"), Qt::CaseInsensitive);
}

std::optional<QString> SessionPasswords::Find(const QString& connectionString) const {
    // Find and Remember both strip passwords, so the same string with or without a password entry
    // maps to the same key.
    const auto found = m_passwords.constFind(RemoveConnectionPasswords(connectionString));
    if (found == m_passwords.constEnd())
        return std::nullopt;
    return *found;
}

void SessionPasswords::Remember(const QString& connectionString, const QString& password) {
    m_passwords.insert(RemoveConnectionPasswords(connectionString), password);
}

} // namespace skm
