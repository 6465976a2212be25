#pragma once

#include <QString>

namespace skm {

// A text that must stay on one line (a name in a log line, a tsv cell, a line on standard
// error): a backslash, TAB, CR and LF are written as \\, \t, \r and \n, so no line can be
// broken or forged and the text can be read back unchanged.
QString EscapeLineBreaks(const QString& text);

} // namespace skm
