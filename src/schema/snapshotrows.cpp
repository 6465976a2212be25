/*
 * Turns stored field, index and parameter descriptions into the raw catalogue rows a database
 * backend would report, and checks whether a field or parameter comes through that round trip.
 * AdoTypeOf gives each type its code. ColumnFor and the Snapshot functions fill the rows.
 * FieldFault runs a column back through FieldTypeFromAdo and FieldSizeRule to see that the stored
 * type and size come out again.
 */
#include "schema/snapshotrows.h"

#include "schema/catalogrules.h"
#include "schema/snapshotnames.h"

namespace skm {

std::optional<int> AdoTypeOf(TFieldType type) {
    using enum TFieldType;
    // ftInteger and ftAutoInc share one code, so the code alone cannot restore ftAutoInc;
    // ColumnFor carries it in autoIncrement instead. Types missing from the switch give nullopt.
    switch (type) {
    case ftUnknown:
        return 0;
    case ftSmallint:
        return 2;
    case ftInteger:
    case ftAutoInc:
        return 3;
    case ftWord:
        return 17;
    case ftLargeint:
        return 20;
    case ftFloat:
        return 5;
    case ftBCD:
        return 131;
    case ftBoolean:
        return 11;
    case ftDate:
        return 133;
    case ftTime:
        return 134;
    case ftDateTime:
        return 135;
    case ftString:
        return 200;
    case ftFixedChar:
        return 129;
    case ftWideString:
        return 202;
    case ftMemo:
        return 201;
    case ftBytes:
        return 128;
    case ftVarBytes:
        return 204;
    case ftBlob:
        return 205;
    case ftGuid:
        return 72;
    case ftVariant:
        return 12;
    case ftInterface:
        return 13;
    case ftIDispatch:
        return 9;
    case ftDataSet:
        return 136;
    default:
        return std::nullopt;
    }
}

namespace {

CatalogueColumn ColumnFor(const FieldDescription& field) {
    CatalogueColumn column;
    column.name = field.Name;
    // An unmapped type gets code 0, the same code ftUnknown gets; FieldFault refuses both.
    column.adoType = AdoTypeOf(field.DataType).value_or(0);
    column.definedSize = field.Size;
    // The size goes into both definedSize and numericScale, so FieldSizeRule sees the stored size
    // in whichever of the two it reads for the type.
    column.numericScale = field.Size;
    column.precision = field.Precision;
    column.autoIncrement = field.DataType == TFieldType::ftAutoInc;
    column.typeName = field.TypeName;
    return column;
}

} // namespace

QString FieldFault(const FieldDescription& field) {
    // ftUnknown has to be named here: AdoTypeOf gives it code 0, an engaged optional, so the
    // second test alone would let it through.
    if (field.DataType == TFieldType::ftUnknown || !AdoTypeOf(field.DataType))
        return QStringLiteral("der Feldtyp %1 kommt in keinem Katalog vor")
            .arg(FieldTypeName(field.DataType));
    const CatalogueColumn column = ColumnFor(field);
    const TFieldType mapped = FieldTypeFromAdo(column.adoType);
    // The size must come back unchanged from the type read back out of the code; a size the rule
    // would turn into another value is refused.
    if (FieldSizeRule(mapped, column.definedSize, column.numericScale) != field.Size)
        return QStringLiteral("die Größe %1 passt nicht zum Feldtyp %2")
            .arg(field.Size)
            .arg(FieldTypeName(field.DataType));
    if (mapped != TFieldType::ftBCD && field.Precision != 0)
        return QStringLiteral("eine Genauigkeit gibt es nur beim Feldtyp ftBCD");
    return {};
}

QString ParameterFault(const ParameterDescription& parameter) {
    // A parameter of type ftUnknown passes, because its code 0 is an engaged optional. ftAutoInc
    // is refused, since a parameter row has no auto-increment property to carry it.
    if (parameter.DataType == TFieldType::ftAutoInc || !AdoTypeOf(parameter.DataType))
        return QStringLiteral("der Parametertyp %1 kommt in keinem Katalog vor")
            .arg(FieldTypeName(parameter.DataType));
    return {};
}

std::vector<CatalogueColumn> SnapshotColumns(const QList<FieldDescription>& fields) {
    std::vector<CatalogueColumn> columns;
    columns.reserve(static_cast<std::size_t>(fields.size()));
    for (const FieldDescription& field : fields)
        columns.push_back(ColumnFor(field));
    return columns;
}

std::vector<CatalogueIndexRow> SnapshotIndexRows(const QList<IndexDescription>& indexes) {
    std::vector<CatalogueIndexRow> rows;
    rows.reserve(static_cast<std::size_t>(indexes.size()));
    for (const IndexDescription& index : indexes) {
        CatalogueIndexRow row;
        row.indexName = index.Name;
        row.columnName = index.Fields;
        // The position is always 1 because the row stands for the whole key.
        row.ordinalPosition = 1;
        row.primaryKey = index.Options.contains(TIndexOption::ixPrimary);
        row.unique = index.Options.contains(TIndexOption::ixUnique);
        // Maintenance is the default: only ixNonMaintained clears autoUpdate.
        row.autoUpdate = !index.Options.contains(TIndexOption::ixNonMaintained);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<CatalogueParameter> SnapshotParameters(const QList<ParameterDescription>& parameters) {
    std::vector<CatalogueParameter> rows;
    rows.reserve(static_cast<std::size_t>(parameters.size()));
    for (const ParameterDescription& parameter : parameters) {
        CatalogueParameter row;
        row.name = parameter.Name;
        row.adoType = AdoTypeOf(parameter.DataType).value_or(0);
        // The enum's underlying value is written as it is.
        row.direction = static_cast<int>(parameter.Direction);
        row.size = parameter.Size;
        row.precision = parameter.Precision;
        row.numericScale = parameter.NumericScale;
        row.typeName = parameter.TypeName;
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace skm
