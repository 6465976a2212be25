// Byte-preserving path texts: every byte string comes back unchanged, and the display form
// never holds a lone surrogate (it is valid UTF-16).
#include "schema/localpath.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = skm::LocalPathFromBytes(bytes);
    if (skm::LocalPathBytes(text) != bytes)
        std::abort();
    const QString shown = skm::DisplayText(text);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar c = shown.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= shown.size() || !shown.at(i + 1).isLowSurrogate())
                std::abort();
            ++i;
        } else if (c.isLowSurrogate()) {
            std::abort();
        }
    }
    return 0;
}
