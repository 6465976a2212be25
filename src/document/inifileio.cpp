#include "document/inifileio.h"

#include "schema/skmerror.h"
#include "schema/userfile.h"

#include <QSaveFile>

namespace skm {

IniFile ReadIniFile(const QString& path) {
    // Documents and settings files are a few kilobytes; anything far larger is no such file.
    return IniFile::FromBytes(ReadUserFile(path, kSmallTextFileLimit));
}

void WriteIniFile(const IniFile& file, const QString& path) {
    QSaveFile out(path);
    const QByteArray bytes = file.ToBytes();
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw SkmError(QStringLiteral("nach %1 kann nicht geschrieben werden").arg(path));
}

} // namespace skm
