#include "schema/schemabackend.h"

#include "schema/connectionproperties.h"
#include "schema/connectionstring.h"
#include "schema/pgbackend.h"
#include "schema/skmerror.h"
#include "schema/sqlitebackend.h"

namespace skm {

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
    default:
        throw SkmError(
            QStringLiteral("Unbekannter Provider: %1").arg(provider.value_or(QString())));
    }
}

} // namespace skm
