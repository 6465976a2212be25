#pragma once

#include <QString>
#include <QStringList>

namespace skm {

// The comma-text rule that splits association definition lines, extension lists, command
// items and shell command lines into items:
// - characters with codes 1 to 32 before an item are skipped;
// - an item that starts with a double quotation mark runs to the next quotation mark that is
//   not doubled (a doubled one stands for one mark); without a closing mark it runs to the end;
// - any other item runs up to the next character with a code of 32 or less or the next comma;
// - after an item, blanks and one comma with the blanks after it are skipped; two commas in a
//   row give an empty item, a comma at the very end gives none.
// A NUL character ends the text.
QStringList SplitCommaText(const QString& text);

// The item as the rule reads it back: enclosed in double quotation marks with every mark
// inside doubled when it is empty or holds a quotation mark, a comma or a character with a
// code of 32 or less; otherwise unchanged.
QString QuoteCommaItem(const QString& item);

} // namespace skm
