#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace skm {

// File names on Linux are bytes. A name that is not valid UTF-8 (a Latin-1 name from an old
// archive) still has to reach the file system unchanged, so each byte that does not decode is
// carried inside the text as a lone surrogate U+DC80..U+DCFF and turned back into that byte on
// the way out. Pure, reentrant.

// The text of a name given as bytes (a command-line argument, a directory entry).
QString LocalPathFromBytes(QByteArrayView bytes);

// The bytes a path names on the file system: UTF-8, with carried bytes restored.
QByteArray LocalPathBytes(const QString& path);

// A text fit for display: every carried byte, and any other lone surrogate, shown as "\xNN"
// (two upper-case hex digits of the byte; a surrogate that carries no byte as "\x{DXXX}").
QString DisplayText(const QString& text);

} // namespace skm
