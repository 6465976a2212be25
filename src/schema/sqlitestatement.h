/*
 * Wraps the SQLite C API for the schema queries. A statement is prepared on construction and
 * finalized on destruction, so a SkmError thrown by prepare or step leaves no statement behind.
 * Callers bind, then call step until it returns false, reading columns by index while a row is
 * current.
 */
#pragma once

#include "schema/skmerror.h"

#include <QString>
#include <sqlite3.h>
#include <string_view>

namespace skm {

inline QString SqliteMessage(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// One prepared statement, finalized when it goes out of scope.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const char* sql) : m_db(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK)
            throw SkmError(SqliteMessage(db));
    }
    ~SqliteStatement() { sqlite3_finalize(m_statement); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    void bind(int index, const QString& value) {
        const QByteArray utf8 = value.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once, which is needed because `utf8` is
        // destroyed when bind returns.
        sqlite3_bind_text(m_statement, index, utf8.constData(), static_cast<int>(utf8.size()),
                          SQLITE_TRANSIENT);
    }
    bool step() {
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            throw SkmError(SqliteMessage(m_db));
        return false;
    }
    QString text(int column) const {
        // A NULL column gives a null pointer and zero bytes, read here as an empty string; isNull
        // tells NULL from ''.
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return QString::fromUtf8(data, sqlite3_column_bytes(m_statement, column));
    }
    // The column's UTF-8 bytes, valid until the next step.
    std::string_view utf8(int column) const {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return data ? std::string_view(
                          data, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)))
                    : std::string_view();
    }
    int integer(int column) const { return sqlite3_column_int(m_statement, column); }
    bool isNull(int column) const {
        return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
};

} // namespace skm
