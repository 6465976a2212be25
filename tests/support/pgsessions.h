#pragma once

#include <QString>

typedef struct pg_conn PGconn;

namespace skm::test {

// A TCP port on 127.0.0.1 whose connections the kernel accepts and nobody ever answers.
class BlackHoleServer {
public:
    BlackHoleServer();
    ~BlackHoleServer();
    BlackHoleServer(const BlackHoleServer&) = delete;
    BlackHoleServer& operator=(const BlackHoleServer&) = delete;
    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

// A superuser session of its own on a database of the test cluster, for what must happen during
// a run (a lock held, a session ended, a look at pg_stat_activity).
class AdminSession {
public:
    explicit AdminSession(const QString& database);
    ~AdminSession();
    AdminSession(const AdminSession&) = delete;
    AdminSession& operator=(const AdminSession&) = delete;

    // The first column of the first row, or an empty text.
    QString run(const char* sql);

private:
    PGconn* m_connection = nullptr;
};

} // namespace skm::test
