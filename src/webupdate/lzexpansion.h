#pragma once

#include <QString>

namespace skm {

// The expanded name of an LZ-compressed (SZDD) file: a name ending in "_" gets the character
// stored in the header in its place (prog.ex_ becomes prog.exe); other names stay. Empty when
// the file is not in the LZ format. Throws SkmError when the stored character would make a
// path of the name (a separator, "." or "..").
QString LZExpandedName(const QString& compressedPath);

enum class KeepCompressed : bool { No, Yes };

// Expands an LZ-compressed file into its expanded name, through a temporary file beside it that
// replaces the expanded file only once it is complete and as long as the header says; the
// expanded file keeps the permissions of the file it replaces (or of the compressed file). With
// KeepCompressed::No the compressed file is deleted afterwards. A file that is not in the LZ
// format is left unchanged: false. A corrupt or truncated file throws SkmError and leaves every
// file as it was.
bool ExpandLZ(const QString& compressedPath, KeepCompressed keep);

} // namespace skm
