#include "cli/sourceresolver.h"

#include "schema/datalink.h"
#include "schema/namematch.h"
#include "schema/skmerror.h"

#include <QFileInfo>

namespace skm::cli {
namespace {

QString SqliteConnectionString(const QString& path) {
    // Connection strings have no quoting: a ";" would end the data source early.
    if (path.contains(u';'))
        throw SkmError(QStringLiteral("Der Pfad \"%1\" enthält ein Semikolon und kann nicht als "
                                      "SQLite-Datenbank angegeben werden.")
                           .arg(path));
    return QStringLiteral("Provider=SQLite;Data Source=") + path;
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
        return SqliteConnectionString(source);
    }
    if (source.contains(u'='))
        return source;
    throw SkmError(QStringLiteral("Die Datei \"%1\" gibt es nicht.").arg(source));
}

} // namespace skm::cli
