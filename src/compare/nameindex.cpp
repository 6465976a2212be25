/*
 * Answers first-match name lookups in one of two ways, chosen at construction. Under the locale
 * rule with a locale other than C, it uses a binary search over positions sorted by collator key
 * and then by position. Otherwise it uses hash keys per position (upper-cased ASCII or case-folded
 * text): short lists are walked, and longer lists go through a hash of first positions.
 * indexOfEntry reuses the other index's stored key when both indexes were built the same way.
 */
#include "compare/nameindex.h"

#include "schema/namematch.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace skm {

namespace {

// The collator SameNameLocale uses, for the locale in force; rebuilt when that locale changes.
const QCollator& LocaleCollator() {
    thread_local QString localeName;
    thread_local QCollator collator;
    const QLocale locale;
    // The collator is rebuilt whenever the cached BCP 47 name or the collator's locale differs
    // from the default QLocale at this moment; it is kept per thread.
    if (localeName != locale.bcp47Name() || collator.locale() != locale) {
        collator = QCollator(locale);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        localeName = locale.bcp47Name();
    }
    return collator;
}

// The C-locale collator compares code point by code point after simple case folding.
QString FoldedKey(const QString& name) {
    bool ascii = true;
    bool upper = false;
    for (QChar c : name) {
        ascii = ascii && c.unicode() < 0x80;
        upper = upper || (c >= u'A' && c <= u'Z');
    }
    // For pure ASCII, lower-casing is the case fold, and a name without A to Z is returned
    // unchanged: "kunde" stays as it is, and "Kunde" becomes "kunde".
    if (ascii)
        return upper ? name.toLower() : name;
    // Other names are folded per code point, so a surrogate pair is folded as one character.
    QList<uint> codePoints = name.toUcs4();
    for (uint& c : codePoints)
        c = QChar::toCaseFolded(static_cast<char32_t>(c));
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()),
                             codePoints.size());
}

} // namespace

NameIndex::NameIndex(const QStringList& names, Rule rule)
    : m_names(names), m_rule(rule), m_size(names.size()) {
    const QCollator* collator = nullptr;
    if (rule == Rule::Locale) {
        collator = &LocaleCollator();
        m_sorted = collator->locale().language() != QLocale::C;
    }
    if (m_sorted) {
        m_entries.reserve(static_cast<std::size_t>(names.size()));
        for (qsizetype i = 0; i < names.size(); ++i)
            m_entries.push_back({collator->sortKey(names[i]), i});
        m_order.resize(m_entries.size());
        for (std::size_t i = 0; i < m_order.size(); ++i)
            m_order[i] = static_cast<qsizetype>(i);
        std::sort(m_order.begin(), m_order.end(), [this](qsizetype a, qsizetype b) {
            const int c = m_entries[static_cast<std::size_t>(a)].key.compare(
                m_entries[static_cast<std::size_t>(b)].key);
            return c != 0 ? c < 0 : a < b;
        });
        return;
    }
    m_hashKeys.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i)
        m_hashKeys.append(rule == Rule::Ascii ? UpperAscii(names[i]) : FoldedKey(names[i]));
    if (m_size <= kWalkedSize)
        return;
    m_firstByKey.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i)
        if (!m_firstByKey.contains(m_hashKeys[i]))
            m_firstByKey.insert(m_hashKeys[i], i);
}

qsizetype NameIndex::indexOf(const QString& name) const {
    if (m_sorted)
        return findSorted(LocaleCollator().sortKey(name));
    return findHashed(m_rule == Rule::Ascii ? UpperAscii(name) : FoldedKey(name));
}

qsizetype NameIndex::indexOfEntry(const NameIndex& other, qsizetype position) const {
    const auto at = static_cast<std::size_t>(position);
    // Sort keys can be reused only when both indexes are sorted, and hash keys only when both are
    // hashed under the same rule, because ASCII and folded keys differ; in every other case the
    // name is looked up afresh.
    if (m_sorted && other.m_sorted)
        return findSorted(other.m_entries[at].key);
    if (!m_sorted && !other.m_sorted && m_rule == other.m_rule)
        return findHashed(other.m_hashKeys[position]);
    return indexOf(other.m_names[position]);
}

qsizetype NameIndex::findHashed(const QString& key) const {
    if (m_size <= kWalkedSize)
        return m_hashKeys.indexOf(key);
    return m_firstByKey.value(key, -1);
}

qsizetype NameIndex::findSorted(const QCollatorSortKey& key) const {
    // Equal keys are ordered by position, so the first of them is the first match in the list.
    const auto it = std::lower_bound(
        m_order.begin(), m_order.end(), key, [this](qsizetype entry, const QCollatorSortKey& k) {
            return m_entries[static_cast<std::size_t>(entry)].key.compare(k) < 0;
        });
    // lower_bound finds the first entry not less than the key; if that entry is not equal to the
    // key, the name is absent.
    if (it == m_order.end() || m_entries[static_cast<std::size_t>(*it)].key.compare(key) != 0)
        return -1;
    return *it;
}

} // namespace skm
