#include "sqlitetestdatabase.h"

#include "schema/skmerror.h"

#include <sqlite3.h>

namespace skm::test {
namespace {

// Runs SQL on the database file, creating it when it is missing. `keepWal`: closes without the
// checkpoint that would move a WAL database's new content into the file.
void RunSqliteSql(const QString& path, const QString& sql, bool keepWal) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        throw SkmError(QStringLiteral("cannot open ") + path);
    }
    if (keepWal)
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    const QString message = error ? QString::fromUtf8(error) : QString();
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw SkmError(message);
}

} // namespace

SqliteTestDatabase::SqliteTestDatabase(const QString& sql)
    : m_path(m_dir.filePath(QStringLiteral("test.db"))) {
    RunSqliteSql(m_path, sql, false);
}

void SqliteTestDatabase::run(const QString& sql) const {
    RunSqliteSql(m_path, sql, false);
}

void WriteWithoutCheckpoint(const QString& path, const QString& sql) {
    RunSqliteSql(path, sql, true);
}

QString SqliteTestDatabase::connectionString() const {
    return QStringLiteral("Provider=SQLite;Data Source=") + m_path;
}

} // namespace skm::test
