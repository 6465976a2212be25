#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;
class QLocalSocket;

namespace skm {

// The folder that holds the program's socket: $XDG_RUNTIME_DIR/skemora, else
// <temp>/skemora-<uid>. It is created with mode 0700; an existing one must be a real folder
// owned by the current user and closed to everybody else, otherwise SkmError is raised, so no
// other user can put a socket in our place or reach ours.
QString PrivateSocketFolder();
// The socket of the running program, named after its service and topic:
// <folder>/<service>.<topic in lower case>.
QString ShellSocketPath(const QString& service, const QString& topic);

// True when the process at the other end of the connected local socket runs as the same user
// (SO_PEERCRED).
bool PeerIsCurrentUser(qintptr socketDescriptor);

// The running program's end of the shell commands: it listens on a local socket and hands
// the execute text of every connection to onExecute. A connection sends UTF-8 text ended by a
// NUL byte and gets one ACK byte (0x06) back once the text has arrived; the text is then run
// from the event loop. Connections from other users are closed unread. User-interface thread.
class SingleInstanceServer : public QObject {
    Q_OBJECT

public:
    explicit SingleInstanceServer(QObject* parent = nullptr);
    ~SingleInstanceServer() override;

    std::function<void(const QString& text)> onExecute;

    // Listens at socketPath; a socket left over by a program that ended is replaced. False
    // when another program answers there already or the socket cannot be made. Two programs
    // starting in the same moment may both listen; the later one then receives the commands.
    bool Listen(const QString& socketPath);
    QString SocketPath() const;

private:
    void AcceptConnections();
    void ReadFrom(QLocalSocket* socket);

    QLocalServer* m_server = nullptr;
};

// Sends one execute text to the running program at socketPath. True when it acknowledged the
// text within timeoutMs; false when nobody listens there or no answer came.
bool SendShellExecute(const QString& socketPath, const QString& text, int timeoutMs);

} // namespace skm
