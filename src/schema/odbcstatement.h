/*
 * Wraps an ODBC statement handle so that its calls throw exceptions carrying the driver's
 * diagnostic messages, and converts between QString and the driver manager's UTF-16 strings. A
 * failed call goes through check, which gathers the diagnostic records into one message and throws
 * ConnectionLostError when a SQLSTATE of class 08 is among them, SkmError otherwise. Rows are
 * walked with fetch, and each column of the current row is then read with text or integer.
 */
#pragma once

#include "schema/skmerror.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <iterator>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

namespace skm {

// Wide and FromWide reinterpret QString's UTF-16 storage in place, which holds only when SQLWCHAR
// has the size of char16_t; the build stops otherwise.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager must use UTF-16");

inline SQLWCHAR* Wide(const QString& text) {
    // The pointer points into text's own buffer, so it is valid only while text lives unchanged;
    // const is cast away because the ODBC W functions take non-const pointers.
    return const_cast<SQLWCHAR*>(reinterpret_cast<const SQLWCHAR*>(text.utf16()));
}

inline SQLSMALLINT WideLength(const QString& text) {
    // Counts UTF-16 code units, not characters: a surrogate pair counts as two.
    return static_cast<SQLSMALLINT>(text.size());
}

inline QString FromWide(const SQLWCHAR* text, qsizetype length) {
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), length);
}

// The driver's own messages for a failed call, one per line.
inline QString DiagnosticMessage(SQLSMALLINT handleType, SQLHANDLE handle, SQLRETURN rc) {
    QStringList messages;
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER nativeError = 0;
        SQLWCHAR text[1024] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN diag =
            SQLGetDiagRecW(handleType, handle, record, state, &nativeError, text, 1024, &length);
        // Record numbers start at 1, and the first failing record number, normally SQL_NO_DATA
        // after the last one, ends the loop.
        if (!SQL_SUCCEEDED(diag))
            break;
        // length reports the full message size even when the text was cut, so the copy is capped
        // at 1023 units, the buffer less its terminating null.
        messages.append(FromWide(text, std::min<qsizetype>(length, 1023)).trimmed());
    }
    if (messages.isEmpty())
        return QStringLiteral("ODBC-Fehler (Rückgabewert %1)").arg(rc);
    return messages.join(u'\n');
}

// True when a diagnostic record of the handle has a SQLSTATE of class 08: the connection to
// the server broke (08S01 communication link failure, 08003 connection not open).
inline bool ConnectionBroke(SQLSMALLINT handleType, SQLHANDLE handle) {
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER nativeError = 0;
        SQLSMALLINT length = 0;
        // Only the SQLSTATE is needed, so no message buffer is passed; state holds five characters
        // and the terminator.
        if (!SQL_SUCCEEDED(SQLGetDiagRecW(handleType, handle, record, state, &nativeError, nullptr,
                                          0, &length)))
            return false;
        if (state[0] == u'0' && state[1] == u'8')
            return true;
    }
}

// One statement handle; its calls fail with the driver's messages.
class OdbcStatement {
public:
    explicit OdbcStatement(SQLHDBC connection) {
        const SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, connection, &m_statement);
        if (!SQL_SUCCEEDED(rc))
            throw SkmError(DiagnosticMessage(SQL_HANDLE_DBC, connection, rc));
    }
    ~OdbcStatement() { SQLFreeHandle(SQL_HANDLE_STMT, m_statement); }
    // Copying is deleted so that each handle is freed by exactly one destructor.
    OdbcStatement(const OdbcStatement&) = delete;
    OdbcStatement& operator=(const OdbcStatement&) = delete;

    SQLHSTMT handle() const { return m_statement; }
    void check(SQLRETURN rc) const {
        // SQL_SUCCESS_WITH_INFO passes as success, and SQL_NO_DATA is no error here, so fetch and
        // data can test for it themselves.
        if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA)
            return;
        const QString message = DiagnosticMessage(SQL_HANDLE_STMT, m_statement, rc);
        // The same diagnostic records are read a second time to pick the exception type.
        if (ConnectionBroke(SQL_HANDLE_STMT, m_statement))
            throw ConnectionLostError(message);
        throw SkmError(message);
    }
    bool fetch() const {
        const SQLRETURN rc = SQLFetch(m_statement);
        if (rc == SQL_NO_DATA)
            return false;
        check(rc);
        return true;
    }
    // The column's text; the empty text for NULL. Drivers that cannot hand a column out as
    // UTF-16 (the ANSI builds for some types) are asked for bytes, read as UTF-8.
    QString text(SQLUSMALLINT column) const {
        try {
            // Any SkmError from the wide read, whatever its cause, leads to a byte read of the
            // same column.
            return data<SQLWCHAR>(column, SQL_C_WCHAR);
        } catch (const SkmError&) {
            return data<char>(column, SQL_C_CHAR);
        }
    }
    // The column as a number; `fallback` for NULL.
    long integer(SQLUSMALLINT column, long fallback = 0) const {
        SQLINTEGER value = 0;
        SQLLEN indicator = 0;
        check(SQLGetData(m_statement, column, SQL_C_SLONG, &value, sizeof(value), &indicator));
        // A 32-bit SQL_C_SLONG widened to long; for NULL, integer(3, -1) returns -1.
        return indicator == SQL_NULL_DATA ? fallback : value;
    }

private:
    // Reads the column in pieces: while the driver reports truncation, SQLGetData is called again
    // and returns the next part.
    template <typename Unit> QString data(SQLUSMALLINT column, SQLSMALLINT targetType) const {
        QString result;
        Unit buffer[512];
        // One unit stays free for the terminating null the driver writes, so a piece holds at most
        // 511 units.
        constexpr qsizetype kCapacity = std::size(buffer) - 1;
        for (;;) {
            SQLLEN indicator = 0;
            const SQLRETURN rc =
                SQLGetData(m_statement, column, targetType, buffer, sizeof(buffer), &indicator);
            // NULL or an exhausted column ends the read with what was gathered, which is the empty
            // text for NULL.
            if (rc == SQL_NO_DATA || indicator == SQL_NULL_DATA)
                break;
            check(rc);
            // indicator is the remaining length in bytes: 2000 bytes for SQLWCHAR gives 1000
            // units, more than 511, so 511 are taken and another round follows. SQL_NO_TOTAL is
            // taken as a full buffer.
            const qsizetype units = indicator == SQL_NO_TOTAL
                                        ? kCapacity
                                        : indicator / static_cast<SQLLEN>(sizeof(Unit));
            const bool truncated = rc == SQL_SUCCESS_WITH_INFO && units > kCapacity;
            const qsizetype length = std::min(units, kCapacity);
            if constexpr (sizeof(Unit) == 1)
                result += QString::fromUtf8(buffer, length);
            else
                result += FromWide(buffer, length);
            if (!truncated)
                break;
        }
        return result;
    }

    // Stays SQL_NULL_HSTMT only if allocation fails, and then the constructor throws.
    SQLHSTMT m_statement = SQL_NULL_HSTMT;
};

} // namespace skm
