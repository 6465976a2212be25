/*
 * Turns one document-type definition line into entries of a KeyStore in the registry-style layout:
 * extension keys naming the type, and the type key with DefaultIcon and shell\<verb>\Command and
 * ddeexec subkeys. Callers parse first, then WriteToRegistry or RemoveFromRegistry. Removal reads
 * back nothing it wrote except the extension values, so it needs the same definition line parsed
 * again. "Old Value" on an extension key keeps the type the extension had before, so removal can
 * restore it.
 */
#include "shell/tfileassociation.h"

#include "schema/skmerror.h"
#include "shell/commatext.h"
#include "shell/keystore.h"

#include <QFileInfo>

namespace skm {

namespace {

const QString OldValue = QStringLiteral("Old Value");

int CompareNames(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive);
}

QString SubKey(const QString& key, const QString& name) {
    return key + QLatin1Char('\\') + name;
}

} // namespace

TFileAssociation TFileAssociation::ParseAssociation(const QString& line) {
    TFileAssociation association;
    const QStringList items = SplitCommaText(line);
    // Walking backwards lets earlier items overwrite later ones, so the first occurrence wins:
    // "name=A,name=B" gives Name A. Repeated commands of one name behave the same way through
    // SetCommand.
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const QString& item = items.at(i);
        // Every key is five characters long including '='. Shorter items and unknown keys match
        // nothing and are ignored.
        const QString key = item.left(5).toLower();
        const QString value = item.mid(5);
        if (key == QLatin1String("name=")) {
            association.Name = value;
        } else if (key == QLatin1String("desc=")) {
            association.Desc = value;
        } else if (key == QLatin1String("exts=")) {
            association.Exts = SplitCommaText(value);
        } else if (key == QLatin1String("owns=")) {
            // When "owns=" is present, anything other than "true" (any case) clears Owns; without
            // the item Owns stays true.
            association.Owns = value.toLower() == QLatin1String("true");
        } else if (key == QLatin1String("icon=")) {
            bool ok = false;
            // Icon keeps its value when the text is not a decimal integer.
            const qint32 icon = value.toInt(&ok, 10);
            if (ok) {
                association.Icon = icon;
            }
        } else if (key == QLatin1String("cmds=")) {
            const QStringList parts = SplitCommaText(value);
            // A command needs a name: an empty value or an empty first element adds nothing.
            if (!parts.isEmpty() && !parts.first().isEmpty()) {
                // A missing second element gives an empty argument; elements after the second are
                // ignored.
                association.SetCommand(parts.first(), parts.value(1));
            }
        }
    }
    return association;
}

void TFileAssociation::SetCommand(const QString& name, const QString& argument) {
    qsizetype position = 0;
    // A linear scan stops at the first name not below the new one. With [New, Print], "open" lands
    // at position 1. A later "OPEN" replaces it and keeps the new spelling.
    while (position < Commands.size() && CompareNames(Commands.at(position).Name, name) < 0) {
        ++position;
    }
    if (position < Commands.size() && CompareNames(Commands.at(position).Name, name) == 0) {
        Commands[position] = TCommand{name, argument};
    } else {
        Commands.insert(position, TCommand{name, argument});
    }
}

qsizetype TFileAssociation::IndexOfCommand(const QString& name) const {
    for (qsizetype i = 0; i < Commands.size(); ++i) {
        if (CompareNames(Commands.at(i).Name, name) == 0) {
            return i;
        }
    }
    return -1;
}

QString TFileAssociation::DdeCommandTemplate(const TCommand& command) {
    QString text = QStringLiteral("[");
    // Only names with a blank are quoted: "Print To" without argument gives ["Print To" "%1"].
    text += command.Name.contains(QLatin1Char(' '))
                ? QString(QLatin1Char('"') + command.Name + QLatin1Char('"'))
                : command.Name;
    text += QStringLiteral(" \"%1\"");
    // An empty argument is left out entirely, not written as "".
    if (!command.Argument.isEmpty()) {
        text += QStringLiteral(" \"") + command.Argument + QLatin1Char('"');
    }
    return text + QLatin1Char(']');
}

QString TFileAssociation::CommandValue(const QString& programPath) const {
    // trimmed drops the blank when BlankStartOption is empty, leaving the bare program path.
    return QString(programPath + QLatin1Char(' ') + BlankStartOption).trimmed();
}

