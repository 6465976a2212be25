#pragma once

#include "compare/printlayout.h"
#include "compare/resulttable.h"

#include <QFont>
#include <QStringList>

class QPrinter;

namespace skm {

// Prints a result table on a printer (or into a PDF): portrait, the title lines at the top left
// of every page, the table centred below them with the header row repeated on every page, each
// column as wide as its widest text plus 2 mm, columns that do not fit on following pages, and
// the footer "Datum: ..." at the bottom left and "Seite: n[/count]" at the bottom right.
// Lengths follow PrintMargins. Throws SkmError when the printer cannot be started.
class ResultPrinter {
public:
    ResultPrinter(const ResultTable& table, QStringList titleLines, QString dateText);

    // The number of pages the table takes on this printer's page, computed without output.
    int PageCount(QPrinter& printer) const;
    void Print(QPrinter& printer) const;

private:
    struct Layout;
    Layout ComputeLayout(QPrinter& printer) const;

    const ResultTable& m_table;
    QStringList m_titleLines;
    QString m_dateText;
    QFont m_font;
    PrintMargins m_margins;
};

} // namespace skm
