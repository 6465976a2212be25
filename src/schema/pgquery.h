#pragma once

#include "schema/localpath.h"
#include "schema/pgquerywait.h"
#include "schema/skmerror.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <cstdlib>
#include <libpq-fe.h>
#include <vector>

namespace skm {

// Server texts may hold bytes in the database's own encoding (SQL_ASCII): kept, shown escaped.
inline QString ServerText(const char* text) {
    return DisplayText(LocalPathFromBytes(QByteArray(text)));
}

// One query with text parameters and text results; the result is freed with the object.
class PgQuery {
public:
    PgQuery(PGconn* connection, const QByteArray& sql, const QList<QByteArray>& parameters = {}) {
        if (!connection)
            throw ConnectionLostError(
                QStringLiteral("Die Verbindung zur Datenbank ist abgebrochen."));
        std::vector<const char*> values;
        for (const QByteArray& parameter : parameters)
            values.push_back(parameter.constData());
        m_result = ExecWithinLimits(connection, sql.constData(), static_cast<int>(values.size()),
                                    values.data());
        if (PQresultStatus(m_result) != PGRES_TUPLES_OK) {
            const QString message = ServerText(PQerrorMessage(connection)).trimmed();
            PQclear(m_result);
            if (PQstatus(connection) == CONNECTION_BAD)
                throw ConnectionLostError(message);
            throw SkmError(message);
        }
    }
    ~PgQuery() { PQclear(m_result); }
    PgQuery(const PgQuery&) = delete;
    PgQuery& operator=(const PgQuery&) = delete;

    int rows() const { return PQntuples(m_result); }
    // Names keep bytes that are no UTF-8 (a SQL_ASCII database), so that they can be sent back.
    QString text(int row, int column) const {
        return LocalPathFromBytes(
            QByteArrayView(PQgetvalue(m_result, row, column), PQgetlength(m_result, row, column)));
    }
    const char* raw(int row, int column) const { return PQgetvalue(m_result, row, column); }
    int integer(int row, int column) const { return std::atoi(raw(row, column)); }
    unsigned oid(int row, int column) const {
        return static_cast<unsigned>(std::strtoul(raw(row, column), nullptr, 10));
    }
    bool boolean(int row, int column) const { return raw(row, column)[0] == 't'; }
    bool isNull(int row, int column) const { return PQgetisnull(m_result, row, column) != 0; }

private:
    PGresult* m_result = nullptr;
};

// The row numbers of a result grouped by the relation whose oid `relationColumn` holds, each
// group in the order of the number in `orderColumn`. The rows may come in any order (a sort on
// the server of every column of a large catalogue spills to disk).
QHash<unsigned, std::vector<int>> RowsByRelation(const PgQuery& query, int relationColumn,
                                                 int orderColumn);

} // namespace skm
