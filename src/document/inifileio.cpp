#include "document/inifileio.h"

#include "schema/skmerror.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace skm {

namespace {

// Documents and settings files are a few kilobytes; anything far larger is no such file.
constexpr qint64 kMaximumIniFileSize = 16 * 1024 * 1024;

QByteArray ReadIniFileBytes(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        throw SkmError(QStringLiteral("Die Datei %1 existiert nicht.").arg(path));
    if (!info.isFile())
        throw SkmError(QStringLiteral("%1 ist keine gewöhnliche Datei.").arg(path));
    if (info.size() > kMaximumIniFileSize)
        throw SkmError(QStringLiteral("Die Datei %1 ist zu groß.").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SkmError(QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2")
                           .arg(path, file.errorString()));
    return file.read(kMaximumIniFileSize + 1);
}

} // namespace

IniFile ReadIniFile(const QString& path) {
    return IniFile::FromBytes(ReadIniFileBytes(path));
}

void WriteIniFile(const IniFile& file, const QString& path) {
    QSaveFile out(path);
    const QByteArray bytes = file.ToBytes();
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw SkmError(QStringLiteral("nach %1 kann nicht geschrieben werden").arg(path));
}

} // namespace skm
