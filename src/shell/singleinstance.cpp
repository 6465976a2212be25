/*
 * Provides the local-socket channel between two starts of the program. A private per-user folder
 * holds the socket. SingleInstanceServer accepts only same-user connections, collects
 * NUL-terminated UTF-8 text, answers one byte and later hands the text to onExecute on the event
 * loop. SendShellExecute is the sending side of that exchange. onExecute is read when a text
 * arrives, so it may be assigned after Listen.
 */
#include "shell/singleinstance.h"

#include "schema/skmerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace skm {

namespace {

constexpr char Acknowledge = '\x06';
// This caps the bytes held while no NUL has come. The check runs after appending, so the buffer
// can pass 1 MiB by one read's worth before the abort.
constexpr qsizetype MaxExecuteBytes = 1024 * 1024;
// The single shot is not restarted by incoming data: any connection still open 10 s after
// acceptance is aborted, whether it is idle or not.
constexpr int IdleConnectionMs = 10000;
constexpr int ProbeTimeoutMs = 1000;

void EnsurePrivateFolder(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    // EEXIST is tolerated so that an existing folder is checked below instead of failing here.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        throw SkmError(QStringLiteral("Der Ordner \"%1\" lässt sich nicht anlegen.").arg(folder));
    }
    struct stat info {};
    // lstat does not follow links, so a symlink fails S_ISDIR. The 077 mask rejects any group or
    // other bit: 0750 fails, while the 0700 made above passes, since a umask can only remove bits.
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid() || (info.st_mode & 077) != 0) {
        throw SkmError(QStringLiteral("Der Ordner \"%1\" gehört nicht dem angemeldeten Benutzer "
                                      "oder ist für andere Benutzer zugänglich.")
                           .arg(folder));
    }
}

// Any connection within 1 s counts as a live program. The probe closes when it leaves scope, and
// the server side drops it unread.
bool SomebodyListens(const QString& socketPath) {
    QLocalSocket probe;
    probe.connectToServer(socketPath);
    return probe.waitForConnected(ProbeTimeoutMs);
}

} // namespace

QString PrivateSocketFolder() {
    // An empty or relative XDG_RUNTIME_DIR falls back to the temp folder, and the uid suffix keeps
    // users of a shared temp folder apart.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString folder =
        QDir::isAbsolutePath(runtime)
            ? QString(runtime + QStringLiteral("/skemora"))
            : QString(QDir::tempPath() + QStringLiteral("/skemora-") + QString::number(::getuid()));
    EnsurePrivateFolder(folder);
    return folder;
}

QString ShellSocketPath(const QString& service, const QString& topic) {
    // Each call checks the folder again, so it may raise SkmError. For a topic
    // "ShellCommandInterface" the name ends in ".shellcommandinterface".
    return PrivateSocketFolder() + QLatin1Char('/') + service + QLatin1Char('.') + topic.toLower();
}

bool PeerIsCurrentUser(qintptr socketDescriptor) {
    struct ucred credentials {};
    socklen_t size = sizeof(credentials);
    // If the credentials cannot be read, the peer counts as another user.
    if (::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials,
                     &size) != 0) {
        return false;
    }
    return credentials.uid == ::getuid();
}

SingleInstanceServer::SingleInstanceServer(QObject* parent)
    : QObject(parent), m_server(new QLocalServer(this)) {
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstanceServer::AcceptConnections);
}

SingleInstanceServer::~SingleInstanceServer() {
    // Closing stops listening and releases the socket name. m_server itself is a child and is
    // deleted with this object.
    m_server->close();
}

bool SingleInstanceServer::Listen(const QString& socketPath) {
    // Qt puts a new socket in place by renaming, which would silently take the place of a
    // running program's socket: a socket there is replaced only when nobody answers on it.
    const QFileInfo existing(socketPath);
    // isSymLink also catches a dangling link, for which exists() is false.
    if (existing.exists() || existing.isSymLink()) {
        if (SomebodyListens(socketPath)) {
            return false;
        }
        // The leftover file is removed first so that listen does not fail on it.
        QLocalServer::removeServer(socketPath);
    }
    return m_server->listen(socketPath);
}

QString SingleInstanceServer::SocketPath() const {
    return m_server->fullServerName();
}

void SingleInstanceServer::AcceptConnections() {
    // One newConnection signal may stand for several pending connections, so all of them are
    // drained.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // A socket deletes itself once disconnected, also after an abort below or the idle timer.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsCurrentUser(socket->socketDescriptor())) {
            socket->abort();
            continue;
        }
        QTimer::singleShot(IdleConnectionMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrom(socket); });
        // Data may already be buffered before readyRead was connected, so the socket is read once
        // at once.
        ReadFrom(socket);
    }
}

void SingleInstanceServer::ReadFrom(QLocalSocket* socket) {
    // Partial text is kept in a dynamic property on the socket between readyRead calls. Bytes
    // after the first NUL are dropped.
    QByteArray buffer = socket->property("execute").toByteArray() + socket->readAll();
    const qsizetype end = buffer.indexOf('\0');
    if (end < 0) {
        if (buffer.size() > MaxExecuteBytes) {
            socket->abort();
            return;
        }
        socket->setProperty("execute", buffer);
        return;
    }
    const QString text = QString::fromUtf8(buffer.left(end));
    socket->setProperty("execute", QByteArray());
    // Only one text per connection: later data is no longer read.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    socket->write(&Acknowledge, 1);
    socket->flush();
    socket->disconnectFromServer();
    // The 0 ms timer runs the handler after this slot returns and the ACK has gone out. With this
    // as context, the call is dropped if the server is destroyed first.
    QTimer::singleShot(0, this, [this, text] {
        if (onExecute) {
            onExecute(text);
        }
    });
}

bool SendShellExecute(const QString& socketPath, const QString& text, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    QByteArray message = text.toUtf8();
    // The NUL ends the text, so a text containing a NUL would be cut at it by the receiver.
    message.append('\0');
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs)) {
        return false;
    }
    // waitForReadyRead returns false on timeout or disconnect, which ends the loop with false.
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(timeoutMs)) {
            return false;
        }
    }
    char answer = 0;
    // True only when the first byte back is the ACK byte.
    return socket.read(&answer, 1) == 1 && answer == Acknowledge;
}

} // namespace skm
