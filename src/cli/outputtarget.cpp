/*
 * Implements OutputTarget's two ways of writing. A regular or missing path goes through a
 * QSaveFile opened in the constructor and committed in one step. Any other non-directory path is
 * opened with open(2) and written directly, only when commit is called. Failures become German
 * SkmErrors through WriteFailure, with strerror or Qt's error string as the reason. SameFile
 * compares device and inode, or cleaned absolute paths when neither file exists.
 */
#include "cli/outputtarget.h"

#include "schema/localpath.h"
#include "schema/skmerror.h"
#include "schema/userfile.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace skm::cli {
namespace {

SkmError WriteFailure(const QString& path, const QString& reason) {
    return SkmError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2")
                        .arg(DisplayText(path), reason));
}

QString SystemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

// A Special kind returns here with m_saveFile still null, which makes commit choose writeDirectly.
// Opening the save file in the constructor makes an uncreatable file fail before any work is done.
OutputTarget::OutputTarget(QString path) : m_path(std::move(path)) {
    switch (UserFileKindOf(m_path)) {
    case UserFileKind::Directory:
        throw SkmError(QStringLiteral("\"%1\" ist ein Ordner und kann nicht als Datei "
                                      "geschrieben werden.")
                           .arg(DisplayText(m_path)));
    case UserFileKind::Special:
        return;
    case UserFileKind::Missing:
    case UserFileKind::Regular:
        break;
    }
    m_saveFile = std::make_unique<QSaveFile>(m_path);
    if (!m_saveFile->open(QIODevice::WriteOnly))
        throw WriteFailure(m_path, m_saveFile->errorString());
}

OutputTarget::~OutputTarget() = default;

void OutputTarget::commit(const QByteArray& bytes) {
    if (!m_saveFile) {
        writeDirectly(bytes);
        return;
    }
    // A short write or a failed commit throws. A QSaveFile destroyed without a successful commit
    // discards its temporary file, leaving any existing file untouched.
    if (m_saveFile->write(bytes) != bytes.size() || !m_saveFile->commit())
        throw WriteFailure(m_path, m_saveFile->errorString());
}

void OutputTarget::writeDirectly(const QByteArray& bytes) {
    const QByteArray path = LocalPathBytes(m_path);
    int fd = -1;
    // The open is retried while a signal interrupts it. There is no O_CREAT, because this path is
    // taken only for a file that already exists. O_NOCTTY keeps a terminal from becoming the
    // controlling terminal.
    do
        fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw WriteFailure(m_path, SystemReason(errno));
    qsizetype written = 0;
    // write may accept fewer bytes than asked, so the loop continues from the count written so
    // far. An interrupted write is simply retried.
    while (written < bytes.size()) {
        const ssize_t count =
            ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            const int error = errno;
            ::close(fd);
            throw WriteFailure(m_path, SystemReason(error));
        }
        written += count;
    }
    // A close interrupted by EINTR is not treated as a failure.
    if (::close(fd) != 0 && errno != EINTR)
        throw WriteFailure(m_path, SystemReason(errno));
}

bool SameFile(const QString& a, const QString& b) {
    struct stat statusA {};
    struct stat statusB {};
    const bool existsA = ::stat(LocalPathBytes(a).constData(), &statusA) == 0;
    const bool existsB = ::stat(LocalPathBytes(b).constData(), &statusB) == 0;
    if (existsA && existsB)
        return statusA.st_dev == statusB.st_dev && statusA.st_ino == statusB.st_ino;
    // If exactly one of the paths exists, they cannot name the same file. If neither exists,
    // "out/../log.txt" and "log.txt" both resolve against the working directory and match.
    if (existsA || existsB)
        return false;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

void RefuseOneFileForOutputAndLog(const QString& outputFile, const QString& logFile) {
    // No refusal when either path is empty, when the paths are different files, or when output is
    // special (a pipe or terminal), which takes both texts one after the other.
    if (outputFile.isEmpty() || logFile.isEmpty() || !SameFile(outputFile, logFile) ||
        UserFileKindOf(outputFile) == UserFileKind::Special)
        return;
    throw SkmError(QStringLiteral("--output und --log nennen dieselbe Datei \"%1\".")
                       .arg(DisplayText(logFile)));
}

} // namespace skm::cli
