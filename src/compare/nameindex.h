#pragma once

#include <QCollatorSortKey>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace skm {

// A lookup over one list of names, built once, answering what a walk from the front of the list
// would answer: the position of the first entry equal to the name, or -1.
//
// Locale rule (tables, procedures, fields, indexes): equal under the user's locale collation
// without regard to case, exactly as SameNameLocale decides. With a real locale the entries are
// ordered by their collation sort keys, which compare as the collator does; with the C locale,
// where the collator compares case-folded code points, the folded text is the hash key.
// Ascii rule (parameters): equal when only the case of the letters a to z differs.
//
// Uses the locale that QLocale() gives when the index is built. Not thread-safe; each thread
// builds its own indexes.
class NameIndex {
public:
    enum class Rule { Locale, Ascii };

    explicit NameIndex(const QStringList& names, Rule rule = Rule::Locale);

    qsizetype indexOf(const QString& name) const;
    bool contains(const QString& name) const { return indexOf(name) >= 0; }
    // Looks up entry `position` of another index built with the same rule, reusing its key.
    qsizetype indexOfEntry(const NameIndex& other, qsizetype position) const;
    qsizetype size() const { return m_size; }

private:
    struct SortedEntry {
        QCollatorSortKey key;
        qsizetype position;
    };

    qsizetype findHashed(const QString& key) const;
    qsizetype findSorted(const QCollatorSortKey& key) const;

    // Lists up to this size (the fields or indexes of a table) are walked for a key, which costs
    // less than building a hash.
    static constexpr qsizetype kWalkedSize = 32;

    QStringList m_names;
    Rule m_rule;
    bool m_sorted = false; // locale rule under a real locale
    qsizetype m_size = 0;
    QStringList m_hashKeys;                 // per position, when hashed
    QHash<QString, qsizetype> m_firstByKey; // key -> first position, for longer lists
    std::vector<SortedEntry> m_entries;     // per position, when sorted
    std::vector<qsizetype> m_order;         // positions by (key, position)
};

// The names of records that carry a Name (fields, parameters), in list order.
template <typename Records> QStringList NamesOf(const Records& records) {
    QStringList names;
    names.reserve(records.size());
    for (const auto& record : records)
        names.append(record.Name);
    return names;
}

} // namespace skm
