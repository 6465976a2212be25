/*
 * Turns raw catalogue rows into schema records. FieldTypeFromAdo and FieldSizeRule give each
 * column or parameter its type and size, and BuildFieldList assembles a table's fields.
 * SortIndexRows and CombineIndexRows merge per-column index rows into one description per index,
 * and DescribeParameter builds a parameter record. CombineIndexRows needs each index's starting
 * row before its other rows, the order SortIndexRows produces.
 */
#include "schema/catalogrules.h"

#include "schema/namematch.h"
#include "schema/skmerror.h"

#include <algorithm>
#include <utility>

namespace skm {

TFieldType FieldTypeFromAdo(int adoType) {
    using enum TFieldType;
    switch (adoType) {
    case 2:
    case 16:
        return ftSmallint;
    case 3:
    case 10:
    case 19:
        return ftInteger;
    case 17:
    case 18:
        return ftWord;
    case 20:
    case 21:
        return ftLargeint;
    case 4:
    case 5:
        return ftFloat;
    case 6:
    case 14:
    case 131:
    case 139:
        return ftBCD;
    case 11:
        return ftBoolean;
    case 133:
        return ftDate;
    case 134:
        return ftTime;
    case 7:
    case 64:
    case 135:
    case 137:
        return ftDateTime;
    case 200:
        return ftString;
    case 129:
        return ftFixedChar;
    case 8:
    case 130:
    case 202:
        return ftWideString;
    case 201:
    case 203:
        return ftMemo;
    case 128:
        return ftBytes;
    case 204:
        return ftVarBytes;
    case 205:
        return ftBlob;
    case 72:
        return ftGuid;
    case 12:
    case 138:
        return ftVariant;
    case 13:
        return ftInterface;
    case 9:
        return ftIDispatch;
    case 136:
        return ftDataSet;
    // Codes not listed come back as ftUnknown; BuildFieldList drops such columns,
    // DescribeParameter keeps them.
    default:
        return ftUnknown;
    }
}

std::int32_t FieldSizeRule(TFieldType type, qint64 definedSize, int numericScale) {
    using enum TFieldType;
    switch (type) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftBytes:
    case ftVarBytes:
        return static_cast<std::int32_t>(definedSize);
    case ftBCD: {
        // The scale is read as a signed byte: 2 stays 2, while 255 becomes -1 and yields 4.
        const auto scale = static_cast<std::int8_t>(numericScale);
        return scale < 0 ? 4 : scale;
    }
    case ftGuid:
        return 38;
    default:
        return 0;
    }
}

namespace {

// The column's name, or the first numbered name that no field has yet; taken by the field.
QString UniqueFieldName(LocaleNameList& taken, const QString& columnName) {
    // The plain name is used when no earlier field holds it yet; otherwise numbering starts at 1,
    // so columns ID, ID, ID_1 become ID, ID_1 and ID_1_1, and an empty name gives COLUMN1.
    if (!columnName.isEmpty() && taken.add(columnName))
        return columnName;
    const QString stem =
        columnName.isEmpty() ? QStringLiteral("COLUMN") : columnName + QStringLiteral("_");
    for (int n = 1;; ++n) {
        const QString candidate = stem + QString::number(n);
        if (taken.add(candidate))
            return candidate;
    }
}

} // namespace

QList<FieldDescription> BuildFieldList(const std::vector<CatalogueColumn>& columns) {
    QList<FieldDescription> fields;
    fields.reserve(static_cast<qsizetype>(columns.size()));
    // Decided from the first column alone: when it lacks the property, no column becomes
    // ftAutoInc, even one whose own flag is set.
    const bool autoIncrementKnown = !columns.empty() && columns.front().autoIncrement.has_value();
    LocaleNameList taken;
    taken.reserve(columns.size());
    for (const CatalogueColumn& column : columns) {
        FieldDescription field;
        field.DataType = FieldTypeFromAdo(column.adoType);
        // A skipped column takes no name, so it cannot push a later column's name to a numbered
        // one.
        if (field.DataType == TFieldType::ftUnknown)
            continue;
        field.Name = UniqueFieldName(taken, column.name);
        field.Size = FieldSizeRule(field.DataType, column.definedSize, column.numericScale);
        // Only ftBCD keeps its precision and only ftVariant its type name; the other types get
        // precision 0 and keep the record's default type name.
        field.Precision = field.DataType == TFieldType::ftBCD ? column.precision : 0;
        if (field.DataType == TFieldType::ftVariant)
            field.TypeName = column.typeName;
        // Tested on the mapped type, so only ftInteger columns (not ftSmallint or ftLargeint)
        // become ftAutoInc; a later column without the property counts as false.
        if (autoIncrementKnown && field.DataType == TFieldType::ftInteger &&
            column.autoIncrement.value_or(false))
            field.DataType = TFieldType::ftAutoInc;
        fields.append(std::move(field));
    }
    return fields;
}

QList<IndexDescription> CombineIndexRows(const std::vector<CatalogueIndexRow>& rows) {
    QList<IndexDescription> indexes;
    for (const CatalogueIndexRow& row : rows) {
        // Position 0 or 1 starts a new index, so two start rows with one name give two
        // descriptions.
        if (row.ordinalPosition < 2) {
            IndexDescription index;
            index.Name = row.indexName;
            index.Fields = row.columnName;
            if (row.primaryKey)
                index.Options.insert(TIndexOption::ixPrimary);
            if (row.unique)
                index.Options.insert(TIndexOption::ixUnique);
            if (!row.autoUpdate)
                index.Options.insert(TIndexOption::ixNonMaintained);
            indexes.append(std::move(index));
            continue;
        }
        // The first like-named description found takes the column: rows PK/1/ID then PK/2/NAME
        // give Fields "ID;NAME".
        auto found = std::find_if(indexes.begin(), indexes.end(), [&](const IndexDescription& i) {
            return SameNameLocale(i.Name, row.indexName);
        });
        if (found == indexes.end())
            throw SkmError(QStringLiteral("Index '%1' wurde nicht gefunden").arg(row.indexName));
        found->Fields += u';' + row.columnName;
    }
    return indexes;
}

void SortIndexRows(std::vector<CatalogueIndexRow>& rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CatalogueIndexRow& a, const CatalogueIndexRow& b) {
                         // Unique rows sort before non-unique ones; the name comparison is the
                         // plain QString order, and stable_sort keeps the input order of rows
                         // equal in all three keys.
                         if (a.unique != b.unique)
                             return a.unique;
                         if (a.indexName != b.indexName)
                             return a.indexName < b.indexName;
                         return a.ordinalPosition < b.ordinalPosition;
                     });
}

ParameterDescription DescribeParameter(const CatalogueParameter& parameter) {
    // Checked before the cast so the enum never holds a value outside 0..4.
    if (parameter.direction < 0 || parameter.direction > 4)
        throw SkmError(QStringLiteral("Ungültiger Enum-Wert"));
    ParameterDescription description;
    description.Name = parameter.name;
    description.DataType = FieldTypeFromAdo(parameter.adoType);
    description.Direction = static_cast<TParameterDirection>(parameter.direction);
    description.Size = parameter.size;
    // Precision and scale are kept as unsigned bytes.
    description.Precision = static_cast<std::uint8_t>(parameter.precision);
    description.NumericScale = static_cast<std::uint8_t>(parameter.numericScale);
    if (description.DataType == TFieldType::ftVariant)
        description.TypeName = parameter.typeName;
    return description;
}

} // namespace skm
