#pragma once

#include <QString>
#include <QTemporaryDir>

namespace skm::test {

// A SQLite database file made from SQL text in its own temporary directory, removed with the
// object. Usage:
//   SqliteTestDatabase db("CREATE TABLE a (id INTEGER PRIMARY KEY);");
//   skm::Connection connection(db.connectionString());
class SqliteTestDatabase {
public:
    // Fails the running test (via an SkmError) when the SQL cannot be executed.
    explicit SqliteTestDatabase(const QString& sql);

    const QString& path() const { return m_path; }
    // "Provider=SQLite;Data Source=<path>"
    QString connectionString() const;
    // Runs more SQL on the file, as another program writing to it would.
    void run(const QString& sql) const;

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// Runs SQL on a WAL database and closes it the way a writer that stopped without a checkpoint
// leaves it: the new content stays in the -wal file beside the database.
void WriteWithoutCheckpoint(const QString& path, const QString& sql);

} // namespace skm::test
