/*
 * Writes or deletes a list of files as one step that can be undone. ApplyFileChanges reads each
 * target's current content through ReadFileIfExists and skips a target that already has the wanted
 * content. It applies the rest through Apply and remembers each one's earlier state. On the first
 * SkmError it re-applies those remembered states, newest first, then rethrows. Apply deletes the
 * file when no content is given; otherwise it creates the folder and writes through QSaveFile,
 * whose commit replaces the target only when the whole write succeeded.
 */
#include "shell/filechanges.h"

#include "schema/skmerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace skm {

namespace {

[[noreturn]] void ThrowWriteError(const QString& path, const QString& reason) {
    throw SkmError(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden: %2")
                       .arg(QDir::toNativeSeparators(path), reason));
}

void Apply(const FileChange& change) {
    if (!change.content) {
        if (QFileInfo::exists(change.path) && !QFile::remove(change.path)) {
            ThrowWriteError(change.path, QStringLiteral("Sie lässt sich nicht löschen."));
        }
        return;
    }
    const QString folder = QFileInfo(change.path).absolutePath();
    if (!QDir().mkpath(folder)) {
        ThrowWriteError(change.path, QStringLiteral("Der Ordner lässt sich nicht anlegen."));
    }
    QSaveFile file(change.path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*change.content) != change.content->size() ||
        !file.commit()) {
        ThrowWriteError(change.path, file.errorString());
    }
}

} // namespace

std::optional<QByteArray> ReadFileIfExists(const QString& path) {
    const QFileInfo info(path);
    // A dangling symbolic link counts as not existing for QFileInfo but still occupies the path;
    // letting it through makes the open below fail and raise, instead of reporting that there is
    // no file.
    if (!info.exists() && !info.isSymLink()) {
        return std::nullopt;
    }
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        throw SkmError(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.")
                           .arg(QDir::toNativeSeparators(path)));
    }
    return file.readAll();
}

void ApplyFileChanges(const QList<FileChange>& changes) {
    QList<FileChange> previous;
    for (const FileChange& change : changes) {
        try {
            // The read comes before the write, so an unreadable target also rolls back the earlier
            // changes.
            FileChange before{change.path, ReadFileIfExists(change.path)};
            // Example: deleting a file that is already missing compares nullopt with nullopt and
            // is skipped.
            if (before.content == change.content) {
                continue;
            }
            Apply(change);
            // Recorded only after Apply succeeded, so the failing change itself is never replayed.
            previous.append(before);
        } catch (const SkmError&) {
            // Replaying a before-state with no content deletes a file this call created.
            for (auto it = previous.crbegin(); it != previous.crend(); ++it) {
                try {
                    Apply(*it);
                } catch (const SkmError&) {
                    // The first error is the one to report.
                }
            }
            throw;
        }
    }
}

} // namespace skm
