#pragma once

#include "schema/fieldtype.h"
#include "schema/objectcatalogue.h"

#include <QString>
#include <optional>

namespace skm {

// The names under which a snapshot file writes the coded schema properties: the enumeration
// members' own names ("ftString", "ixPrimary", "pdInput"), independent of the German texts.
QString FieldTypeName(TFieldType type);
std::optional<TFieldType> FieldTypeFromName(const QString& name);
QString IndexOptionName(TIndexOption option);
std::optional<TIndexOption> IndexOptionFromName(const QString& name);
QString DirectionName(TParameterDirection direction);
std::optional<TParameterDirection> DirectionFromName(const QString& name);

// The kinds beyond fields, indexes and parameters, by the names of their members.
struct ObjectKindName {
    bool ObjectKinds::*kind;
    const char* name;
};
inline constexpr ObjectKindName kObjectKindNames[] = {
    {&ObjectKinds::columnRules, "columnRules"}, {&ObjectKinds::foreignKeys, "foreignKeys"},
    {&ObjectKinds::checks, "checks"},           {&ObjectKinds::triggers, "triggers"},
    {&ObjectKinds::tableKinds, "tableKinds"},   {&ObjectKinds::routines, "routines"},
    {&ObjectKinds::sequences, "sequences"},     {&ObjectKinds::types, "types"},
};
// "table", "view", "materializedView", "partitionedTable", "other".
QString TableKindName(TableKind kind);
std::optional<TableKind> TableKindFromName(const QString& name);
// "enum", "domain", "composite".
QString TypeKindName(TypeDescription::Kind kind);
std::optional<TypeDescription::Kind> TypeKindFromName(const QString& name);

} // namespace skm
