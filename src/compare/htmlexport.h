#pragma once

#include "compare/resulttable.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace skm {

// The header cells' background: the classic active window border colour, for desktops that
// name no such colour (Qt's palette has none).
inline constexpr unsigned ClassicActiveBorderColour = 0xB4B4B4;

// The HTML export of a result table: a table fragment without document frame, UTF-8 with a
// byte-order mark, lines ended by CR LF. The header row carries nowrap, the background colour
// (RRGGBB) and bold text; every cell has a line of its own.
QByteArray HtmlExport(const ResultTable& table, unsigned headerColour = ClassicActiveBorderColour);
// Several tables one after the other in one file (each ends with its own paragraph).
QByteArray HtmlExport(const std::vector<ExportPart>& parts,
                      unsigned headerColour = ClassicActiveBorderColour);

// A cell's text in the table: "&", "<" and ">" as character references so that names from a
// database stay text, every CR as "<br>", an empty text as "<br>".
QString HtmlCellText(const QString& text);

} // namespace skm
