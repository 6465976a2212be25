#include "cli/sourceresolver.h"

#include "schema/datalink.h"
#include "schema/localpath.h"
#include "schema/namematch.h"
#include "schema/skmerror.h"
#include "schema/userfile.h"

#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>

namespace skm::cli {
namespace {

QString FileConnectionString(const QString& provider, const QString& path) {
    // Connection strings have no quoting: a ";" would end the data source early.
    if (path.contains(u';'))
        throw SkmError(QStringLiteral("Der Pfad \"%1\" enthält ein Semikolon und kann nicht als "
                                      "%2-Datei angegeben werden.")
                           .arg(DisplayText(path), provider));
    return QStringLiteral("Provider=%1;Data Source=%2").arg(provider, path);
}

// A snapshot is a JSON file: its first character other than blanks is "{". (A SQLite file
// begins with "SQLite format 3".) Whether the format field names a snapshot is checked when
// the file is opened, with an error that says so. Only called for regular files.
bool LooksLikeSnapshot(const QString& path) {
    if (UpperAscii(QFileInfo(path).suffix()) == u"SKMSNAP")
        return true;
    const int fd = ::open(LocalPathBytes(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    QByteArray head(4096, '\0');
    const ssize_t got = ::read(fd, head.data(), static_cast<size_t>(head.size()));
    ::close(fd);
    head.resize(got > 0 ? got : 0);
    head = head.trimmed();
    return head.startsWith('{') || head.startsWith("\xEF\xBB\xBF{");
}

} // namespace

QString ResolveSource(const QString& source) {
    const UserFileKind kind = UserFileKindOf(source);
    // A data-link file that is a pipe or a device gets the data-link reader's own refusal.
    if (kind != UserFileKind::Missing && UpperAscii(QFileInfo(source).suffix()) == u"UDL")
        return ReadDataLinkFile(source);
    switch (kind) {
    case UserFileKind::Directory:
        throw SkmError(QStringLiteral("\"%1\" ist ein Ordner, keine Datenbankdatei.")
                           .arg(DisplayText(source)));
    case UserFileKind::Special:
        throw SkmError(QStringLiteral("\"%1\" ist keine gewöhnliche Datei (sondern eine Pipe, ein "
                                      "Socket oder ein Gerät) und keine Datenbankdatei.")
                           .arg(DisplayText(source)));
    case UserFileKind::Regular:
        if (LooksLikeSnapshot(source))
            return FileConnectionString(QStringLiteral("Snapshot"), source);
        return FileConnectionString(QStringLiteral("SQLite"), source);
    case UserFileKind::Missing:
        break;
    }
    if (source.contains(u'='))
        return source;
    throw SkmError(QStringLiteral("Die Datei \"%1\" gibt es nicht.").arg(DisplayText(source)));
}

} // namespace skm::cli
