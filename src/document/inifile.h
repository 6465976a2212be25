#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace skm {

// An INI file held in memory with the private-profile rules of the program's documents, its
// settings file and the update control file:
// - section and key names match without regard to letter case (the first section and the first
//   key of that name count); names and values are read with surrounding blanks removed, and a
//   value enclosed in a pair of equal quotes loses them;
// - values are read back whole (no length limit);
// - integers are decimal, "0x" hexadecimal is accepted when read; a missing or non-numeric
//   value gives the caller's default; booleans are written "1" or "0" and read as integers,
//   true when not 0;
// - writing a key that exists replaces its line in place; a new key goes after the last entry
//   of its section; a new section goes at the end, so sections keep the order of first writing;
// - lines the program does not understand (comments, blank lines) are kept as they stand.
// Text is UTF-8; bytes that are not valid UTF-8 are read as Windows-1252. Not thread-safe.
class IniFile {
public:
    IniFile() = default;

    // Parses the file's bytes (any line ending).
    static IniFile FromBytes(const QByteArray& bytes);
    // The file's contents: UTF-8, "\n" line endings.
    QByteArray ToBytes() const;

    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue = QString()) const;
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;

    // Line breaks in a value become blanks, so that a value never adds a line of its own; a value
    // that would lose blanks or quotes when read back is written in quotes.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);

    bool HasSection(const QString& section) const;
    bool HasKey(const QString& section, const QString& key) const;
    // Section names in file order, as written in the file.
    QStringList SectionNames() const;
    // Key names of the first section of that name, in file order.
    QStringList KeyNames(const QString& section) const;

private:
    struct Line {
        QString text;
        QString key; // empty for lines that are no entry
        QString value;
    };
    struct Section {
        QString name;
        QString header; // the "[name]" line as it stands
        QList<Line> lines;
    };

    const Section* FindSection(const QString& name) const;
    Section& SectionForWriting(const QString& name);
    const Line* FindEntry(const QString& section, const QString& key) const;

    QList<Line> m_preamble; // lines before the first section
    QList<Section> m_sections;
};

// Parses an integer the way the INI layer reads one: optional sign, decimal digits or "0x" and
// hexadecimal digits, nothing else; empty optional otherwise or when it does not fit an int.
std::optional<int> ParseIniInteger(const QString& text);

} // namespace skm
