/*
 * Builds and edits the text of freedesktop files: shared-mime-info XML, desktop entries and key
 * files such as mimeapps.list. Type names become file and MIME names through SafeTypePart, and
 * command values become Exec lines through CommandParts and ExecArgument. Key-file edits work line
 * by line, so every line not touched keeps its text. Only CommandParts and GlobTypeOfExtension
 * look at the file system; the rest is string work.
 */
#include "shell/desktopfiles.h"

#include <QFile>
#include <QFileInfo>

namespace skm {

namespace {

// Lower-cases first, then turns every other character, non-ASCII letters included, into "-": "My
// Type_1" becomes "my-type-1".
QString SafeTypePart(const QString& typeName) {
    QString part = typeName.toLower();
    for (QChar& c : part) {
        const bool allowed = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                             (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                             c == QLatin1Char('.') || c == QLatin1Char('-') ||
                             c == QLatin1Char('+');
        if (!allowed) {
            c = QLatin1Char('-');
        }
    }
    return part;
}

QString XmlEscaped(const QString& text) {
    // toHtmlEscaped replaces &, <, > and the double quotation mark, which covers element text and
    // the double-quoted attributes below.
    return text.toHtmlEscaped();
}

// The escapes of a desktop entry string value.
QString KeyFileEscaped(const QString& text) {
    QString escaped;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\')) {
            escaped += QStringLiteral("\\\\");
        } else if (c == QLatin1Char('\n')) {
            escaped += QStringLiteral("\\n");
        } else if (c == QLatin1Char('\r')) {
            escaped += QStringLiteral("\\r");
        } else if (c == QLatin1Char('\t')) {
            escaped += QStringLiteral("\\t");
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// One Exec argument: quoted when it holds a reserved character, '%' doubled.
QString ExecArgument(const QString& argument) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument) {
        needsQuotes = needsQuotes || reserved.contains(c);
    }
    QString text;
    for (const QChar c : argument) {
        if (needsQuotes && (c == QLatin1Char('"') || c == QLatin1Char('`') ||
                            c == QLatin1Char('$') || c == QLatin1Char('\\'))) {
            text += QLatin1Char('\\');
        }
        text += c;
    }
    // Doubled after the quoting, so 50% becomes 50%% and is not taken for a field code like the %f
    // added later.
    text.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return needsQuotes ? QString(QLatin1Char('"') + text + QLatin1Char('"')) : text;
}

// Splits a command value into the program and its options. The value is not quoted: the
// program is the longest leading part that names an existing file.
QStringList CommandParts(const QString& commandValue) {
    // Tries ever shorter prefixes ending at a space: for "/opt/my app/run -x" it tests the whole
    // value, then "/opt/my app/run", which if a file is returned with -x as its one option; once
    // lastIndexOf gives -1 the value just splits at spaces.
    const QString value = commandValue.trimmed();
    qsizetype end = value.size();
    while (end > 0) {
        if (QFileInfo(value.left(end)).isFile()) {
            QStringList parts{value.left(end)};
            parts.append(value.mid(end).split(QLatin1Char(' '), Qt::SkipEmptyParts));
            return parts;
        }
        end = value.lastIndexOf(QLatin1Char(' '), end - 1);
    }
    return value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString ActionId(const QString& commandName) {
    return SafeTypePart(commandName);
}

// Each command, main or action, gets its Exec line together with X- extension keys holding its
// name and DDE fields, all escaped as string values.
void AppendCommandKeys(QString& text, const DesktopCommand& command) {
    text += QStringLiteral("Exec=") + KeyFileEscaped(DesktopExecText(command.commandValue)) +
            QLatin1Char('\n');
    text += QStringLiteral("X-Skemora-Command=") + KeyFileEscaped(command.name) + QLatin1Char('\n');
    text += QStringLiteral("X-Skemora-DDE-Exec=") + KeyFileEscaped(command.ddeTemplate) +
            QLatin1Char('\n');
    text += QStringLiteral("X-Skemora-DDE-Application=") + KeyFileEscaped(command.ddeApplication) +
            QLatin1Char('\n');
    text += QStringLiteral("X-Skemora-DDE-Topic=") + KeyFileEscaped(command.ddeTopic) +
            QLatin1Char('\n');
}

bool IsGroupHeader(const QString& line) {
    return line.trimmed().startsWith(QLatin1Char('['));
}

// The key is the trimmed text before the first '=': "Foo = 1" has key Foo, a line without '=' an
// empty key.
QString EntryKey(const QString& line) {
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    return equals < 0 ? QString() : line.left(equals).trimmed();
}

// Removes a group that holds no entry any more, with the blank line before it.
void RemoveGroupIfEmpty(QStringList& lines, qsizetype groupLine) {
    qsizetype end = groupLine + 1;
    while (end < lines.size() && !IsGroupHeader(lines.at(end))) {
        if (!lines.at(end).trimmed().isEmpty()) {
            return;
        }
        ++end;
    }
    qsizetype start = groupLine;
    if (start > 0 && lines.at(start - 1).trimmed().isEmpty()) {
        --start;
    }
    lines.remove(start, end - start);
}

} // namespace

QString MimeTypeOfName(const QString& typeName) {
    return QStringLiteral("application/x-") + SafeTypePart(typeName);
}

QString DesktopIdOfName(const QString& typeName) {
    return QStringLiteral("skemora-") + SafeTypePart(typeName) + QStringLiteral(".desktop");
}

QString MimePackageFileName(const QString& typeName) {
    return QStringLiteral("skemora-") + SafeTypePart(typeName) + QStringLiteral(".xml");
}

QString MimePackageXml(const QString& mimeType, const QString& comment, const QStringList& exts) {
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n");
    xml += QStringLiteral("  <mime-type type=\"%1\">\n").arg(XmlEscaped(mimeType));
    if (!comment.isEmpty()) {
        xml += QStringLiteral("    <comment>%1</comment>\n").arg(XmlEscaped(comment));
    }
    for (const QString& ext : exts) {
        xml += QStringLiteral("    <glob pattern=\"*.%1\" weight=\"80\"/>\n").arg(XmlEscaped(ext));
    }
    xml += QStringLiteral("  </mime-type>\n</mime-info>\n");
    return xml;
}

// E.g. "/usr/bin/tool -v" with /usr/bin/tool existing gives /usr/bin/tool -v %f; the %f is
// appended after each part's % signs were doubled, so it stays a field code.
QString DesktopExecText(const QString& commandValue) {
    QStringList arguments;
    for (const QString& part : CommandParts(commandValue)) {
        arguments.append(ExecArgument(part));
    }
    arguments.append(QStringLiteral("%f"));
    return arguments.join(QLatin1Char(' '));
}

QString DesktopEntryText(const QString& name, const QString& iconName, const QString& mimeType,
                         const QList<DesktopCommand>& commands) {
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\n");
    text += QStringLiteral("Name=") + KeyFileEscaped(name) + QLatin1Char('\n');
    if (!iconName.isEmpty()) {
        text += QStringLiteral("Icon=") + KeyFileEscaped(iconName) + QLatin1Char('\n');
    }
    text += QStringLiteral("MimeType=") + mimeType + QStringLiteral(";\n");
    text += QStringLiteral("NoDisplay=true\nTerminal=false\n");
    if (commands.isEmpty()) {
        return text;
    }
    QStringList actions;
    // Ids come from the second command on, so actions.at(i - 1) below pairs with commands.at(i):
    // three commands give two ids and two action groups, the first command going into [Desktop
    // Entry] itself.
    for (qsizetype i = 1; i < commands.size(); ++i) {
        actions.append(ActionId(commands.at(i).name));
    }
    if (!actions.isEmpty()) {
        text += QStringLiteral("Actions=") + actions.join(QLatin1Char(';')) + QStringLiteral(";\n");
    }
    AppendCommandKeys(text, commands.first());
    for (qsizetype i = 1; i < commands.size(); ++i) {
        text += QStringLiteral("\n[Desktop Action ") + actions.at(i - 1) + QStringLiteral("]\n");
        text += QStringLiteral("Name=") + KeyFileEscaped(commands.at(i).name) + QLatin1Char('\n');
        AppendCommandKeys(text, commands.at(i));
    }
    return text;
}

// A header equal to [group] after trimming turns scanning on, any other header turns it off, and
// the first matching key wins; its value is the trimmed text after the first '=', not unescaped.
std::optional<QString> KeyFileEntry(const QString& text, const QString& group, const QString& key) {
    const QString header = QLatin1Char('[') + group + QLatin1Char(']');
    bool inGroup = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (IsGroupHeader(line)) {
            inGroup = line.trimmed() == header;
        } else if (inGroup && EntryKey(line) == key) {
            return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
        }
    }
    return std::nullopt;
}

QString WithKeyFileEntry(const QString& text, const QString& group, const QString& key,
                         const std::optional<QString>& value) {
    const QString header = QLatin1Char('[') + group + QLatin1Char(']');
    // A trailing newline would split into a last empty line; it is dropped here and put back when
    // joining, so a non-empty result ends in a newline.
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    const QString entry = value ? key + QLatin1Char('=') + *value : QString();
    qsizetype groupLine = -1;
    qsizetype insertAt = -1;
    // Only the first group named [group] is searched, since the loop breaks at the next header;
    // insertAt trails the group's last non-blank line, so a new key lands after its last entry,
    // before blank separator lines.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (IsGroupHeader(lines.at(i))) {
            if (groupLine >= 0) {
                break;
            }
            if (lines.at(i).trimmed() == header) {
                groupLine = i;
                insertAt = i + 1;
            }
            continue;
        }
        if (groupLine < 0) {
            continue;
        }
        // A found key is replaced in place or removed, and removal can take the now empty group
        // along; returning right away keeps the loop off the shifted indexes.
        if (EntryKey(lines.at(i)) == key) {
            if (value) {
                lines[i] = entry;
            } else {
                lines.removeAt(i);
                RemoveGroupIfEmpty(lines, groupLine);
            }
            return lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
        }
        if (!lines.at(i).trimmed().isEmpty()) {
            insertAt = i + 1;
        }
    }
    // Removing an absent key leaves the lines as they were; a missing group is appended after one
    // blank separator line, so an empty text with k set to v gives the lines [group] and k=v.
    if (value) {
        if (groupLine < 0) {
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) {
                lines.append(QString());
            }
            lines.append(header);
            insertAt = lines.size();
        }
        lines.insert(insertAt, entry);
    }
    return lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Any copy is removed first, so "b;a;" with a gives "a;b;", and an empty list gives "a;".