void TFileAssociation::WriteToRegistry(KeyStore& store, const QString& topic,
                                       const QString& programPath) {
    // Without a name the type's keys would land at the root of the store.
    if (Name.isEmpty()) {
        return;
    }
    for (qsizetype i = Exts.size() - 1; i >= 0; --i) {
        TakeOverExtension(store, QLatin1Char('.') + Exts.at(i));
    }
    // An owned type key is deleted first so that subkeys from an earlier registration do not
    // survive.
    if (Owns && store.KeyExists(Name)) {
        store.DeleteKey(Name);
    }
    // If the type key cannot be opened, nothing of icon or commands is written, although the
    // extensions already point to Name.
    if (!store.OpenKey(Name, Owns)) {
        return;
    }
    if (Owns) {
        store.WriteString(Name, QString(), Desc.isEmpty() ? Name : Desc);
        const QString iconKey = SubKey(Name, QStringLiteral("DefaultIcon"));
        store.OpenKey(iconKey, true);
        // The icon value is the path, a comma and the index: index 2 gives "<path>,2".
        store.WriteString(iconKey, QString(),
                          programPath + QLatin1Char(',') + QString::number(Icon));
    }
    store.OpenKey(SubKey(Name, QStringLiteral("shell")), true);
    // This adds Open to this object's Commands, so it stays there after the call.
    if (Commands.isEmpty() && Owns) {
        SetCommand(QStringLiteral("Open"), QString());
    }
    // std::as_const keeps the range-for from detaching the shared list.
    for (const TCommand& command : std::as_const(Commands)) {
        WriteCommand(store, command, topic, programPath);
    }
}

void TFileAssociation::TakeOverExtension(KeyStore& store, const QString& extension) const {
    if (store.KeyExists(extension)) {
        const QString previous = store.ReadString(extension, QString());
        // The previous type is saved only once, and never when it is already Name, so a second
        // registration does not overwrite the original with our own name.
        if (!previous.isEmpty() && previous != Name && !store.ValueExists(extension, OldValue)) {
            try {
                store.WriteString(extension, OldValue, previous);
            } catch (const SkmError&) {
                // The previous type is only a courtesy for unregistering.
            }
        }
    }
    if (!store.OpenKey(extension, true)) {
        return;
    }
    try {
        store.WriteString(extension, QString(), Name);
    } catch (const SkmError&) {
        // The extension keeps its previous file type.
    }
}

void TFileAssociation::WriteCommand(KeyStore& store, const TCommand& command, const QString& topic,
                                    const QString& programPath) const {
    // Key layout: Name\shell\<verb>, holding Command and ddeexec.
    const QString commandKey = SubKey(SubKey(Name, QStringLiteral("shell")), command.Name);
    const QString valueKey = SubKey(commandKey, QStringLiteral("Command"));
    store.OpenKey(valueKey, true);
    store.WriteString(valueKey, QString(), CommandValue(programPath));

    const QString ddeKey = SubKey(commandKey, QStringLiteral("ddeexec"));
    store.OpenKey(ddeKey, true);
    store.WriteString(ddeKey, QString(), DdeCommandTemplate(command));
    const QString applicationKey = SubKey(ddeKey, QStringLiteral("Application"));
    store.OpenKey(applicationKey, true);
    // For "/opt/app/skm.bin" this is "skm"; completeBaseName cuts only the last suffix.
    store.WriteString(applicationKey, QString(), QFileInfo(programPath).completeBaseName());
    const QString topicKey = SubKey(ddeKey, QStringLiteral("Topic"));
    store.OpenKey(topicKey, true);
    store.WriteString(topicKey, QString(), topic);
}

void TFileAssociation::RemoveFromRegistry(KeyStore& store) const {
    if (Name.isEmpty()) {
        return;
    }
    for (qsizetype i = Exts.size() - 1; i >= 0; --i) {
        ReleaseExtension(store, QLatin1Char('.') + Exts.at(i));
    }
    // Extensions are released above even when the type key is gone.
    if (!store.KeyExists(Name)) {
        return;
    }
    // An owned type goes with all its subkeys. A type owned by someone else loses only the verbs
    // of this line.
    if (Owns) {
        store.DeleteKey(Name);
        return;
    }
    // No default Open or standard command was added for a non-owned type on writing, so these
    // parsed commands match what was written.
    for (const TCommand& command : Commands) {
        const QString commandKey = SubKey(SubKey(Name, QStringLiteral("shell")), command.Name);
        if (store.KeyExists(commandKey)) {
            store.DeleteKey(commandKey);
        }
    }
}

void TFileAssociation::ReleaseExtension(KeyStore& store, const QString& extension) const {
    if (!store.OpenKey(extension, false)) {
        return;
    }
    // An extension now naming another type (compared in any case) is left as it is.
    if (CompareNames(store.ReadString(extension, QString()), Name) != 0) {
        return;
    }
    // A non-string "Old Value" is not restored; the whole extension key is deleted instead.
    if (store.ValueExists(extension, OldValue) && store.ValueIsString(extension, OldValue)) {
        store.WriteString(extension, QString(), store.ReadString(extension, OldValue));
        store.DeleteValue(extension, OldValue);
    } else {
        store.DeleteKey(extension);
    }
}

} // namespace skm
