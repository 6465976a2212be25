#include "schema/connectiondescription.h"

#include "schema/connectionstring.h"
#include "schema/datalink.h"
#include "schema/localpath.h"
#include "schema/namematch.h"
#include "schema/skmerror.h"

#include <array>

namespace skm {

namespace {

struct ConnectionEntries {
    QString provider;
    QString dataSource;
    QString catalogue;
};

ConnectionEntries ReadEntries(const QString& connectionString) {
    return {ConnectionStringValueOrEmpty(connectionString, QStringLiteral("PROVIDER")),
            ConnectionStringValueOrEmpty(connectionString, QStringLiteral("DATA SOURCE")),
            ConnectionStringValueOrEmpty(connectionString, QStringLiteral("INITIAL CATALOG"))};
}

QString ServerAndDatabase(const ConnectionEntries& entries) {
    return QStringLiteral("Server: ") + UpperAscii(entries.dataSource) + QStringLiteral("\r\n") +
           QStringLiteral("Datenbank: ") + UpperAscii(entries.catalogue);
}

QString DataSourceOnly(const ConnectionEntries& entries) {
    return UpperAscii(entries.dataSource);
}

// The providers this program adds name case-sensitive things: Linux file paths (SQLite
// databases, snapshot files) and PostgreSQL servers and databases. Their texts keep the letter
// case.
QString ServerAndDatabaseAsWritten(const ConnectionEntries& entries) {
    return QStringLiteral("Server: ") + entries.dataSource + QStringLiteral("\r\n") +
           QStringLiteral("Datenbank: ") + entries.catalogue;
}

QString DataSourceAsWritten(const ConnectionEntries& entries) {
    return entries.dataSource;
}

// One row per known provider: the provider's prefix (upper case), the name in the type text,
// the info caption and how the info text is made. A snapshot's type text is its name alone.
struct ProviderRow {
    const char16_t* prefix;
    const char16_t* typeName;
    const char16_t* infoCaption;
    QString (*infoText)(const ConnectionEntries&);
    bool withProvider = true;
};

const std::array<ProviderRow, 6> kProviderRows{{
    {u"SQLOLEDB", u"SQL-Server", u"Datenbankinfo:", ServerAndDatabase},
    {u"MICROSOFT.JET.OLEDB", u"Microsoft Jet", u"Datenbank:", DataSourceOnly},
    {u"MSDASQL", u"ODBC", u"DSN:", DataSourceOnly},
    {u"SQLITE", u"SQLite", u"Datenbank:", DataSourceAsWritten},
    {u"POSTGRESQL", u"PostgreSQL", u"Datenbankinfo:", ServerAndDatabaseAsWritten},
    {u"SNAPSHOT", u"Snapshot", u"Datei:", DataSourceAsWritten, false},
}};

} // namespace

ConnectionDescription DescribeConnection(const QString& connectionString) {
    const ConnectionEntries entries = ReadEntries(connectionString);
    const QString upperProvider = UpperAscii(entries.provider);
    for (const ProviderRow& row : kProviderRows) {
        if (!upperProvider.startsWith(QString::fromUtf16(row.prefix)))
            continue;
        // A file name that is no UTF-8 carries its bytes; they are shown escaped.
        const QString typeName = QString::fromUtf16(row.typeName);
        return {DisplayText(row.withProvider
                                ? typeName + QStringLiteral(" (") + entries.provider + u')'
                                : typeName),
                QString::fromUtf16(row.infoCaption), DisplayText(row.infoText(entries))};
    }
    return {};
}

ConnectionDescription DescribeConnectionExpanded(const QString& connectionString) {
    if (!ConnectionStringValue(connectionString, QStringLiteral("FILE NAME")))
        return DescribeConnection(connectionString);
    try {
        return DescribeConnection(ResolveConnectionString(connectionString));
    } catch (const SkmError&) {
        // An unreadable data-link file is reported when the connection is opened.
        return DescribeConnection(connectionString);
    }
}

QString ConnectionTitle(const ConnectionDescription& description) {
    QString info = description.infoText;
    info.replace(QStringLiteral("\r\n"), QStringLiteral("-"));
    return description.typeText + QStringLiteral("; ") + description.infoCaption + info;
}

QString ConnectionTitle(const QString& connectionString) {
    return ConnectionTitle(DescribeConnection(connectionString));
}

} // namespace skm
