#pragma once

#include "schema/schemabackend.h"
#include "schema/schemarecords.h"

#include <QList>

namespace skm {

// The rules by which raw catalogue rows become schema records; the same for every backend.

// The one table from ADO type codes to field types; ftUnknown for codes it does not list.
TFieldType FieldTypeFromAdo(int adoType);

// Size of a field: the defined size for the string and byte types, the numeric scale (taken
// as a signed byte, 4 when negative) for ftBCD, 38 for ftGuid, 0 for everything else.
std::int32_t FieldSizeRule(TFieldType type, qint64 definedSize, int numericScale);

// The field list of a table: unknown types left out, names made unique (ID, ID_1; COLUMN1,
// COLUMN2), auto-increment integers as ftAutoInc when the first column carries the property.
QList<FieldDescription> BuildFieldList(const std::vector<CatalogueColumn>& columns);

// Index rows combined into descriptions: a row with ordinal position below 2 starts an index,
// later rows append ";" and their column to the like-named index. Fails with
// "Index '%s' wurde nicht gefunden" for a continuation row without its index.
QList<IndexDescription> CombineIndexRows(const std::vector<CatalogueIndexRow>& rows);

// Sorts index rows the way an index catalogue delivers them: unique indexes first, then by
// index name and key position.
void SortIndexRows(std::vector<CatalogueIndexRow>& rows);

// One parameter record; a direction outside 0..4 fails with "Ungültiger Enum-Wert".
ParameterDescription DescribeParameter(const CatalogueParameter& parameter);

} // namespace skm
