#pragma once

#include "webupdate/versioninfo.h"

#include <QString>

namespace skm {

// Our programs carry their four version numbers in an ELF note (see versionnote.cpp): owner
// "Skemora", type 1, four 32-bit numbers a, b, c, d in the file's byte order. This reads it from
// the note sections or note segments of a 32- or 64-bit ELF file of either byte order. A file
// without the note, or not an ELF file at all, reads as version -1.-1.
FileVersionNumber ReadElfVersionNote(const QString& path);

inline constexpr const char* VersionNoteOwner = "Skemora";
inline constexpr quint32 VersionNoteType = 1;

} // namespace skm
