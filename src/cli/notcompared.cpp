/*
 * Formats the standard-error text for objects a compare could not read: one line per object, with
 * line breaks in the name escaped so it stays on one line, plus a count summary.
 */
#include "cli/notcompared.h"

#include "compare/lineescape.h"

namespace skm::cli {

QString NotComparedMessage(const NotComparedObject& object) {
    return QStringLiteral("nicht verglichen: %1 \"%2\": %3")
        .arg(object.objectKind, EscapeLineBreaks(object.name), object.message);
}

QString NotComparedSummary(qsizetype count) {
    if (count == 0)
        return {};
    // A count of 1 takes the singular "Objekt".
    if (count == 1)
        return QStringLiteral("Vergleich unvollständig: 1 Objekt nicht verglichen.");
    return QStringLiteral("Vergleich unvollständig: %1 Objekte nicht verglichen.").arg(count);
}

} // namespace skm::cli
