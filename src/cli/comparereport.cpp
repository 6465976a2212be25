#include "cli/comparereport.h"

namespace skm::cli {

QStringList ReportHeaders(const CompareReport& report) {
    const ResultRow header = ResultHeader(report.title1, report.title2);
    return QStringList(header.cells.begin(), header.cells.end());
}

QString RowMark(const CompareReport& report, qsizetype i) {
    return report.baseline->accepted[static_cast<std::size_t>(i)] ? AcceptedMark() : NewMark();
}

// With a baseline the level cell carries the mark (the export formats have seven columns),
// and the baseline rows that no longer occur follow the rows.
ResultTable ReportTable(const CompareReport& report) {
    std::vector<ResultRow> rows(report.rows.begin(), report.rows.end());
    if (report.baseline) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (report.baseline->accepted[i])
                rows[i][0] = AcceptedMark();
        for (ResultRow row : report.baseline->resolved) {
            row[0] = ResolvedMark();
            rows.push_back(row);
        }
    }
    return MakeResultTable(ResultHeader(report.title1, report.title2), std::move(rows));
}

} // namespace skm::cli
