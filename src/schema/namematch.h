#pragma once

#include <QString>

namespace skm {

// The name-matching rules of the program. Table, procedure, field and index names match
// without regard to case under the user's locale rules; parameter names without regard to
// case for the letters a to z only; keys, prefixes, switches and extensions are compared after
// UpperAscii.

// Converts only the letters a to z to upper case.
QString UpperAscii(const QString& text);
// Equal when only the case of the letters a to z differs.
bool SameNameAscii(const QString& a, const QString& b);
// Equal under the user's locale collation, without regard to case. Reentrant; each thread
// keeps its own collator.
bool SameNameLocale(const QString& a, const QString& b);

} // namespace skm
