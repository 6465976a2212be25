/*
 * Turns INI bytes into text. DecodeIniText tries strict UTF-8 and drops a leading byte order mark;
 * on any decoding error the whole input goes through DecodeWindows1252 instead. That function maps
 * each byte to one character and takes the range 0x80 to 0x9F from a table.
 */
#include "document/legacytext.h"

#include <QStringDecoder>

namespace skm {

namespace {

// Code points of the bytes 0x80 to 0x9F; the rest of Windows-1252 equals Latin-1.
constexpr char16_t kHighControlRange[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QString DecodeWindows1252(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Each byte yields exactly one character, so the text is as long as the reserve above.
        if (byte >= 0x80 && byte <= 0x9F)
            text.append(QChar(kHighControlRange[byte - 0x80]));
        else
            text.append(QChar(char16_t(byte)));
    }
    return text;
}

QString DecodeIniText(const QByteArray& bytes) {
    // One bad byte anywhere makes hasError true and switches the whole file to Windows-1252.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    return DecodeWindows1252(bytes);
}

} // namespace skm
