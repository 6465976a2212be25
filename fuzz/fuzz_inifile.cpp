// The INI layer on arbitrary file bytes. Oracle: a value written into a parsed file is read back
// unchanged after the file was turned into bytes and parsed again.
//
// The input is the file's bytes, then a NUL byte, then the value to write (UTF-8; without a NUL
// the whole input is the file and the value is empty). Line breaks are left out of the value:
// the writer turns them into blanks by design.
#include "document/inifile.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype nul = input.indexOf('\0');
    const QByteArray fileBytes = nul < 0 ? input : input.left(nul);
    QString value = nul < 0 ? QString() : QString::fromUtf8(input.mid(nul + 1));
    value.remove(u'\r').remove(u'\n').remove(QChar(0));

    skm::IniFile file = skm::IniFile::FromBytes(fileBytes);
    for (const QString& section : file.SectionNames())
        for (const QString& key : file.KeyNames(section)) {
            (void)file.ReadString(section, key);
            (void)file.ReadInteger(section, key, 0);
        }

    file.WriteString(QStringLiteral("Fuzz"), QStringLiteral("Value"), value);
    const skm::IniFile again = skm::IniFile::FromBytes(file.ToBytes());
    if (again.ReadString(QStringLiteral("Fuzz"), QStringLiteral("Value")) != value)
        std::abort();
    return 0;
}
