#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace skm {

// Nullability and default of one column.
struct ColumnRule {
    QString Name;
    bool Nullable = true;
    std::optional<QString> Default; // the expression as the catalogue prints it
};

// The rules of one table's columns, in column order. A large catalogue has one per column, so
// they are held packed: the names in one list, a small record per column, and the default texts
// only of the columns that have one.
class ColumnRules {
public:
    class const_iterator {
    public:
        const_iterator(const ColumnRules& rules, qsizetype position)
            : m_rules(&rules), m_position(position) {}
        ColumnRule operator*() const { return m_rules->at(m_position); }
        const_iterator& operator++() {
            ++m_position;
            return *this;
        }
        bool operator==(const const_iterator& other) const = default;

    private:
        const ColumnRules* m_rules;
        qsizetype m_position;
    };

    void reserve(qsizetype size);
    void append(const ColumnRule& rule);
    // Adds the rules of `other` after these.
    ColumnRules& operator+=(ColumnRules&& other);

    qsizetype size() const { return m_names.size(); }
    bool isEmpty() const { return m_names.isEmpty(); }
    bool empty() const { return isEmpty(); }
    const QStringList& names() const { return m_names; }
    const QString& name(qsizetype position) const { return m_names[position]; }
    bool nullable(qsizetype position) const { return record(position).nullable; }
    // The default text, or null when the column has none.
    const QString* defaultText(qsizetype position) const;
    ColumnRule at(qsizetype position) const;

    const_iterator begin() const { return {*this, 0}; }
    const_iterator end() const { return {*this, size()}; }

private:
    struct Record {
        std::int32_t defaultAt = -1; // position in m_defaults, or -1
        bool nullable = true;
    };

    const Record& record(qsizetype position) const {
        return m_records[static_cast<std::size_t>(position)];
    }

    QStringList m_names;
    std::vector<Record> m_records;
    QStringList m_defaults;
};

} // namespace skm
