#pragma once

#include "compare/resultrow.h"

#include <QString>

namespace skm {

// A result row as the clipboard receives it: the seven cells separated by TAB, ended by CR LF.
QString RowText(const ResultRow& row);
// The same row as a one-row HTML table; cell texts are escaped, never markup.
QString RowHtml(const ResultRow& row);

} // namespace skm
