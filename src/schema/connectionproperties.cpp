/*
 * Converts between a connection string and the dialog's fields. ParseConnectionProperties picks
 * the kind from the Provider entry and fills the fields named in that kind's key table, keeping
 * other entries in order. BuildConnectionString writes Provider, then the filled fields in table
 * order, then the kept entries, joined by ";". Unknown providers keep the whole string as a single
 * entry and get it back unchanged.
 */
#include "schema/connectionproperties.h"

#include "schema/connectionstring.h"
#include "schema/namematch.h"
#include "schema/skmerror.h"

#include <array>
#include <utility>

namespace skm {

namespace {

// Keys with a field of their own, per kind, in the order they are written.
struct FieldKey {
    const char16_t* key;
    // A pointer to member, so one loop can read or write whichever field the key names.
    QString ConnectionProperties::*field;
};

const std::array<FieldKey, 1> kSQLiteKeys{{{u"Data Source", &ConnectionProperties::dataSource}}};
const std::array<FieldKey, 5> kPostgreSQLKeys{{
    {u"Data Source", &ConnectionProperties::dataSource},
    {u"Port", &ConnectionProperties::port},
    {u"Initial Catalog", &ConnectionProperties::database},
    {u"User ID", &ConnectionProperties::user},
    {u"Password", &ConnectionProperties::password},
}};
const std::array<FieldKey, 1> kOdbcKeys{{{u"Data Source", &ConnectionProperties::dataSource}}};
const std::array<FieldKey, 1> kSnapshotKeys{{{u"Data Source", &ConnectionProperties::dataSource}}};

template <std::size_t N>
void ReadFields(const std::array<FieldKey, N>& keys, const QString& text,
                ConnectionProperties& properties) {
    // The Provider entry is skipped because it was read separately. Empty entries, such as one
    // after a trailing ";", are dropped. Keys match without regard to case, and a key that occurs
    // twice leaves its later value.
    for (const QString& entry : SplitConnectionString(text)) {
        if (entry.isEmpty() || EntryHasKey(entry, QStringLiteral("PROVIDER")))
            continue;
        bool known = false;
        for (const FieldKey& key : keys) {
            const QString name = QString::fromUtf16(key.key);
            if (EntryHasKey(entry, name)) {
                // The value starts after the key and its "=", so "port=5432" gives "5432" for the
                // key "Port".
                properties.*key.field = entry.mid(name.size() + 1);
                known = true;
            }
        }
        if (!known)
            properties.otherEntries.append(entry);
    }
}

template <std::size_t N>
QStringList WriteFields(const std::array<FieldKey, N>& keys,
                        const ConnectionProperties& properties) {
    // Provider always comes first, even when it is empty, which gives "Provider=" alone.
    QStringList entries{QStringLiteral("Provider=") + properties.provider};
    for (const FieldKey& key : keys) {
        const QString& value = properties.*key.field;
        if (value.contains(u';'))
            throw SkmError(QStringLiteral("Der Wert für \"%1\" darf kein \";\" enthalten.")
                               .arg(QString::fromUtf16(key.key)));
        // Empty fields are left out, so a parsed "Port=" entry is not written back.
        if (!value.isEmpty())
            entries.append(QString::fromUtf16(key.key) + u'=' + value);
    }
    for (const QString& entry : properties.otherEntries)
        if (!entry.isEmpty())
            entries.append(entry);
    return entries;
}

} // namespace

QString DefaultProviderName(ConnectionKind kind) {
    switch (kind) {
    case ConnectionKind::SQLite:
        return QStringLiteral("SQLite");
    case ConnectionKind::PostgreSQL:
        return QStringLiteral("PostgreSQL");
    case ConnectionKind::Odbc:
        return QStringLiteral("MSDASQL");
    case ConnectionKind::Snapshot:
        return QStringLiteral("Snapshot");
    case ConnectionKind::Other:
        break;
    }
    // Other has no provider name of its own, so it gets the empty text.
    return QString();
}

ConnectionKind ConnectionKindOf(const QString& provider) {
    const QString upper = UpperAscii(provider);
    // These are prefix tests, so a provider such as "SQLite3" also counts as SQLite, and anything
    // unmatched is Other.
    if (upper.startsWith(u"SQLITE"))
        return ConnectionKind::SQLite;
    if (upper.startsWith(u"POSTGRESQL"))
        return ConnectionKind::PostgreSQL;
    if (upper.startsWith(u"MSDASQL"))
        return ConnectionKind::Odbc;
    if (upper.startsWith(u"SNAPSHOT"))
        return ConnectionKind::Snapshot;
    return ConnectionKind::Other;
}

ConnectionProperties ParseConnectionProperties(const QString& connectionString) {
    ConnectionProperties properties;
    const std::optional<QString> provider =
        ConnectionStringValue(connectionString, QStringLiteral("PROVIDER"));
    // Without a Provider entry the string is read as SQLite with the provider name "SQLite". For
    // example, "Data Source=a.db" parses to dataSource "a.db" and is built back as
    // "Provider=SQLite;Data Source=a.db".
    properties.kind = provider ? ConnectionKindOf(*provider) : ConnectionKind::SQLite;
    properties.provider = provider.value_or(DefaultProviderName(properties.kind));
    switch (properties.kind) {
    case ConnectionKind::SQLite:
        ReadFields(kSQLiteKeys, connectionString, properties);
        break;
    case ConnectionKind::PostgreSQL:
        ReadFields(kPostgreSQLKeys, connectionString, properties);
        break;
    case ConnectionKind::Odbc:
        ReadFields(kOdbcKeys, connectionString, properties);
        break;
    case ConnectionKind::Snapshot:
        ReadFields(kSnapshotKeys, connectionString, properties);
        break;
    case ConnectionKind::Other:
        // The whole string is kept as one entry, so BuildConnectionString returns it as it stood.
        properties.otherEntries = QStringList{connectionString};
        break;
    }
    return properties;
}

QString BuildConnectionString(const ConnectionProperties& properties) {
    switch (properties.kind) {
    case ConnectionKind::SQLite:
        return WriteFields(kSQLiteKeys, properties).join(u';');
    case ConnectionKind::PostgreSQL:
        return WriteFields(kPostgreSQLKeys, properties).join(u';');
    case ConnectionKind::Odbc:
        return WriteFields(kOdbcKeys, properties).join(u';');
    case ConnectionKind::Snapshot:
        return WriteFields(kSnapshotKeys, properties).join(u';');
    case ConnectionKind::Other:
        break;
    }
    // Other joins its entries unchanged; with a single kept entry the original string comes back
    // exactly.
    return properties.otherEntries.join(u';');
}

} // namespace skm
