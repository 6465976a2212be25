/*
 * Reads the control file's version and integer notation and decides whether an update counts as
 * newer than a local file. ParseVersionText splits a four-part version and packs each pair of
 * parts into one 32-bit half through Combine. IsNewerThanLocal weighs the file's size,
 * FileChecksum's byte sum and a caller-supplied reader of the local version.
 */
#include "webupdate/versioninfo.h"

#include "schema/skmerror.h"
#include "schema/userfile.h"

#include <QFile>
#include <QFileInfo>
#include <memory>

namespace skm {
namespace {

// Removes the text up to the first separator together with the separator and returns it;
// false when no separator is left.
bool TakePart(QString& rest, QChar separator, QString& part) {
    const qsizetype at = rest.indexOf(separator);
    if (at < 0)
        return false;
    part = rest.left(at);
    rest.remove(0, at + 1);
    return true;
}

bool ReadPart(const QString& text, qint64& value) {
    return ReadControlInteger(text, value);
}

qint32 Combine(qint64 upper, qint64 lower) {
    // Each part keeps only its low 16 bits: parts 1 and 2 give 1 * 65536 + 2 = 65538, and a part
    // of 70000 is cut to 4464.
    const quint32 bits =
        (static_cast<quint32>(upper) & 0xFFFFu) << 16 | (static_cast<quint32>(lower) & 0xFFFFu);
    return static_cast<qint32>(bits);
}

} // namespace

bool ReadControlInteger(const QString& text, qint64& value) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    if (trimmed.startsWith(u'$'))
        value = trimmed.mid(1).toLongLong(&ok, 16);
    else if (trimmed.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = trimmed.mid(2).toLongLong(&ok, 16);
    else
        value = trimmed.toLongLong(&ok, 10);
    return ok;
}

FileVersionNumber ParseVersionText(const QString& text) {
    FileVersionNumber version;
    QChar separator;
    if (text.contains(u','))
        separator = u',';
    else if (text.contains(u'.'))
        separator = u'.';
    else
        return version;

    QString rest = text;
    QString a, b, c;
    if (!TakePart(rest, separator, a) || !TakePart(rest, separator, b) ||
        !TakePart(rest, separator, c))
        return version;
    qint64 partA = 0, partB = 0, partC = 0, partD = 0;
    if (!ReadPart(a, partA) || !ReadPart(b, partB))
        return version;
    if (!ReadPart(c, partC) || !ReadPart(rest, partD))
        return version; // a high half without a low half counts for nothing
    version.high = Combine(partA, partB);
    version.low = Combine(partC, partD);
    return version;
}

qint32 FileChecksum(const QString& path) {
    // Every byte is added to the start value, so a file holding the bytes 1 and 2 gives 0xFFFFFFFF
    // + 1 + 2 = 2 after wrapping. A short read ends the loop, and a read error's -1 adds nothing.
    quint32 sum = 0xFFFFFFFFu;
    std::unique_ptr<QFile> file;
    try {
        file = OpenUserFile(path);
    } catch (const SkmError&) {
        return static_cast<qint32>(sum);
    }
    char block[4096];
    for (;;) {
        const qint64 got = file->read(block, sizeof block);
        for (qint64 i = 0; i < got; ++i)
            sum += static_cast<unsigned char>(block[i]);
        if (got < static_cast<qint64>(sizeof block))
            break;
    }
    return static_cast<qint32>(sum);
}

bool IsNewerThanLocal(const QString& newVersion, const QString& localFile, qint64 newSize,
                      qint64 newChecksum,
                      const std::function<FileVersionNumber(const QString&)>& localVersion) {
    // With no version, no size and no checksum the update is new; so is any update for an empty
    // local path.
    if (newVersion.isEmpty() && newSize == 0 && newChecksum == -1)
        return true;
    if (localFile.isEmpty())
        return true;
    // The checksum is computed first, but when a size is given the result rests on size alone: a
    // missing or empty local file counts as not new, and any other size difference counts as new.
    const bool changed = newChecksum != -1 && FileChecksum(localFile) != newChecksum;
    if (newSize > 0) {
        const QFileInfo info(localFile);
        const qint64 localSize = info.isFile() ? info.size() : 0;
        return localSize > 0 && localSize != newSize;
    }
    const FileVersionNumber local = localVersion(localFile);
    const FileVersionNumber update = ParseVersionText(newVersion);
    // An unreadable version leaves only the checksum. A higher high half, or an equal high half
    // with a higher low half, makes the update new.
    if (update.high == -1 || update.low == -1)
        return changed;
    if (update.high > local.high || (update.high == local.high && update.low > local.low))
        return true;
    return changed;
}

} // namespace skm
