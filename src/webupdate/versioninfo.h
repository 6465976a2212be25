#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

namespace skm {

// A file version as two signed 32-bit halves: high = a * 65536 + b, low = c * 65536 + d.
// -1 in a half means "no version".
struct FileVersionNumber {
    qint32 high = -1;
    qint32 low = -1;

    bool operator==(const FileVersionNumber&) const = default;
};

// Reads "a.b.c.d" or "a,b,c,d" (the comma wins when the text holds one). Fewer than three
// separators or a part a or b that is not a number gives no version; a part c or d that is not a
// number leaves the low half at -1.
FileVersionNumber ParseVersionText(const QString& text);

// An integer as the control file writes it: decimal, or hexadecimal after "$" or "0x"; blanks
// around it are allowed. Anything else gives no value.
bool ReadControlInteger(const QString& text, qint64& value);

// The byte sum of a file: starts at 0xFFFFFFFF and adds every byte, wrapping at 2^32, read in
// blocks of 4096 bytes. A file that cannot be opened gives 0xFFFFFFFF, i.e. -1 as a signed value.
qint32 FileChecksum(const QString& path);

// The newness test of the update and file sections: true when the update counts as new.
bool IsNewerThanLocal(const QString& newVersion, const QString& localFile, qint64 newSize,
                      qint64 newChecksum,
                      const std::function<FileVersionNumber(const QString&)>& localVersion);

} // namespace skm
