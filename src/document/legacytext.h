#pragma once

#include <QByteArray>
#include <QString>

namespace skm {

// Text of an INI file: UTF-8 (an initial byte order mark dropped); bytes that are not valid
// UTF-8 come from an older program that wrote Windows-1252, and are read as such.
QString DecodeIniText(const QByteArray& bytes);

// Windows-1252 bytes as text; the five bytes that code page leaves unassigned become the
// control characters of the same number, as Windows itself reads them.
QString DecodeWindows1252(const QByteArray& bytes);

} // namespace skm
