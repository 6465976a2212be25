#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace skm {

// The fixed print settings of the result grid, lengths in tenths of a millimetre measured from
// the edges of the printable area.
struct PrintMargins {
    int header = 11; // top: the first title line starts this far below the top edge
    int footer = 5;  // bottom
    int left = 15;
    int right = 5;
};

// One printed page: a run of columns for a run of rows (grid rows after the header row, which
// every page repeats).
struct PrintPage {
    int firstColumn = 0;
    int columnCount = 0;
    int firstRow = 0;
    int rowCount = 0;

    friend bool operator==(const PrintPage&, const PrintPage&) = default;
};

// Splits the table into pages: the columns are grouped from the left while their widths fit
// into availableWidth (a column wider than that stands alone); every group is printed for all
// rows, rowsPerPage rows a page (at least one), before the next group follows. A table without
// rows still gives one page per column group.
std::vector<PrintPage> PlanPrintPages(const std::vector<double>& columnWidths,
                                      double availableWidth, int rowCount, int rowsPerPage);

// "Seite: 2/3"; with a single page "Seite: 1".
QString PageNumberText(int page, int pageCount);

// "Datum: " and the date as day, month and four-digit year with the date separator between.
QString PrintDateText(const QDate& date, QChar separator);
// The separator of a date format such as "dd.MM.yyyy": its first character that is no letter
// and no blank; "/" when it has none.
QChar DateSeparatorOf(const QString& dateFormat);

// The eight title lines of a printout, four per connection: "Verbindung 1: " + title,
// "Verbindungstyp: " + type text, info caption, info text; then the same for connection 2.
// The descriptions are those of the connection strings; an unknown provider gives an empty type
// text and two empty lines.
QStringList PrintTitleLines(const QString& title1, const QString& connectionString1,
                            const QString& title2, const QString& connectionString2);

} // namespace skm
