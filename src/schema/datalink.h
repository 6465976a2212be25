#pragma once

#include <QString>
#include <QStringList>

namespace skm {

// Data-link files (*.udl): a text file whose line after "[oledb]" and its comment line holds a
// connection string. A connection string "FILE NAME=path" stands for the string in that file.

// $XDG_DATA_HOME/skemora/Data Links; with XDG_DATA_HOME unset, empty or relative,
// ~/.local/share/skemora/Data Links. The folder need not exist.
QString DataLinkFolder();

// Empties `list`, then adds the name (without folder) of every file in `folder` (the data-link
// folder when `folder` is empty) whose extension is ".udl" (a to z compared without case),
// skipping directories, in the order the file system returns them. A missing folder adds nothing.
void ListDataLinkFiles(const QString& folder, QStringList& list);

// The connection string held by a data-link file, read as UTF-16LE with BOM or as UTF-8. Fails
// with a German SkmError when the file cannot be read (it must be a regular file of at most
// kDataLinkFileLimit bytes; a pipe or device is refused at once) or holds no "[oledb]" section.
QString ReadDataLinkFile(const QString& path);

// The path named by a "FILE NAME=" value: a bare file name lies in the data-link folder.
QString DataLinkFilePath(const QString& fileNameValue);

// The string a connection is opened with: for a string with a "FILE NAME=" entry, the string held
// in that file followed by the string's other non-empty entries (they win, as later entries do);
// any other string unchanged. Fails as ReadDataLinkFile does.
QString ResolveConnectionString(const QString& connectionString);

} // namespace skm
