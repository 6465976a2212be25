#pragma once

#include "schema/fieldtype.h"

#include <QString>
#include <QStringList>

namespace skm {

// German texts for the coded schema properties; pure functions.
QString FieldTypeText(TFieldType type);
QString FieldTypeText(int ordinal);
// Appends one text per set option, in output order (the expression flag before the case
// flag); never clears the list.
void IndexOptionTexts(TIndexOptions options, QStringList& list);
QString ParamDirectionText(TParameterDirection direction);
QString ParamDirectionText(int ordinal);

} // namespace skm
