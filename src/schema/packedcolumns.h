#pragma once

#include "schema/schemabackend.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace skm {

// One table's columns in little memory, for a catalogue that waits whole in memory for the
// passes: the names in one string, the other properties in small records, the few type names in
// a list of their own. Unpacks into exactly the columns it was made from.
class PackedColumns {
public:
    PackedColumns() = default;
    explicit PackedColumns(const std::vector<CatalogueColumn>& columns);

    std::vector<CatalogueColumn> unpack() const;
    std::size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        qint64 definedSize = 0;
        qint32 nameEnd = 0;
        qint32 adoType = 0;
        qint32 precision = 0;
        qint32 numericScale = 0;
        qint32 typeName = -1;     // position in m_typeNames; -1 for a null type name
        qint8 autoIncrement = -1; // -1 when the property is not known
        bool nullName = false;
    };

    QString m_names;
    std::vector<Entry> m_entries;
    QStringList m_typeNames;
};

} // namespace skm
