#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QFile;

namespace skm {

// Every file the program reads because a user named it (data-link files, compare documents,
// settings, control files) goes through ReadUserFile, so that a path aimed at a pipe, a device
// or an endless file can neither hang the program nor fill its memory. Paths are texts in the
// form of localpath.h; symbolic links are followed. Reentrant.

// Limits that no genuine file of the kind reaches.
constexpr qint64 kDataLinkFileLimit = 1024 * 1024;
constexpr qint64 kSmallTextFileLimit = 16 * 1024 * 1024;

// What a path names, found without opening it (so a pipe never blocks).
enum class UserFileKind { Missing, Regular, Directory, Special };
UserFileKind UserFileKindOf(const QString& path);

// The whole content of a regular file of at most `limit` bytes. Fails with a German SkmError
// naming the file (`description` is how the message refers to it, "Die Datei" by default)
// when it does not exist, cannot be opened, is a directory, a pipe, a socket or a device, or
// is larger than `limit`. A pipe is refused without waiting for a writer.
QByteArray ReadUserFile(const QString& path, qint64 limit,
                        const QString& description = QStringLiteral("Die Datei"));

// A regular file opened for reading after the same checks, for a reader that goes through it
// piece by piece (update files, which may be large): no size limit. Fails as ReadUserFile does.
std::unique_ptr<QFile> OpenUserFile(const QString& path,
                                    const QString& description = QStringLiteral("Die Datei"));

// "1 MB", "16 MB", "512 KB", "100 Bytes": a size limit as the messages show it.
QString SizeLimitText(qint64 bytes);

} // namespace skm
