/*
 * Plans the pages of a printed result grid and builds the texts printed on them. GroupColumns cuts
 * the columns into runs that fit the available width, and PlanPrintPages crosses each run with
 * slices of rows. The page-number, date and connection-title texts are built separately.
 */
#include "compare/printlayout.h"

#include "schema/connectiondescription.h"

#include <algorithm>

namespace skm {

namespace {

struct ColumnRun {
    int first = 0;
    int count = 0;
};

std::vector<ColumnRun> GroupColumns(const std::vector<double>& widths, double availableWidth) {
    std::vector<ColumnRun> groups;
    double used = 0;
    for (int column = 0; column < static_cast<int>(widths.size()); ++column) {
        const double width = widths[static_cast<std::size_t>(column)];
        // A column starts a new group when it is the first one or would overflow the current
        // group. A column wider than the whole width still joins an empty group, which then closes
        // at the next column. Widths 40, 50, 30 in 100 give the groups {first 0, count 2} and
        // {first 2, count 1}.
        if (groups.empty() || used + width > availableWidth) {
            groups.push_back({column, 0});
            used = 0;
        }
        ++groups.back().count;
        used += width;
    }
    return groups;
}

void AppendConnection(QStringList& lines, const QString& label, const QString& title,
                      const QString& connectionString) {
    const ConnectionDescription description = DescribeConnection(connectionString);
    lines << label + title << QStringLiteral("Verbindungstyp: ") + description.typeText
          << description.infoCaption << description.infoText;
}

} // namespace

std::vector<PrintPage> PlanPrintPages(const std::vector<double>& columnWidths,
                                      double availableWidth, int rowCount, int rowsPerPage) {
    // At least one row per page; with zero, first would never move past zero.
    rowsPerPage = std::max(1, rowsPerPage);
    std::vector<PrintPage> pages;
    for (const ColumnRun& group : GroupColumns(columnWidths, availableWidth)) {
        int first = 0;
        // A do-while, so every group yields a page even with no rows. 25 rows at 10 a page give
        // rows 0–9, 10–19 and 20–24.
        do {
            const int count = std::min(rowsPerPage, rowCount - first);
            pages.push_back({group.first, group.count, first, std::max(0, count)});
            first += rowsPerPage;
        } while (first < rowCount);
    }
    return pages;
}

QString PageNumberText(int page, int pageCount) {
    QString text = QStringLiteral("Seite: %1").arg(page);
    if (pageCount > 1)
        text += QStringLiteral("/%1").arg(pageCount);
    return text;
}

QString PrintDateText(const QDate& date, QChar separator) {
    const auto number = [](int value, int digits) {
        return QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0'));
    };
    return QStringLiteral("Datum: ") + number(date.day(), 2) + separator + number(date.month(), 2) +
           separator + number(date.year(), 4);
}

QChar DateSeparatorOf(const QString& dateFormat) {
    for (const QChar c : dateFormat)
        if (!c.isLetter() && !c.isSpace() && c != u'\'')
            return c;
    return QLatin1Char('/');
}

QStringList PrintTitleLines(const QString& title1, const QString& connectionString1,
                            const QString& title2, const QString& connectionString2) {
    QStringList lines;
    AppendConnection(lines, QStringLiteral("Verbindung 1: "), title1, connectionString1);
    AppendConnection(lines, QStringLiteral("Verbindung 2: "), title2, connectionString2);
    return lines;
}

} // namespace skm
