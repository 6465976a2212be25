/*
 * Holds an INI file as its original lines, each kept with its raw text and, for entries, the
 * parsed key and value, so that ToBytes gives back every line that was not written to. FromBytes
 * sorts decoded lines into a preamble and sections. FindSection and FindEntry walk these in file
 * order and take the first case-insensitive match. The writers go through SectionForWriting, which
 * appends a section when none matches, and then rewrite one line or insert one. Each reader falls
 * back to the caller's default, and integers go through ParseIniInteger.
 */
#include "document/inifile.h"

#include "document/legacytext.h"

#include <climits>

namespace skm {

namespace {

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool IsQuote(QChar c) {
    return c == u'"' || c == u'\'';
}

// True only for at least two characters that begin and end with the same kind of quote, so a lone
// quote or a value like 'x" is not quoted.
bool IsQuoted(const QString& text) {
    return text.size() >= 2 && IsQuote(text.front()) && text.back() == text.front();
}

// Blanks inside the quotes survive because trimming comes first: the raw text ` " a " ` reads as "
// a ".
QString ValueAsRead(const QString& raw) {
    const QString trimmed = raw.trimmed();
    return IsQuoted(trimmed) ? trimmed.mid(1, trimmed.size() - 2) : trimmed;
}

// Quotes exactly the values that ValueAsRead would change: one with outer blanks, which would be
// trimmed, or one already in quotes, which would lose them; for example 'x' is written as "'x'"
// and reads back as 'x'.
QString ValueAsWritten(QString value) {
    // The pair is replaced first so that a Windows line break becomes one blank, not two.
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(u'\r', u' ');
    value.replace(u'\n', u' ');
    const bool losesBlanks =
        !value.isEmpty() && (value.front().isSpace() || value.back().isSpace());
    if (losesBlanks || IsQuoted(value))
        return u'"' + value + u'"';
    return value;
}

// Names are never quoted, since the reader trims keys and section names anyway.
QString NameAsWritten(QString name) {
    name.replace(u'\r', u' ');
    name.replace(u'\n', u' ');
    return name.trimmed();
}

} // namespace

// Example: "-0x10" gives -16, "0xFFFFFFFF" gives -1 through the 32-bit wrap below, and "12abc",
// "0x" or " 1 2" give no value.
std::optional<int> ParseIniInteger(const QString& text) {
    QString digits = text.trimmed();
    bool negative = false;
    if (digits.startsWith(u'-') || digits.startsWith(u'+')) {
        negative = digits.front() == u'-';
        digits = digits.mid(1);
    }
    int base = 10;
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        digits = digits.mid(2);
    }
    // Catches "", "-" and "0x" alike.
    if (digits.isEmpty())
        return std::nullopt;
    for (const QChar c : digits) {
        const bool digit = c >= u'0' && c <= u'9';
        const bool hexLetter = (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!digit && !(base == 16 && hexLetter))
            return std::nullopt;
    }
    bool ok = false;
    // A digit string too long for qlonglong leaves ok false.
    const qlonglong magnitude = digits.toLongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    const qlonglong value = negative ? -magnitude : magnitude;
    // Hexadecimal values up to 0xFFFFFFFF wrap into the negative range, as a 32-bit read does.
    if (base == 16 && !negative && value > INT_MAX && value <= 0xFFFFFFFFLL)
        return static_cast<int>(static_cast<quint32>(value));
    // Decimal and negative values outside int fail here, so "4294967295" gives no value while
    // "0xFFFFFFFF" wraps above.
    if (value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

IniFile IniFile::FromBytes(const QByteArray& bytes) {
    IniFile file;
    QStringList lines = DecodeIniText(bytes).split(u'\n');
    // Without this, a file ending in a line break would gain an empty line on each read and write.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast(); // the break after the last line
    for (QString text : lines) {
        // Lets CRLF files parse like LF files; ToBytes writes LF only.
        if (text.endsWith(u'\r'))
            text.chop(1);
        const QString trimmed = text.trimmed();
        if (trimmed.startsWith(u'[')) {
            const qsizetype close = trimmed.indexOf(u']');
            // "[ Name ] x" gives "Name"; a header without ']' such as "[Name" gives "Name" too.
            const QString name = (close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1)).trimmed();
            file.m_sections.append(Section{name, text, {}});
            continue;
        }
        Line line{text, {}, {}};
        const qsizetype equals = text.indexOf(u'=');
        // An entry needs at least one character before its first '=', so "=x" is no entry and a
        // value may itself contain '='; lines whose trimmed text starts with ';' are comments.
        if (!trimmed.startsWith(u';') && equals > 0) {
            line.key = text.left(equals).trimmed();
            line.value = ValueAsRead(text.mid(equals + 1));
        }
        (file.m_sections.isEmpty() ? file.m_preamble : file.m_sections.back().lines).append(line);
    }
    return file;
}

// Headers are written as they stood, not rebuilt from the name.
QByteArray IniFile::ToBytes() const {
    QString text;
    for (const Line& line : m_preamble)
        text += line.text + u'\n';
    for (const Section& section : m_sections) {
        text += section.header + u'\n';
        for (const Line& line : section.lines)
            text += line.text + u'\n';
    }
    return text.toUtf8();
}

// Later sections of the same name are kept in the output but are never found.
const IniFile::Section* IniFile::FindSection(const QString& name) const {
    for (const Section& section : m_sections) {
        if (SameName(section.name, name))
            return &section;
    }
    return nullptr;
}

// Lines with an empty key (comments, blank lines, text without '=') are skipped.
const IniFile::Line* IniFile::FindEntry(const QString& sectionName, const QString& key) const {
    const Section* section = FindSection(sectionName);
    if (!section)
        return nullptr;
    for (const Line& line : section->lines) {
        if (!line.key.isEmpty() && SameName(line.key, key))
            return &line;
    }
    return nullptr;
}

IniFile::Section& IniFile::SectionForWriting(const QString& name) {
    for (Section& section : m_sections) {
        if (SameName(section.name, name))
            return section;
    }
    // The cleaned name goes into both name and header, so FindSection finds the new section on the
    // next call.
    const QString written = NameAsWritten(name);
    m_sections.append(Section{written, u'[' + written + u']', {}});
    return m_sections.back();
}

QString IniFile::ReadString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
    const Line* line = FindEntry(section, key);
    // A present entry with an empty value returns the empty string, not the default.
    return line ? line->value : defaultValue;
}

int IniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    const Line* line = FindEntry(section, key);
    if (!line)
        return defaultValue;
    // A present but non-numeric value such as "yes" gives the default, as a missing one does.
    return ParseIniInteger(line->value).value_or(defaultValue);
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
    // "2" reads as true and "abc" as defaultValue.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::WriteString(const QString& sectionName, const QString& key, const QString& value) {
    Section& section = SectionForWriting(sectionName);
    const QString writtenValue = ValueAsWritten(value);
    for (Line& line : section.lines) {
        if (!line.key.isEmpty() && SameName(line.key, key)) {
            // The key keeps its line and its spelling; only the value changes.
            line.text = line.key + u'=' + writtenValue;
            // Keeps the stored value equal to what FromBytes would read from the new line.
            line.value = ValueAsRead(writtenValue);
            return;
        }
    }
    // '=' is removed because FromBytes splits at the first '=': the key "a=b" is written as "ab".
    const QString writtenKey = NameAsWritten(key).remove(u'=');
    Line line{writtenKey + u'=' + writtenValue, writtenKey, ValueAsRead(writtenValue)};
    // After the last entry, so that blank lines closing the section stay at its end.
    qsizetype at = section.lines.size();
    // Lines that are blank or only whitespace are skipped from the end; with lines [x=1, "", ""]
    // the loop stops at 1, so the new entry follows x=1.
    while (at > 0 && section.lines.at(at - 1).text.trimmed().isEmpty())
        --at;
    section.lines.insert(at, line);
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::HasSection(const QString& section) const {
    return FindSection(section) != nullptr;
}

bool IniFile::HasKey(const QString& section, const QString& key) const {
    return FindEntry(section, key) != nullptr;
}

// Duplicate section names each appear, once per section.
QStringList IniFile::SectionNames() const {
    QStringList names;
    for (const Section& section : m_sections)
        names.append(section.name);
    return names;
}

QStringList IniFile::KeyNames(const QString& sectionName) const {
    QStringList names;
    if (const Section* section = FindSection(sectionName)) {
        for (const Line& line : section->lines) {
            if (!line.key.isEmpty())
                names.append(line.key);
        }
    }
    return names;
}

} // namespace skm
