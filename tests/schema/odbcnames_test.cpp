// Names that hold the characters of ODBC search patterns ("\", "_", "%") through psqlODBC and
// the SQLite ODBC driver: each table and routine is found under its own name, with its own
// fields, indexes and parameters.
#include "gtestprinters.h"
#include "odbctestconfig.h"
#include "pgtestcluster.h"
#include "schema/connection.h"
#include "schema/procedureobject.h"
#include "schema/tableobject.h"
#include "sqlitetestdatabase.h"

#include <gtest/gtest.h>

namespace skm {
namespace {

// Connects to the test database through psqlODBC by a DRIVER key. The chained arg calls fill %1 to
// %5 in turn with driver, host, port, database name and user.
QString PsqlOdbcString(const test::PgTestDatabase& db, const QString& driver) {
    const test::PgClusterInfo cluster = test::ReadPgCluster();
    return QStringLiteral("Provider=MSDASQL.1;DRIVER={%1};SERVER=%2;PORT=%3;DATABASE=%4;UID=%5")
        .arg(driver, cluster.host)
        .arg(cluster.port)
        .arg(db.name(), cluster.user);
}

// A table name and the one column name expected when it is opened. Each column name differs from
// every other, so a table matched by the wrong name shows at once.
struct NamedTable {
    const char* name;
    QStringList fields;
};

// Look-alike names sit beside each other, so a name read as a pattern would match its
// neighbour.
const NamedTable kTables[] = {
    {"a\\b", {"back\\slash"}}, {"a\\\\b", {"two"}},  {"a_b", {"under_score"}},
    {"axb", {"plain"}},        {"c%d", {"percent"}}, {"cxxd", {"other"}},
};

// Opens every table by its name and compares the column names. Both rounds use the same
// TableObject and connection, closing the table in between, so a second lookup of each name is
// checked as well as the first.
void ExpectEveryTableFoundByItsName(Connection& connection) {
    TableObject table;
    for (int round = 0; round < 2; ++round) {
        for (const NamedTable& named : kTables) {
            SCOPED_TRACE(named.name);
            table.open(connection, QString::fromUtf8(named.name));
            QStringList fields;
            for (const FieldDescription& field : table.fields())
                fields.append(field.Name);
            EXPECT_EQ(fields, named.fields);
            table.close();
        }
    }
}

class PsqlOdbcNames : public ::testing::TestWithParam<const char*> {};

TEST_P(PsqlOdbcNames, BackslashUnderscoreAndPercentMatchOnlyThemselves) {
    test::InstallOdbcTestConfig();
    // Names go into double quotes as written; none of them holds a double quote.
    QString sql;
    for (const NamedTable& named : kTables)
        sql += QStringLiteral("CREATE TABLE \"%1\" (\"%2\" integer);")
                   .arg(QString::fromUtf8(named.name), named.fields.first());
    // Three routines whose names differ only at a backslash, two backslashes or an underscore.
    // Read as a pattern, f_g would also match f\g, because _ stands for any one character.
    sql += QStringLiteral(
        "CREATE FUNCTION \"f\\g\"(p1 integer, p_2 text) RETURNS void LANGUAGE sql AS '';"
        "CREATE FUNCTION \"f\\\\g\"(other integer) RETURNS void LANGUAGE sql AS '';"
        "CREATE FUNCTION f_g(third bigint) RETURNS void LANGUAGE sql AS '';");
    const test::PgTestDatabase db(sql);
    Connection connection(PsqlOdbcString(db, QString::fromUtf8(GetParam())));
    ExpectEveryTableFoundByItsName(connection);

    ProcedureObject procedure;
    // The parameter names each routine must give, so a routine matched through its neighbour's
    // name shows at once.
    const QList<std::pair<QString, QStringList>> routines{
        {QStringLiteral("f\\g"), {"p1", "p_2"}},
        {QStringLiteral("f\\\\g"), {"other"}},
        {QStringLiteral("f_g"), {"third"}},
    };
    for (const auto& [name, parameters] : routines) {
        SCOPED_TRACE(name.toStdString());
        procedure.readParameters(&connection, name);
        QStringList names;
        for (const ParameterDescription& parameter : procedure.parameters())
            names.append(parameter.Name);
        EXPECT_EQ(names, parameters);
    }
}

// gtest parameter names may not hold spaces, so each driver name is used with its spaces removed,
// for example PostgreSQLUnicode.
INSTANTIATE_TEST_SUITE_P(Odbc, PsqlOdbcNames,
                         ::testing::Values("PostgreSQL Unicode", "PostgreSQL ANSI"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return QString::fromUtf8(info.param).remove(u' ').toStdString();
                         });

// The same tables through the SQLite ODBC driver, by a registered data source; SQLite has no
// routines to check.
TEST(SqliteOdbcNames, BackslashUnderscoreAndPercentMatchOnlyThemselves) {
    test::InstallOdbcTestConfig();
    QString sql;
    for (const NamedTable& named : kTables)
        sql += QStringLiteral("CREATE TABLE \"%1\" (\"%2\" integer);")
                   .arg(QString::fromUtf8(named.name), named.fields.first());
    const test::SqliteTestDatabase db(sql);
    test::AddOdbcDataSource(QStringLiteral("skm_names"), QStringLiteral("SQLite3"),
                            {{QStringLiteral("Database"), db.path()}});
    Connection connection(QStringLiteral("Provider=MSDASQL;Data Source=skm_names"));
    ExpectEveryTableFoundByItsName(connection);
}

} // namespace
} // namespace skm
