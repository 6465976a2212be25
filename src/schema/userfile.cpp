/*
 * Reads files that a user named, refusing anything but a regular file and, for a whole read,
 * anything over a size limit. OpenRegularFile is the shared gate: it stats the path, opens it,
 * then fstats the open descriptor. OpenUserFile and ReadUserFile both pass through it before
 * handing the descriptor to a QFile or reading it themselves. Descriptor closes the handle on
 * every exception path until ownership moves on, and failures are SkmError values built by the
 * helpers at the top.
 */
#include "schema/userfile.h"

#include "schema/localpath.h"
#include "schema/skmerror.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace skm {
namespace {

QString Quoted(const QString& path) {
    return u'"' + DisplayText(path) + u'"';
}

// Turns the errno of a failed stat, open, fstat or read into a message: missing-path and
// permission codes get fixed texts, any other code is shown through strerror.
SkmError OpenFailure(const QString& description, const QString& path, int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return SkmError(QStringLiteral("%1 %2 gibt es nicht.").arg(description, Quoted(path)));
    case EACCES:
    case EPERM:
        return SkmError(QStringLiteral("%1 %2 kann nicht gelesen werden: keine Berechtigung.")
                            .arg(description, Quoted(path)));
    default:
        return SkmError(
            QStringLiteral("%1 %2 kann nicht gelesen werden: %3")
                .arg(description, Quoted(path), QString::fromLocal8Bit(std::strerror(error))));
    }
}

SkmError KindFailure(const QString& description, const QString& path, mode_t mode) {
    if (S_ISDIR(mode))
        return SkmError(QStringLiteral("%1 %2 ist ein Ordner und kann nicht gelesen werden.")
                            .arg(description, Quoted(path)));
    return SkmError(QStringLiteral("%1 %2 ist keine gewöhnliche Datei (sondern eine Pipe, ein "
                                   "Socket oder ein Gerät) und wird nicht gelesen.")
                        .arg(description, Quoted(path)));
}

SkmError SizeFailure(const QString& description, const QString& path, qint64 limit) {
    return SkmError(QStringLiteral("%1 %2 ist größer als %3 und wird nicht gelesen.")
                        .arg(description, Quoted(path), SizeLimitText(limit)));
}

// Closes the descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // The moved-from object keeps -1, so only the new one closes; this lets OpenRegularFile return
    // its Descriptor by value.
    Descriptor(Descriptor&& other) noexcept : m_fd(other.release()) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

} // namespace

// stat follows symbolic links, so a link to a file counts as Regular; an empty path or any stat
// failure, not only a missing entry, gives Missing.
UserFileKind UserFileKindOf(const QString& path) {
    struct stat status {};
    if (path.isEmpty() || ::stat(LocalPathBytes(path).constData(), &status) != 0)
        return UserFileKind::Missing;
    if (S_ISREG(status.st_mode))
        return UserFileKind::Regular;
    if (S_ISDIR(status.st_mode))
        return UserFileKind::Directory;
    return UserFileKind::Special;
}

namespace {

// Opens a regular file for reading; `status` receives what fstat says of the open file.
Descriptor OpenRegularFile(const QString& path, const QString& description, struct stat& status) {
    const QByteArray bytes = LocalPathBytes(path);
    // Looked at before opening, so that opening a device has no side effect; the open itself
    // does not block on a pipe that was put in place after the look.
    if (path.isEmpty() || ::stat(bytes.constData(), &status) != 0)
        throw OpenFailure(description, path, path.isEmpty() ? ENOENT : errno);
    if (!S_ISREG(status.st_mode))
        throw KindFailure(description, path, status.st_mode);
    // O_CLOEXEC keeps the descriptor out of child processes and O_NOCTTY keeps a terminal from
    // becoming the controlling one.
    Descriptor file(::open(bytes.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0)
        throw OpenFailure(description, path, errno);
    // Checked again on the descriptor itself, so the object that gets read is the one that passed,
    // even if the path was swapped after the stat; status then carries its size.
    if (::fstat(file.get(), &status) != 0)
        throw OpenFailure(description, path, errno);
    if (!S_ISREG(status.st_mode))
        throw KindFailure(description, path, status.st_mode);
    return file;
}

} // namespace

std::unique_ptr<QFile> OpenUserFile(const QString& path, const QString& description) {
    struct stat status {};
    Descriptor file = OpenRegularFile(path, description, status);
    auto opened = std::make_unique<QFile>();
    // With AutoCloseHandle the QFile closes the descriptor; until open succeeds the Descriptor
    // still owns it and closes it if the exception leaves, and release afterwards keeps it from
    // being closed twice.
    if (!opened->open(file.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        throw SkmError(QStringLiteral("%1 %2 kann nicht gelesen werden: %3")
                           .arg(description, Quoted(path), opened->errorString()));
    file.release();
    return opened;
}

QByteArray ReadUserFile(const QString& path, qint64 limit, const QString& description) {
    struct stat status {};
    const Descriptor file = OpenRegularFile(path, description, status);
    if (status.st_size > limit)
        throw SizeFailure(description, path, limit);

    // The file may grow while it is read: stop one byte past the limit.
    QByteArray content;
    content.resize(static_cast<qsizetype>(status.st_size));
    qint64 used = 0;
    for (;;) {
        // The buffer grows only when full, by at most 64 KiB and never past limit + 1; e.g. limit
        // 1024 and a stat size of 1000 grow to 1025 after 1000 bytes.
        if (used == content.size())
            content.resize(static_cast<qsizetype>(std::min<qint64>(limit + 1, used + 65536)));
        // No room left means limit + 1 bytes were read, so the file outgrew limit while being
        // read.
        if (used == content.size())
            throw SizeFailure(description, path, limit);
        const ssize_t got =
            ::read(file.get(), content.data() + used, static_cast<size_t>(content.size() - used));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw OpenFailure(description, path, errno);
        if (got == 0)
            break;
        used += got;
    }
    content.resize(static_cast<qsizetype>(used));
    return content;
}

// Uses the largest of MB or KB that divides the value exactly, with 1024 as the factor: 1572864
// gives "1536 KB", 1000 gives "1000 Bytes".
QString SizeLimitText(qint64 bytes) {
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024));
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QStringLiteral("%1 KB").arg(bytes / 1024);
    return QStringLiteral("%1 Bytes").arg(bytes);
}

} // namespace skm
