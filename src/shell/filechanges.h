#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace skm {

// One file to write (content) or to delete (no content).
struct FileChange {
    QString path;
    std::optional<QByteArray> content;
};

// Applies the changes in order, each file written through a temporary file renamed into
// place. When one fails, the files changed before it get their previous state back and
// SkmError is raised with the German message naming the file. Files whose content already
// matches are not touched.
void ApplyFileChanges(const QList<FileChange>& changes);

// The content of a file, or nothing when there is no file; SkmError when the path is a folder
// or cannot be read.
std::optional<QByteArray> ReadFileIfExists(const QString& path);

} // namespace skm
