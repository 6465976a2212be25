#pragma once

#include "compare/compareoutcome.h"

#include <QList>
#include <QString>

namespace skm::cli {

// A compare in which an object could not be read is incomplete: skemora-cli names every such
// object on standard error, adds their number to the summary line and ends with status 2.

// "nicht verglichen: Tabelle "name": message"; the name with its line breaks escaped.
QString NotComparedMessage(const NotComparedObject& object);

// "Vergleich unvollständig: 1 Objekt nicht verglichen." or "... N Objekte ..."; empty for 0.
QString NotComparedSummary(qsizetype count);

} // namespace skm::cli
