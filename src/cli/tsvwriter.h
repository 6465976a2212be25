#pragma once

#include "cli/comparereport.h"

#include <QByteArray>

namespace skm::cli {

// Header line and one line per row, seven TAB-separated cells, UTF-8, each line ended by LF.
// With a baseline an eighth cell marks each row "akzeptiert" or "neu", and the baseline rows
// that no longer occur follow, marked "erledigt".
// Inside a cell a backslash, TAB, CR and LF are written as \\, \t, \r and \n, so every line
// splits into exactly seven cells and every cell can be read back unchanged.
QByteArray WriteTsv(const CompareReport& report);

// The escaping of one cell.
QString EscapeTsvCell(const QString& cell);

} // namespace skm::cli