QString WithListItem(const QString& list, const QString& id) {
    return id + QLatin1Char(';') + WithoutListItem(list, id);
}

QString WithoutListItem(const QString& list, const QString& id) {
    // Empty parts are dropped, so ";;a;" gives "a;"; an empty result is an empty string rather
    // than ";".
    QStringList items = list.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    items.removeAll(id);
    return items.isEmpty() ? QString() : items.join(QLatin1Char(';')) + QLatin1Char(';');
}

// Reads each globs2 line as weight:type:pattern with an optional comma list of flags, of which
// only "cs" makes the match case-sensitive; the strict > keeps the first match on equal weight, a
// folder without a readable globs2 is skipped, and a non-numeric weight counts as 0.
QString GlobTypeOfExtension(const QStringList& mimeFolders, const QString& ext) {
    const QString pattern = QStringLiteral("*.") + ext;
    QString best;
    int bestWeight = -1;
    for (const QString& folder : mimeFolders) {
        QFile file(folder + QStringLiteral("/globs2"));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            continue;
        }
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.startsWith(QLatin1Char('#'))) {
                continue;
            }
            const QStringList fields = line.split(QLatin1Char(':'));
            if (fields.size() < 3) {
                continue;
            }
            const bool caseSensitive =
                fields.size() > 3 &&
                fields.at(3).split(QLatin1Char(',')).contains(QStringLiteral("cs"));
            const Qt::CaseSensitivity sensitivity =
                caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
            const int weight = fields.at(0).toInt();
            if (QString::compare(fields.at(2), pattern, sensitivity) == 0 && weight > bestWeight) {
                best = fields.at(1);
                bestWeight = weight;
            }
        }
    }
    return best;
}

} // namespace skm
