#pragma once

#include <QString>
#include <QStringList>

namespace skm {

// The folders an update may write to: the current directory, the program's own folder and the
// temporary directory, each with the folders below it.
QStringList UpdateTargetRoots();

// True when `path` (relative paths count from the current directory) lies in one of the roots or
// below it, both as written (a ".." that climbs out is refused) and after following the links of
// the part that exists already.
bool IsInsideRoots(const QString& path, const QStringList& roots);

} // namespace skm
