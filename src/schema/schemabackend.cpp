/*
 * Chooses the SchemaBackend for a connection string from its Provider entry. No entry means the
 * embedded SQLite backend, and known kinds map to their own backends. The two classic OLE DB
 * providers are rewritten into ODBC connection strings for FreeTDS or MDBTools. Anything else
 * fails with the provider's name in the message.
 */
#include "schema/schemabackend.h"

#include "schema/connectionproperties.h"
#include "schema/connectionstring.h"
#include "schema/namematch.h"
#include "schema/odbcbackend.h"
#include "schema/pgbackend.h"
#include "schema/skmerror.h"
#include "schema/snapshotbackend.h"
#include "schema/sqlitebackend.h"

namespace skm {
namespace {

QString Value(const QString& connectionString, const char* key) {
    return ConnectionStringValueOrEmpty(connectionString, QString::fromLatin1(key));
}

// The two classic OLE DB providers are reached through the ODBC drivers that read the same
// databases here.
std::unique_ptr<SchemaBackend> ClassicProviderBackend(const QString& provider,
                                                      const QString& connectionString) {
    // Prefix tests, so a suffixed provider name such as "SQLOLEDB.1" also matches.
    const QString upper = UpperAscii(provider);
    if (upper.startsWith(u"SQLOLEDB")) {
        // SERVER is always written, and is empty when Data Source is missing. The other three
        // entries are added only when set; for example, Initial Catalog=shop becomes
        // DATABASE=shop.
        QStringList entries{QStringLiteral("DRIVER={FreeTDS}"),
                            u"SERVER=" + Value(connectionString, "DATA SOURCE")};
        for (const auto& [oleDbKey, odbcKey] :
             {std::pair{"INITIAL CATALOG", "DATABASE"}, std::pair{"USER ID", "UID"},
              std::pair{"PASSWORD", "PWD"}}) {
            const QString value = Value(connectionString, oleDbKey);
            if (!value.isEmpty())
                entries.append(QString::fromLatin1(odbcKey) + u'=' + value);
        }
        return std::make_unique<OdbcBackend>(entries.join(u';'), QStringLiteral("FreeTDS"));
    }
    if (upper.startsWith(u"MICROSOFT.JET.OLEDB"))
        return std::make_unique<OdbcBackend>(u"DRIVER={MDBTools};DBQ=" +
                                                 Value(connectionString, "DATA SOURCE"),
                                             QStringLiteral("MDBTools"));
    // Null tells the caller that the provider is neither of the two.
    return nullptr;
}

} // namespace

std::unique_ptr<SchemaBackend> CreateSchemaBackend(const QString& connectionString) {
    const std::optional<QString> provider =
        ConnectionStringValue(connectionString, QStringLiteral("PROVIDER"));
    // Without a provider entry the embedded database is meant.
    const ConnectionKind kind = provider ? ConnectionKindOf(*provider) : ConnectionKind::SQLite;
    switch (kind) {
    case ConnectionKind::SQLite:
        return std::make_unique<SqliteBackend>(connectionString);
    case ConnectionKind::PostgreSQL:
        return std::make_unique<PgBackend>(connectionString);
    case ConnectionKind::Odbc:
        return std::make_unique<OdbcBackend>(connectionString);
    case ConnectionKind::Snapshot:
        return std::make_unique<SnapshotBackend>(connectionString);
    // Reached only with a provider entry, since a missing one already chose SQLite, so
    // dereferencing provider here is defined.
    default:
        if (auto backend = ClassicProviderBackend(*provider, connectionString))
            return backend;
        throw SkmError(
            QStringLiteral("Unbekannter Provider: %1").arg(provider.value_or(QString())));
    }
}

} // namespace skm
