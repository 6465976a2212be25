#pragma once

#include <QString>
#include <vector>

namespace skm {

// The name-matching rules of the program. Table, procedure, field and index names match
// without regard to case under the user's locale rules; parameter names without regard to
// case for the letters a to z only; keys, prefixes, switches and extensions are compared after
// UpperAscii.

// Converts only the letters a to z to upper case.
QString UpperAscii(const QString& text);
// Equal when only the case of the letters a to z differs.
bool SameNameAscii(const QString& a, const QString& b);
// Equal under the user's locale collation, without regard to case. Reentrant; each thread
// keeps its own collator.
bool SameNameLocale(const QString& a, const QString& b);

// Names asked again and again whether one of them matches a name as SameNameLocale decides
// (the field names of a table made unique). Whether the ASCII rule decides for a name is found
// once when it is added, so that most pairs are told apart without the collator and without
// building upper-case copies.
class LocaleNameList {
public:
    void reserve(std::size_t count) { m_entries.reserve(count); }
    // Adds the name unless one of the list matches it; false when one does.
    bool add(const QString& name);
    bool contains(const QString& name) const;

private:
    struct Entry {
        QString name;
        bool asciiDecides = false;
        std::size_t foldedHash = 0; // when the ASCII rule decides
    };
    bool holds(const Entry& probe) const;
    std::vector<Entry> m_entries;
};

} // namespace skm
