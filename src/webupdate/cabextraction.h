#pragma once

#include <QString>

namespace skm {

// Extracts every file of a Microsoft cabinet into `targetDirectory` (empty: the current
// directory), creating at most one missing directory level below an existing one, with each
// file's time from the cabinet. Cabinets are untrusted input even when signed: a stored name
// that is absolute or climbs with ".." is refused, and every file is first written under a
// temporary name, checked against the size the cabinet gives, and only renamed into place when
// all of them were extracted, so that a corrupt or truncated cabinet leaves the existing files
// untouched. One extraction at a time (process-wide). The cabinet itself is not deleted.
// Throws SkmError with the reason.
void ExtractCabinetFiles(const QString& cabinet, const QString& targetDirectory);

} // namespace skm
