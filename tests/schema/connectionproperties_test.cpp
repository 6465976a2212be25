/*
 * Tests parsing a connection string into ConnectionProperties and building a string back from
 * them. Known keys fill named fields, other entries are kept in order, and for each supported kind
 * the built string parses back to the same string. A value holding a semicolon is refused with an
 * SkmError that names the key but not the value.
 */
#include "schema/connectionproperties.h"
#include "schema/skmerror.h"

#include <gtest/gtest.h>

using namespace skm;

namespace {

// Fills only the kind and its default provider name; the cases below show these as SQLite,
// PostgreSQL and MSDASQL.
ConnectionProperties PropertiesOf(ConnectionKind kind) {
    ConnectionProperties properties;
    properties.kind = kind;
    properties.provider = DefaultProviderName(kind);
    return properties;
}

} // namespace

TEST(ConnectionProperties, ParsesEachProviderIntoItsFields) {
    // Only the first = splits key from value, so the password keeps ge=heim, and the unknown SSL
    // Mode entry is kept whole.
    const ConnectionProperties pg = ParseConnectionProperties(
        QStringLiteral("Provider=PostgreSQL.1;Data Source=db1:5433;Initial Catalog=lager;"
                       "User ID=ich;Password=ge=heim;SSL Mode=require"));
    EXPECT_EQ(pg.kind, ConnectionKind::PostgreSQL);
    EXPECT_EQ(pg.provider, QStringLiteral("PostgreSQL.1"));
    EXPECT_EQ(pg.dataSource, QStringLiteral("db1:5433"));
    EXPECT_EQ(pg.database, QStringLiteral("lager"));
    EXPECT_EQ(pg.user, QStringLiteral("ich"));
    EXPECT_EQ(pg.password, QStringLiteral("ge=heim"));
    EXPECT_EQ(pg.otherEntries, QStringList{QStringLiteral("SSL Mode=require")});

    // Lower-case keys are recognised, and ODBC keeps DRIVER and SERVER as other entries in their
    // order.
    const ConnectionProperties odbc = ParseConnectionProperties(
        QStringLiteral("provider=msdasql;DRIVER={PostgreSQL Unicode};SERVER=h;data source=Sales"));
    EXPECT_EQ(odbc.kind, ConnectionKind::Odbc);
    EXPECT_EQ(odbc.dataSource, QStringLiteral("Sales"));
    EXPECT_EQ(odbc.otherEntries, (QStringList{QStringLiteral("DRIVER={PostgreSQL Unicode}"),
                                              QStringLiteral("SERVER=h")}));

    // An empty string gives the SQLite kind with its default provider.
    const ConnectionProperties empty = ParseConnectionProperties(QString());
    EXPECT_EQ(empty.kind, ConnectionKind::SQLite);
    EXPECT_EQ(empty.provider, QStringLiteral("SQLite"));
    EXPECT_TRUE(empty.dataSource.isEmpty());

    // A provider outside the known kinds gives Other, and building from it returns the input
    // unchanged.
    const QString other = QStringLiteral("Provider=SQLOLEDB.1;Data Source=srv");
    const ConnectionProperties sqlServer = ParseConnectionProperties(other);
    EXPECT_EQ(sqlServer.kind, ConnectionKind::Other);
    EXPECT_EQ(BuildConnectionString(sqlServer), other);
}

TEST(ConnectionProperties, BuildsStringsThatParseBackToTheSameFields) {
    struct Case {
        ConnectionProperties properties;
        QString text;
    };
    ConnectionProperties sqlite = PropertiesOf(ConnectionKind::SQLite);
    sqlite.dataSource = QStringLiteral("/srv/lager db.sqlite");
    ConnectionProperties pg = PropertiesOf(ConnectionKind::PostgreSQL);
    pg.dataSource = QStringLiteral("127.0.0.1");
    pg.port = QStringLiteral("5433");
    pg.database = QStringLiteral("lager");
    pg.user = QStringLiteral("ich");
    pg.password = QStringLiteral("p w");
    ConnectionProperties odbc = PropertiesOf(ConnectionKind::Odbc);
    odbc.otherEntries =
        QStringList{QStringLiteral("DRIVER={SQLite3}"), QStringLiteral("DATABASE=/tmp/a.db")};
    // Keys come in a fixed order, values keep their blanks without quotes, and PostgreSQL writes
    // Port between Data Source and Initial Catalog.
    const Case cases[] = {
        {sqlite, QStringLiteral("Provider=SQLite;Data Source=/srv/lager db.sqlite")},
        {pg, QStringLiteral("Provider=PostgreSQL;Data Source=127.0.0.1;Port=5433;Initial "
                            "Catalog=lager;User ID=ich;Password=p w")},
        {odbc, QStringLiteral("Provider=MSDASQL;DRIVER={SQLite3};DATABASE=/tmp/a.db")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(BuildConnectionString(c.properties), c.text);
        // Parsing each expected string and building again must give the same text.
        EXPECT_EQ(BuildConnectionString(ParseConnectionProperties(c.text)), c.text);
    }
}

TEST(ConnectionProperties, ValueWithSemicolonIsRefused) {
    ConnectionProperties pg = PropertiesOf(ConnectionKind::PostgreSQL);
    pg.password = QStringLiteral("a;b");
    try {
        BuildConnectionString(pg);
        FAIL() << "no error";
    } catch (const SkmError& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("Der Wert für \"Password\" darf kein \";\" enthalten."));
        // The message names the key but must not contain the refused value.
        EXPECT_FALSE(error.message().contains(QStringLiteral("a;b")));
    }
}
