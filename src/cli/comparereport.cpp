#include "cli/comparereport.h"

namespace skm::cli {

QStringList ReportHeaders(const CompareReport& report) {
    const ResultRow header = ResultHeader(report.title1, report.title2);
    return QStringList(header.cells.begin(), header.cells.end());
}

ResultTable ReportTable(const CompareReport& report) {
    return MakeResultTable(ResultHeader(report.title1, report.title2),
                           std::vector<ResultRow>(report.rows.begin(), report.rows.end()));
}

} // namespace skm::cli
