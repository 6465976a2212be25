#pragma once

#include "document/inifile.h"

#include <QString>

namespace skm {

// The update control file as the processing reads it: the INI layer's rules, values cut to
// 2047 characters, integers decimal or hexadecimal after "$" or "0x" (anything else gives the
// default). A file that cannot be read yields every key's default.
class ControlFile {
public:
    static ControlFile Read(const QString& path);

    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue = QString()) const;
    qint64 ReadInteger(const QString& section, const QString& key, qint64 defaultValue) const;

private:
    IniFile m_ini;
};

} // namespace skm
