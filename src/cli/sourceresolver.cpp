#include "cli/sourceresolver.h"

#include "schema/datalink.h"
#include "schema/namematch.h"
#include "schema/skmerror.h"

#include <QFile>
#include <QFileInfo>

namespace skm::cli {
namespace {

QString FileConnectionString(const QString& provider, const QString& path) {
    // Connection strings have no quoting: a ";" would end the data source early.
    if (path.contains(u';'))
        throw SkmError(QStringLiteral("Der Pfad \"%1\" enthält ein Semikolon und kann nicht als "
                                      "%2-Datei angegeben werden.")
                           .arg(path, provider));
    return QStringLiteral("Provider=%1;Data Source=%2").arg(provider, path);
}

// A snapshot is a JSON file: its first character other than blanks is "{". (A SQLite file
// begins with "SQLite format 3".) Whether the format field names a snapshot is checked when
// the file is opened, with an error that says so.
bool LooksLikeSnapshot(const QFileInfo& info) {
    if (UpperAscii(info.suffix()) == u"SKMSNAP")
        return true;
    if (!info.isFile())
        return false;
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4096).trimmed();
    return head.startsWith('{') || head.startsWith("\xEF\xBB\xBF{");
}

} // namespace

QString ResolveSource(const QString& source) {
    const QFileInfo info(source);
    if (info.exists()) {
        if (info.isDir())
            throw SkmError(
                QStringLiteral("\"%1\" ist ein Ordner, keine Datenbankdatei.").arg(source));
        if (UpperAscii(info.suffix()) == u"UDL")
            return ReadDataLinkFile(source);
        if (LooksLikeSnapshot(info))
            return FileConnectionString(QStringLiteral("Snapshot"), source);
        return FileConnectionString(QStringLiteral("SQLite"), source);
    }
    if (source.contains(u'='))
        return source;
    throw SkmError(QStringLiteral("Die Datei \"%1\" gibt es nicht.").arg(source));
}

} // namespace skm::cli
