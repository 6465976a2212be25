#pragma once

#include <QString>

namespace skm {

// Moves a file to a new name that must not exist yet: an existing target is never replaced
// (false, the source stays). Across file systems the file is copied to the new name, created
// exclusively, and the source removed.
bool MoveFileNoReplace(const QString& source, const QString& target);

} // namespace skm
