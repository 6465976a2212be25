#pragma once

#include "schema/catalogsnapshot.h"

#include <QByteArray>
#include <QString>

namespace skm {

// Snapshot files: JSON in UTF-8 that opens with the format name and version, then the source's
// title, provider and time, then the tables and procedures, one line per field, index and
// parameter. Two snapshots of the same catalogue differ only in "takenAt".

// A snapshot of 100 MB must open; memory stays at a few times the file size.
inline constexpr qint64 kSnapshotFileLimit = qint64(512) * 1024 * 1024;

QByteArray SnapshotToJson(const CatalogueSnapshot& snapshot);

// Reads a whole snapshot or nothing: fails with a German SkmError naming `fileName` and the
// fault (not JSON, cut off, another format or version, a missing key, a value of the wrong
// type, a type name or size the catalogue cannot produce).
CatalogueSnapshot SnapshotFromJson(QByteArray json, const QString& fileName);

// The same, read from a regular file of at most kSnapshotFileLimit bytes.
CatalogueSnapshot ReadSnapshotFile(const QString& path);

// Writes to a temporary file beside the target, renamed into place when complete.
void WriteSnapshotFile(const QString& path, const CatalogueSnapshot& snapshot);

} // namespace skm
