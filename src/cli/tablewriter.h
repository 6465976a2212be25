#pragma once

#include "cli/comparereport.h"

#include <QByteArray>

namespace skm::cli {

// An aligned grid for a terminal: the header, a rule, the rows in engine order, then one
// summary line with the number of differences. CR, LF and TAB inside a cell are shown as
// \r, \n and \t so that every row stays on one line. With a baseline a first column marks each
// row "akzeptiert" or "neu", the baseline rows that no longer occur follow marked "erledigt",
// and a second summary line counts them.
QByteArray WriteTable(const CompareReport& report);

// "Keine Unterschiede gefunden.", "1 Unterschied gefunden.", "N Unterschiede gefunden."
QString DifferenceSummary(qsizetype count);

} // namespace skm::cli
