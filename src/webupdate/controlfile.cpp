#include "webupdate/controlfile.h"

#include "schema/skmerror.h"
#include "schema/userfile.h"
#include "webupdate/versioninfo.h"

namespace skm {
namespace {

constexpr qsizetype MaxValueLength = 2047;
// A control file is a few lines; a larger file is not read.
constexpr qint64 MaxControlFileSize = 4 << 20;

} // namespace

ControlFile ControlFile::Read(const QString& path) {
    ControlFile file;
    try {
        file.m_ini = IniFile::FromBytes(ReadUserFile(path, MaxControlFileSize));
    } catch (const SkmError&) {
        // A control file that cannot be read holds nothing.
    }
    return file;
}

QString ControlFile::ReadString(const QString& section, const QString& key,
                                const QString& defaultValue) const {
    if (!m_ini.HasKey(section, key))
        return defaultValue;
    return m_ini.ReadString(section, key, defaultValue).left(MaxValueLength);
}

qint64 ControlFile::ReadInteger(const QString& section, const QString& key,
                                qint64 defaultValue) const {
    qint64 value = 0;
    if (!ReadControlInteger(ReadString(section, key), value))
        return defaultValue;
    return static_cast<qint32>(value); // the reader's 32-bit integer
}

} // namespace skm
