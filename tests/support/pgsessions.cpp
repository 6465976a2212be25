/*
 * Helpers for PostgreSQL tests: a loopback listening socket that never answers, and a libpq
 * superuser session on a test-cluster database built from ReadPgCluster.
 */
#include "pgsessions.h"

#include "pgtestcluster.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace skm::test {

BlackHoleServer::BlackHoleServer() {
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zero-initialized port makes bind pick a free port, and getsockname reads it back. If any
    // step fails, m_port stays 0.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Connections complete in the kernel's listen backlog of 16 without ever being accepted, so a
    // client waits on an open connection that never replies.
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(m_fd, 16) == 0 &&
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        m_port = ntohs(address.sin_port);
}

BlackHoleServer::~BlackHoleServer() {
    ::close(m_fd);
}

AdminSession::AdminSession(const QString& database) {
    const PgClusterInfo cluster = ReadPgCluster();
    // The two-argument arg fills %3 and %4 in one call.
    const QByteArray info = QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
                                .arg(cluster.host)
                                .arg(cluster.port)
                                .arg(cluster.user, database)
                                .toUtf8();
    m_connection = PQconnectdb(info.constData());
    // EXPECT rather than ASSERT lets a failed connection still finish construction; the
    // destructor's PQfinish then frees it.
    EXPECT_EQ(PQstatus(m_connection), CONNECTION_OK) << PQerrorMessage(m_connection);
}

AdminSession::~AdminSession() {
    PQfinish(m_connection);
}

// A failed status is reported but still returns, giving an empty text. Commands without rows also
// give an empty text.
QString AdminSession::run(const char* sql) {
    PGresult* result = PQexec(m_connection, sql);
    const ExecStatusType status = PQresultStatus(result);
    EXPECT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        << sql << ": " << PQresultErrorMessage(result);
    const QString value = status == PGRES_TUPLES_OK && PQntuples(result) > 0
                              ? QString::fromUtf8(PQgetvalue(result, 0, 0))
                              : QString();
    // The value has already been copied into a QString, so the result can be freed here.
    PQclear(result);
    return value;
}

} // namespace skm::test
