// Exports a result grid of many rows in one format and reports the time (building the file and
// writing it) and the peak memory of this process. One format per run, so that each peak is
// its own; bench/run_export_bench.sh runs all of them side by side.
// Usage: export_bench html|xlsx|docx|print [rows] [target]
//   (print: lays out and prints into a PDF; needs QT_QPA_PLATFORM=offscreen without a display)
#include "compare/docxexport.h"
#include "compare/exportformat.h"
#include "compare/htmlexport.h"
#include "compare/ui/resultprinter.h"
#include "compare/xlsxexport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QTextStream>
#include <sys/resource.h>

using namespace skm;

namespace {

// Builds count rows of seven columns whose values repeat in short cycles, so the export sees many
// duplicate texts. Column 2 spreads the rows over count / 20 + 1 table names: 100000 rows give
// 5001 names. The + 1 keeps the modulus at least 1, so fewer than 20 rows all fall on Tabelle_0.
std::vector<ResultRow> MakeRows(int count) {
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
        // Every third row says "fehlt" and the others a size from 0 to 249, so the cell texts
        // differ in length.
        row[5] = i % 3 == 0 ? QStringLiteral("fehlt") : QStringLiteral("Größe: %1").arg(i % 250);
        row[6] = i % 5 == 0 ? QStringLiteral("Typ: Integer") : QStringLiteral("%1").arg(i % 1000);
        rows.push_back(row);
    }
    return rows;
}

// ru_maxrss is the process's high-water mark, which Linux reports in kilobytes. The value never
// falls, so later readings include every earlier peak.
double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QString format = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("html");
    // std::atoi turns a non-numeric argument into 0. That gives an empty table, which MakeRows
    // handles because its modulus is then 1.
    const int count = argc > 2 ? std::atoi(argv[2]) : 100000;
    // Without a target the file goes to /tmp with the format as its extension, for example
    // /tmp/skm-export-bench.xlsx.
    const QString target = argc > 3 ? QString::fromLocal8Bit(argv[3])
                                    : QStringLiteral("/tmp/skm-export-bench.") + format;

    const ResultTable table = MakeResultTable(
        ResultHeader(QStringLiteral("SQLite (SQLite); Datenbank:/daten/release.db"),
                     QStringLiteral("SQLite (SQLite); Datenbank:/daten/produktion.db")),
        MakeRows(count));
    // Taken after the rows and the table exist, so the gap to the final peak is what the export
    // itself adds on top of the data.
    const double baseMegabytes = PeakMegabytes();

    QElapsedTimer timer;
    timer.start();
    int pages = 0;
    // Only the print path counts pages, so the pages > 0 check below leaves them out of the report
    // for the file formats.
    if (format == u"print") {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(target);
        const ResultPrinter printout(table, QStringList(8, QStringLiteral("Titelzeile")),
                                     QStringLiteral("Datum: 13.12.2026"));
        // PageCount lays the table out for this printer before Print runs, so the timing covers
        // that layout as well as the printing.
        pages = printout.PageCount(printer);
        printout.Print(printer);
    } else if (format == u"html") {
        WriteExportFile(target, HtmlExport(table));
    } else if (format == u"xlsx") {
        WriteExportFile(target, XlsxExport(table));
    } else if (format == u"docx") {
        WriteExportFile(target, DocxExport(table));
    } else {
        // An unknown format ends the run with exit code 2 before anything is timed or written.
        out << "unknown format " << format << '\n';
        return 2;
    }
    // The time spans both building the document and writing it to target.
    const double seconds = timer.nsecsElapsed() / 1e9;
    out << format << ": " << count << " rows in " << QString::number(seconds, 'f', 2) << " s, "
        << QString::number(QFileInfo(target).size() / 1e6, 'f', 1) << " MB file";
    if (pages > 0)
        out << ", " << pages << " pages";
    out << ", peak memory " << QString::number(PeakMegabytes(), 'f', 0) << " MB (rows alone "
        << QString::number(baseMegabytes, 'f', 0) << " MB)\n";
    return 0;
}
