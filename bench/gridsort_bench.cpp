// Fills the result grid with many rows of compare results and times showing them and sorting
// by every column in both directions, each including the repaint.
// Usage: gridsort_bench [rows]   (QT_QPA_PLATFORM=offscreen for a machine without a display)
#include "compare/ui/comparegrid.h"
#include "compare/ui/resultmodel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTextStream>

using namespace skm;

namespace {

// Same deterministic row pattern as the export benchmark. The repeated texts make the sort keys
// collide often within each column.
std::vector<skm::ResultRow> MakeRows(int count) {
    static const char* const entries[] = {"Feld", "Index", "Parameter", ""};
    std::vector<ResultRow> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        ResultRow row;
        row[0] = QStringLiteral("Fehler");
        row[1] = i % 7 == 0 ? QStringLiteral("Procedure") : QStringLiteral("Tabelle");
        row[2] = QStringLiteral("Tabelle_%1").arg((i * 7919) % (count / 20 + 1));
        row[3] = QString::fromLatin1(entries[i % 4]);
        row[4] = QStringLiteral("Spalte%1").arg((i * 104729) % 997);
        row[5] = i % 3 == 0 ? QStringLiteral("fehlt") : QStringLiteral("Größe: %1").arg(i % 250);
        row[6] = i % 5 == 0 ? QStringLiteral("Typ: Integer") : QStringLiteral("%1").arg(i % 1000);
        rows.push_back(row);
    }
    return rows;
}

double Milliseconds(const QElapsedTimer& timer) {
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTextStream out(stdout);

    CompareGrid grid;
    // A fixed window size gives each repaint the same viewport, so the sort timings stay
    // comparable between runs.
    grid.resize(1000, 700);
    grid.show();
    QApplication::processEvents();
    const std::vector<ResultRow> rows = MakeRows(count);

    QElapsedTimer timer;
    timer.start();
    // Rows go to the model in slices of 500, with the last slice cut short by std::min: 1200 rows
    // give 500, 500 and 200.
    for (std::size_t first = 0; first < rows.size(); first += 500) {
        const auto last = std::min(rows.size(), first + 500);
        grid.resultModel()->appendRows(
            {rows.begin() + static_cast<long>(first), rows.begin() + static_cast<long>(last)});
    }
    // The rows are counted as shown only after pending layout and paint events have been
    // processed.
    QApplication::processEvents();
    out << count << " rows appended in batches of 500 and shown: " << Milliseconds(timer)
        << " ms\n";

    double worst = 0;
    QHeaderView* header = grid.horizontalHeader();
    for (int column = 0; column < ResultRow::ColumnCount; ++column) {
        // Two clicks per column. The grid's sort state read after each click tells which direction
        // that click produced.
        for (int click = 0; click < 2; ++click) {
            timer.restart();
            // Emitting the header's signal directly runs the grid's connected sort handler as a
            // user click would, without synthetic mouse events.
            emit header->sectionClicked(column);
            // The synchronous repaint puts the painting of the newly sorted rows inside the
            // measured time.
            grid.viewport()->repaint();
            QApplication::processEvents();
            const double ms = Milliseconds(timer);
            worst = std::max(worst, ms);
            out << "sort column " << column << (grid.sortState().ascending() ? " asc" : " desc")
                << ": " << ms << " ms\n";
        }
    }
    // The maximum over all 2 × ColumnCount clicks.
    out << "slowest sort: " << worst << " ms\n";
    return 0;
}
