#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// One scratch file per fuzzing process, rewritten with each input: the readers under test take
// paths, as they do in the program.
inline QString FuzzScratchFile(const char* suffix, const uint8_t* data, size_t size) {
    static const QString path = [suffix] {
        const char* base = std::getenv("TMPDIR");
        return QStringLiteral("%1/skemora-fuzz-%2%3")
            .arg(QString::fromLocal8Bit(base && *base ? base : "/tmp"))
            .arg(::getpid())
            .arg(QString::fromLatin1(suffix));
    }();
    std::FILE* file = std::fopen(path.toLocal8Bit().constData(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
    return path;
}
