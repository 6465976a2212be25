#pragma once

#include "compare/resulttable.h"

#include <QByteArray>
#include <vector>

namespace skm {

// The Word export of a result table: a .docx document (WordprocessingML in a zip, written with
// libzip; no office suite needed) holding one table with a row per grid row, header row first,
// and seven cells per row. Each cell holds its text unchanged; a line break inside a text
// (CR LF, CR or LF) is a line break in the cell, a TAB a tab. The header row repeats on every
// page. Throws SkmError when the document cannot be built.
QByteArray DocxExport(const ResultTable& table);
// One table per part, each preceded by its title as a heading paragraph.
QByteArray DocxExport(const std::vector<ExportPart>& parts);

} // namespace skm
