#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace skm {

class KeyStore;

// One shell command of a document type: its name (the verb, such as "Open") and argument.
struct TCommand {
    QString Name;
    QString Argument;

    bool operator==(const TCommand&) const = default;
};

// One document type, parsed from one association definition line, with the operations that
// write it into a key store and remove it again.
class TFileAssociation {
public:
    QString Name;             // the file type's name (ProgID), such as "SKM.File.1"
    QString Desc;             // its description
    QStringList Exts;         // extensions without the point
    bool Owns = true;         // the program owns the key Name
    qint32 Icon = 0;          // icon index inside the program file
    QList<TCommand> Commands; // kept sorted by name without regard to letter case
    QString BlankStartOption; // appended to the program path in the Command values

    // Parses a definition line: its comma-text items from the last to the first, each item
    // "name=", "desc=", "exts=", "cmds=", "owns=" or "icon=" (any case) followed by its value;
    // the first occurrence of a key decides, every "cmds=" item adds or replaces one command.
    static TFileAssociation ParseAssociation(const QString& line);

    // Adds the command at its sorted place, or replaces the one of the same name (any case).
    void SetCommand(const QString& name, const QString& argument);
    // The position of the command of this name (any case), or -1.
    qsizetype IndexOfCommand(const QString& name) const;

    // The value written as a command's "ddeexec": [Open "%1" " "] for Open with argument " ".
    static QString DdeCommandTemplate(const TCommand& command);
    // The program path followed by a blank and BlankStartOption, trimmed.
    QString CommandValue(const QString& programPath) const;

    // Writes the type, its extensions and commands into the store; topic names the receiver
    // of the shell commands, programPath is the program file's full path. A key that cannot
    // be opened is skipped; a previous type of an extension is kept once as "Old Value".
    void WriteToRegistry(KeyStore& store, const QString& topic, const QString& programPath);
    // Removes what WriteToRegistry wrote; an extension that another type has taken meanwhile
    // is left alone, a kept "Old Value" becomes the extension's type again.
    void RemoveFromRegistry(KeyStore& store) const;

private:
    void TakeOverExtension(KeyStore& store, const QString& extension) const;
    void WriteCommand(KeyStore& store, const TCommand& command, const QString& topic,
                      const QString& programPath) const;
    void ReleaseExtension(KeyStore& store, const QString& extension) const;
};

} // namespace skm
