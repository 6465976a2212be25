/*
 * Converts between file-name bytes and QString without loss. Bytes that start no valid UTF-8
 * sequence become lone surrogates U+DC80..U+DCFF in the text, LocalPathBytes turns those back into
 * bytes and encodes the rest as UTF-8, and DisplayText shows any lone surrogate as an escape. Each
 * direction splits its input into runs and converts each run with Qt's UTF-8 codec.
 */
#include "schema/localpath.h"

#include <algorithm>

namespace skm {
namespace {

// Byte b is carried as 0xDC00 + b. Bytes below 0x80 always decode, so carried units fall in
// 0xDC80..0xDCFF.
constexpr char16_t kCarriedByteBase = 0xDC00;

bool IsCarriedByte(char16_t unit) {
    return unit >= 0xDC80 && unit <= 0xDCFF;
}

// Length of the valid UTF-8 sequence starting at `at`, or 0 when the bytes there do not form
// one (overlong forms, surrogates and values above U+10FFFF count as invalid).
int ValidUtf8Length(QByteArrayView bytes, qsizetype at) {
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes.at(i)); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    int length = 0;
    char32_t value = 0;
    // 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms, and leads
    // above 0xF4 would exceed U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (next & 0x3F);
    }
    // Example: E0 80 80 gives 0 with length 3, which is below 0x800 and so overlong; ED A0 80
    // gives 0xD800, a surrogate; both return 0.
    const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
    if (overlong || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
        return 0;
    return length;
}

QString HexDigits(unsigned value, int width) {
    return QString::number(value, 16).toUpper().rightJustified(width, u'0');
}

} // namespace

// Valid runs are decoded whole, so a name that is all UTF-8 (nearly every one) is one decode.
QString LocalPathFromBytes(QByteArrayView bytes) {
    qsizetype at = 0;
    // `at` stops at the first invalid byte, and the second loop resumes from there with runStart
    // still 0.
    for (int length; at < bytes.size() && (length = ValidUtf8Length(bytes, at)) > 0;)
        at += length;
    // An empty name goes on to the loops and comes back as an empty string.
    if (at == bytes.size() && at > 0)
        return QString::fromUtf8(bytes);
    QString text;
    text.reserve(bytes.size());
    qsizetype runStart = 0;
    const auto flushRun = [&](qsizetype end) {
        if (end > runStart)
            text += QString::fromUtf8(bytes.sliced(runStart, end - runStart));
    };
    while (at < bytes.size()) {
        const int length = ValidUtf8Length(bytes, at);
        if (length > 0) {
            at += length;
            continue;
        }
        flushRun(at);
        // Example: a Latin-1 é, byte 0xE9 followed by an ASCII letter, is no valid sequence and
        // becomes U+DCE9.
        text += QChar(char16_t(kCarriedByteBase + static_cast<unsigned char>(bytes.at(at))));
        runStart = ++at;
    }
    flushRun(at);
    return text;
}

QByteArray LocalPathBytes(const QString& path) {
    QByteArray bytes;
    bytes.reserve(path.size());
    qsizetype runStart = 0;
    const auto flushRun = [&](qsizetype end) {
        if (end > runStart)
            bytes += QStringView(path).mid(runStart, end - runStart).toUtf8();
    };
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path.at(i).unicode();
        if (!IsCarriedByte(unit))
            continue;
        // A carried byte is a lone low surrogate: never preceded by a high one.
        if (i > 0 && QChar::isHighSurrogate(path.at(i - 1).unicode()))
            continue;
        flushRun(i);
        // Example: U+DCE9 gives back byte 0xE9.
        bytes += static_cast<char>(unit - kCarriedByteBase);
        runStart = i + 1;
    }
    flushRun(path.size());
    return bytes;
}

QString DisplayText(const QString& text) {
    const bool anySurrogate =
        std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); });
    // Text with no surrogate at all is returned as it is; otherwise it is rebuilt unit by unit.
    if (!anySurrogate)
        return text;
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        // A surrogate with its partner next to it is part of a real supplementary character and
        // passes through unchanged.
        const bool paired = (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
                             QChar::isLowSurrogate(text.at(i + 1).unicode())) ||
                            (QChar::isLowSurrogate(unit) && i > 0 &&
                             QChar::isHighSurrogate(text.at(i - 1).unicode()));
        if (!QChar::isSurrogate(unit) || paired)
            shown += text.at(i);
        else if (IsCarriedByte(unit))
            shown += QStringLiteral("\\x") + HexDigits(unit - kCarriedByteBase, 2);
        else
            shown += QStringLiteral("\\x{") + HexDigits(unit, 4) + u'}';
    }
    return shown;
}

} // namespace skm
