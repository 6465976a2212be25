/*
 * Converts a table's columns to a compact form and back. The constructor appends all names to one
 * string and records where each ends, keeps the numeric properties in fixed records and stores
 * each distinct type name once. unpack walks the records in order to rebuild the columns. Flags
 * and -1 markers let a null name, a null type name and an unknown autoIncrement come back as null
 * or unset.
 */
#include "schema/packedcolumns.h"

namespace skm {

PackedColumns::PackedColumns(const std::vector<CatalogueColumn>& columns) {
    // Summing the name lengths first lets m_names be reserved once instead of growing with each
    // append.
    qsizetype length = 0;
    for (const CatalogueColumn& column : columns)
        length += column.name.size();
    m_names.reserve(length);
    m_entries.reserve(columns.size());
    for (const CatalogueColumn& column : columns) {
        m_names += column.name;
        Entry entry;
        entry.definedSize = column.definedSize;
        // nameEnd is the offset just past this name, and its start is the previous entry's end:
        // the names "id" and "name" give ends 2 and 6.
        entry.nameEnd = static_cast<qint32>(m_names.size());
        entry.adoType = column.adoType;
        entry.precision = column.precision;
        entry.numericScale = column.numericScale;
        if (!column.typeName.isNull()) {
            // A linear search over the distinct type names; the entry keeps the index.
            qsizetype position = m_typeNames.indexOf(column.typeName);
            if (position < 0) {
                position = m_typeNames.size();
                m_typeNames.append(column.typeName);
            }
            entry.typeName = static_cast<qint32>(position);
        }
        if (column.autoIncrement)
            entry.autoIncrement = *column.autoIncrement ? 1 : 0;
        // Null and empty names both add nothing to m_names, so only this flag tells them apart.
        entry.nullName = column.name.isNull();
        m_entries.push_back(entry);
    }
}

std::vector<CatalogueColumn> PackedColumns::unpack() const {
    std::vector<CatalogueColumn> columns;
    columns.reserve(m_entries.size());
    qsizetype nameStart = 0;
    for (const Entry& entry : m_entries) {
        CatalogueColumn column;
        if (!entry.nullName)
            column.name = QString(m_names.constData() + nameStart, entry.nameEnd - nameStart);
        // nameStart advances even past a null name, whose end equals the previous one.
        nameStart = entry.nameEnd;
        column.adoType = entry.adoType;
        column.definedSize = entry.definedSize;
        column.precision = entry.precision;
        column.numericScale = entry.numericScale;
        // -1 leaves autoIncrement unset; 1 and 0 give true and false.
        if (entry.autoIncrement >= 0)
            column.autoIncrement = entry.autoIncrement == 1;
        if (entry.typeName >= 0)
            column.typeName = m_typeNames[entry.typeName];
        columns.push_back(std::move(column));
    }
    return columns;
}

} // namespace skm
