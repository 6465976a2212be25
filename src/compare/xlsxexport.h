#pragma once

#include "compare/resulttable.h"

#include <QByteArray>
#include <vector>

namespace skm {

// The Excel export of a result table: an .xlsx workbook whose one sheet holds the grid from A1
// (header row first) to G and the number of grid rows. Every value is text (cell format "@"),
// with every CR removed; an empty cell stays an empty, formatted cell so that the sheet's range
// covers the whole grid. Written with libxlsxwriter; needs no office suite. Throws SkmError when
// the workbook cannot be built.
QByteArray XlsxExport(const ResultTable& table);
// One sheet per part, named by its title (shortened and made unique as sheet names must be).
QByteArray XlsxExport(const std::vector<ExportPart>& parts);

} // namespace skm
