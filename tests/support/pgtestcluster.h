#pragma once

#include <QString>

// The throw-away PostgreSQL cluster of the tests.
//
// ctest starts it once through the fixture `pg_cluster` (pg_cluster.sh) and writes its
// connection data to a file in the build tree. A test folder that uses it links
// `skemora_test_support` and gives its tests the fixture:
//
//   gtest_discover_tests(my_tests PROPERTIES ENVIRONMENT "${SKEMORA_TEST_ENV}"
//                                            FIXTURES_REQUIRED pg_cluster)
//
//   skm::test::PgTestDatabase db("CREATE TABLE t (id integer PRIMARY KEY);");
//   skm::Connection connection(db.connectionString());
//
// Each PgTestDatabase is a fresh database of its own, dropped again with the object, so tests
// may run in parallel. Run a test program by hand with `ctest -R NAME`, or start the cluster
// with `tests/support/pg_cluster.sh start <build>/tests/pg_cluster.info` first.

namespace skm::test {

struct PgClusterInfo {
    QString host;
    int port = 0;
    QString user;
};

// Reads the file the fixture wrote; fails with an SkmError naming it when it is missing.
PgClusterInfo ReadPgCluster();

// "Provider=PostgreSQL;Data Source=host:port;Initial Catalog=database;User ID=user"
QString PgConnectionString(const QString& database);

// Runs SQL text on a database of the cluster as its superuser; fails with the server's message.
void RunPgSql(const QString& database, const QString& sql);

class PgTestDatabase {
public:
    // Creates the database and runs the SQL in it.
    explicit PgTestDatabase(const QString& sql = QString());
    ~PgTestDatabase();
    PgTestDatabase(const PgTestDatabase&) = delete;
    PgTestDatabase& operator=(const PgTestDatabase&) = delete;

    const QString& name() const { return m_name; }
    QString connectionString() const { return PgConnectionString(m_name); }
    void run(const QString& sql) const { RunPgSql(m_name, sql); }

private:
    QString m_name;
};

// Copies a database as a user restores a backup: pg_dump of the installed PostgreSQL writes
// `source` as SQL text, psql runs it in the empty `target`. Fails with the programs' messages.
void CopyPgDatabase(const PgTestDatabase& source, const PgTestDatabase& target);

} // namespace skm::test
