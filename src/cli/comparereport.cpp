#include "cli/comparereport.h"

namespace skm::cli {

QStringList ReportHeaders(const CompareReport& report) {
    return {QStringLiteral("Level"),
            QStringLiteral("Objekt"),
            QStringLiteral("Bezeichnung"),
            QStringLiteral("Eintrag"),
            QStringLiteral("Name"),
            report.title1,
            report.title2};
}

} // namespace skm::cli
