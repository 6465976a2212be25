#pragma once

#include "document/inifile.h"

#include <QString>

namespace skm {

// Reads the INI file at `path` (a document or settings file named by the user): a regular file
// of bounded size. Throws SkmError with a German message when it cannot be read.
IniFile ReadIniFile(const QString& path);

// Writes the file through a temporary file beside it that replaces the old file only once it is
// complete, so a failed write never destroys the previous contents. Throws SkmError "nach <path>
// kann nicht geschrieben werden" when it cannot.
void WriteIniFile(const IniFile& file, const QString& path);

} // namespace skm
