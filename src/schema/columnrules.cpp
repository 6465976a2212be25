/*
 * Keeps column rules in packed form and rebuilds them on request. append puts the name in m_names,
 * a record with nullability and a default index in m_records, and a default text, when there is
 * one, in m_defaults. at and defaultText read these back by position.
 */
#include "schema/columnrules.h"

#include <utility>

namespace skm {

void ColumnRules::reserve(qsizetype size) {
    m_names.reserve(size);
    m_records.reserve(static_cast<std::size_t>(size));
}

void ColumnRules::append(const ColumnRule& rule) {
    Record record;
    record.nullable = rule.Nullable;
    if (rule.Default) {
        // The index is the count of defaults so far, so defaults are numbered only among the
        // columns that have one. For example, the third column gets 1 when only the first column
        // had a default.
        record.defaultAt = static_cast<std::int32_t>(m_defaults.size());
        m_defaults.append(*rule.Default);
    }
    m_names.append(rule.Name);
    m_records.push_back(record);
}

ColumnRules& ColumnRules::operator+=(ColumnRules&& other) {
    if (isEmpty())
        return *this = std::move(other);
    // Indices in other's records count from 0 in other's own list. Shifting them by this count
    // keeps them on the same texts: other's 0 becomes 3 after three defaults here.
    const auto defaultsBefore = static_cast<std::int32_t>(m_defaults.size());
    m_names += std::move(other.m_names);
    m_defaults += std::move(other.m_defaults);
    for (Record record : other.m_records) {
        if (record.defaultAt >= 0)
            record.defaultAt += defaultsBefore;
        m_records.push_back(record);
    }
    other = ColumnRules();
    return *this;
}

const QString* ColumnRules::defaultText(qsizetype position) const {
    const std::int32_t at = record(position).defaultAt;
    return at < 0 ? nullptr : &m_defaults[at];
}

ColumnRule ColumnRules::at(qsizetype position) const {
    ColumnRule rule;
    rule.Name = m_names[position];
    rule.Nullable = nullable(position);
    if (const QString* text = defaultText(position))
        rule.Default = *text;
    return rule;
}

} // namespace skm
