#pragma once

#include "schema/fieldtype.h"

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

} // namespace skm
