#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace skm {

// Texts of the freedesktop files that stand for the file type layout on a Linux desktop:
// shared-mime-info packages, desktop entries and mimeapps.list. Plain text work, no files.

// The MIME type that stands for a file type name: "application/x-" and the name in lower
// case, characters other than letters, digits, ".", "-" and "+" replaced by "-".
QString MimeTypeOfName(const QString& typeName);
// The desktop entry file name (desktop id) that opens a file type: "skemora-" + the same.
QString DesktopIdOfName(const QString& typeName);
// The shared-mime-info package file name for a file type.
QString MimePackageFileName(const QString& typeName);

// A shared-mime-info package defining one type with its description and "*.ext" globs.
QString MimePackageXml(const QString& mimeType, const QString& comment, const QStringList& exts);

// One command of a type as a desktop entry carries it.
struct DesktopCommand {
    QString name;           // the verb, "Open"
    QString commandValue;   // the program path and options
    QString ddeTemplate;    // [Open "%1" " "]
    QString ddeApplication; // the service name
    QString ddeTopic;       // the topic
};

// A desktop entry that opens files of mimeType: the first command (Open when present) is the
// entry's Exec, further ones are desktop actions; every Exec gets the file placeholder %f.
QString DesktopEntryText(const QString& name, const QString& iconName, const QString& mimeType,
                         const QList<DesktopCommand>& commands);

// The Exec text of a command value: the program (the longest leading part of the value that
// names an existing file, else its first word) and the options, each quoted by the desktop
// entry rules, followed by " %f".
QString DesktopExecText(const QString& commandValue);

// mimeapps.list and similar key files: the value of key in [group], and the text with that
// entry set (value) or removed (nullopt); every other line stays as it was.
std::optional<QString> KeyFileEntry(const QString& text, const QString& group, const QString& key);
QString WithKeyFileEntry(const QString& text, const QString& group, const QString& key,
                         const std::optional<QString>& value);

// A ";"-terminated desktop id list with id added in front (once) or removed.
QString WithListItem(const QString& list, const QString& id);
QString WithoutListItem(const QString& list, const QString& id);

// The MIME type that the compiled globs2 files of the given mime folders give to "*.ext":
// the highest weight wins, on equal weight the earlier folder. Empty when none does.
QString GlobTypeOfExtension(const QStringList& mimeFolders, const QString& ext);

} // namespace skm
