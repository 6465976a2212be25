#pragma once

#include "schema/schemabackend.h"
#include "schema/schemarecords.h"

#include <QList>
#include <optional>
#include <vector>

namespace skm {

// The raw catalogue rows that give back exactly the stored records when the shared catalogue
// rules are applied to them: a snapshot answers the schema-access layer like a database.

// The ADO type code that maps onto `type` (adInteger for ftAutoInc); none for the members the
// type table never produces.
std::optional<int> AdoTypeOf(TFieldType type);

// Empty when the field can be stored; otherwise the fault in German (a type the catalogue
// never gives a field, a size the size rule cannot produce for the type).
QString FieldFault(const FieldDescription& field);
// The same for a parameter (any type of the type table, ftUnknown included).
QString ParameterFault(const ParameterDescription& parameter);

// Every column carries the auto-increment property, so ftAutoInc comes back as it was.
std::vector<CatalogueColumn> SnapshotColumns(const QList<FieldDescription>& fields);
// One row per index holding its whole key column list, so names containing ";" stay intact.
std::vector<CatalogueIndexRow> SnapshotIndexRows(const QList<IndexDescription>& indexes);
std::vector<CatalogueParameter> SnapshotParameters(const QList<ParameterDescription>& parameters);

} // namespace skm
