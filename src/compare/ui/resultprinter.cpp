/*
 * Lays out and paints a ResultTable onto a QPrinter. ComputeLayout measures everything from the
 * printer's resolution, its page rectangle and the 8-point font: the title rows, the row height,
 * each column's width from its widest cell, and the page plan that PlanPrintPages returns.
 * PageCount and Print each compute that layout afresh, so both agree for the same printer
 * settings. Print then walks the planned pages in order. On each page it repeats the title, the
 * header row and the footer, and draws only the rows and columns that page was given. All lengths
 * are device pixels derived from tenths of a millimetre.
 */
#include "compare/ui/resultprinter.h"

#include "schema/skmerror.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <algorithm>

namespace skm {

namespace {

// A grid cell prints on one line.
QString SingleLine(const QString& text) {
    // CR LF is tried first as one break, so a Windows line end becomes one space rather than two;
    // a lone CR or LF also becomes a space.
    static const QRegularExpression breaks(QStringLiteral("\\r\\n|[\\r\\n]"));
    return QString(text).replace(breaks, QStringLiteral(" "));
}

// A title entry may hold two lines (an info text with CR LF): each gets a line of its own.
QStringList TitleRows(const QStringList& titleLines) {
    // Same pattern as SingleLine, so a title entry "A\r\nB" yields the two rows "A" and "B", while
    // an entry without breaks stays one row.
    static const QRegularExpression breaks(QStringLiteral("\\r\\n|[\\r\\n]"));
    QStringList rows;
    for (const QString& line : titleLines)
        rows << line.split(breaks);
    return rows;
}

} // namespace

// Every measurement Print needs for one printer setup; pages holds which rows and which columns go
// on each page.
struct ResultPrinter::Layout {
    double tenth = 0; // device pixels per tenth of a millimetre
    double pageWidth = 0;
    double pageHeight = 0;
    double titleLineHeight = 0;
    double tableTop = 0;
    double rowHeight = 0;
    double footerBaseline = 0;
    QStringList titleRows;
    std::vector<double> columnWidths;
    std::vector<PrintPage> pages;
};

ResultPrinter::ResultPrinter(const ResultTable& table, QStringList titleLines, QString dateText)
    : m_table(table), m_titleLines(std::move(titleLines)), m_dateText(std::move(dateText)),
      m_font(QStringLiteral("Sans Serif")) {
    m_font.setPointSizeF(8);
}

ResultPrinter::Layout ResultPrinter::ComputeLayout(QPrinter& printer) const {
    Layout layout;
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    // resolution() is dots per inch, and an inch is 254 tenths of a millimetre; at 600 dpi one
    // tenth is about 2.36 pixels.
    layout.tenth = printer.resolution() / 254.0;
    layout.pageWidth = page.width();
    layout.pageHeight = page.height();

    const QFontMetricsF metrics(m_font, &printer);
    const double lineHeight = metrics.height();
    layout.titleRows = TitleRows(m_titleLines);
    layout.titleLineHeight = metrics.lineSpacing();
    // The table starts below the header margin and all title rows, plus an eighth of a line as a
    // gap; with three title rows, the header row begins three line spacings below the margin.
    layout.tableTop = m_margins.header * layout.tenth +
                      layout.titleRows.size() * layout.titleLineHeight + lineHeight / 8;
    // A thin margin above and below the text inside each row.
    layout.rowHeight = lineHeight + 4 * layout.tenth;
    // Footer texts sit on this baseline: the footer margin plus an eighth of a line above the
    // bottom of the page.
    layout.footerBaseline = layout.pageHeight - (m_margins.footer * layout.tenth + lineHeight / 8);

    // Each column gets the width of its widest cell, header included, measured as it will print on
    // one line; the 20 tenths added below give the 1 mm padding that Print leaves on each side.
    layout.columnWidths.assign(ResultRow::ColumnCount, 0);
    auto widen = [&](const ResultRow& row) {
        for (int column = 0; column < ResultRow::ColumnCount; ++column) {
            double& width = layout.columnWidths[static_cast<std::size_t>(column)];
            width = std::max(width, metrics.horizontalAdvance(SingleLine(row[column])));
        }
    };
    widen(m_table.header);
    for (const ResultRow& row : m_table.rows)
        widen(row);
    for (double& width : layout.columnWidths)
        width += 20 * layout.tenth;

    // Reserved at the bottom: the footer margin, two lines and two eighth-line gaps.
    const double footerArea = m_margins.footer * layout.tenth + 2 * lineHeight + 2 * lineHeight / 8;
    const double rowSpace = layout.pageHeight - layout.tableTop - footerArea;
    // One row is subtracted because every page repeats the header row; a row space of 25.6 row
    // heights gives 25 rows, 24 of them for data.
    const int rowsPerPage = static_cast<int>(rowSpace / layout.rowHeight) - 1; // header row
    // PlanPrintPages gets the column widths, the width up to the right margin, the data row count
    // and the rows per page; Print walks its pages in the order given.
    layout.pages =
        PlanPrintPages(layout.columnWidths, layout.pageWidth - m_margins.right * layout.tenth,
                       static_cast<int>(m_table.rows.size()), rowsPerPage);
    return layout;
}

// Builds the whole layout only to count pages, so the count matches what Print produces on the
// same printer.
int ResultPrinter::PageCount(QPrinter& printer) const {
    return static_cast<int>(ComputeLayout(printer).pages.size());
}

void ResultPrinter::Print(QPrinter& printer) const {
    const Layout layout = ComputeLayout(printer);
    QPainter painter;
    // When begin fails, the SkmError reaches the caller before anything is drawn.
    if (!painter.begin(&printer))
        throw SkmError(QStringLiteral("Der Drucker kann nicht angesprochen werden."));
    painter.setFont(m_font);
    QPen gridPen(Qt::black);
    // Grid lines are 0.2 mm wide, and padding keeps cell text 1 mm from each vertical border.
    gridPen.setWidthF(2 * layout.tenth);
    const double padding = 10 * layout.tenth;
    const int pageCount = static_cast<int>(layout.pages.size());

    for (int number = 1; number <= pageCount; ++number) {
        const PrintPage& page = layout.pages[static_cast<std::size_t>(number - 1)];
        // The first page is already open once begin succeeded; only later pages need newPage.
        if (number > 1)
            printer.newPage();

        painter.setPen(Qt::black);
        for (int line = 0; line < layout.titleRows.size(); ++line)
            painter.drawText(QRectF(m_margins.left * layout.tenth,
                                    m_margins.header * layout.tenth + line * layout.titleLineHeight,
                                    layout.pageWidth, layout.titleLineHeight),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                             layout.titleRows.at(line));

        double tableWidth = 0;
        for (int column = page.firstColumn; column < page.firstColumn + page.columnCount; ++column)
            tableWidth += layout.columnWidths[static_cast<std::size_t>(column)];
        // Centres the page's columns; a table wider than the page starts at the left edge instead
        // of at a negative x.
        const double left = std::max(0.0, (layout.pageWidth - tableWidth) / 2);

        // One row of this page's columns: the border in the grid pen, then the text in black,
        // flattened to one line and placed inside the padded cell.
        auto drawRow = [&](const ResultRow& row, double top) {
            double x = left;
            for (int column = page.firstColumn; column < page.firstColumn + page.columnCount;
                 ++column) {
                const double width = layout.columnWidths[static_cast<std::size_t>(column)];
                const QRectF cell(x, top, width, layout.rowHeight);
                painter.setPen(gridPen);
                painter.drawRect(cell);
                painter.setPen(Qt::black);
                painter.drawText(cell.adjusted(padding, 0, -padding, 0),
                                 Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                                 SingleLine(row[column]));
                x += width;
            }
        };
        // The header row is drawn at tableTop on every page, and the page's data rows follow one
        // row height apart.
        double top = layout.tableTop;
        drawRow(m_table.header, top);
        for (int row = page.firstRow; row < page.firstRow + page.rowCount; ++row) {
            top += layout.rowHeight;
            drawRow(m_table.rows[static_cast<std::size_t>(row)], top);
        }

        painter.setPen(Qt::black);
        painter.drawText(QPointF(m_margins.left * layout.tenth, layout.footerBaseline), m_dateText);
        const QString pageText = PageNumberText(number, pageCount);
        // The page number ends 2 mm left of the right margin, so it starts at that edge minus the
        // width of its text.
        const double right = layout.pageWidth - (m_margins.right + 20) * layout.tenth;
        painter.drawText(QPointF(right - painter.fontMetrics().horizontalAdvance(pageText),
                                 layout.footerBaseline),
                         pageText);
    }
    painter.end();
}

} // namespace skm
