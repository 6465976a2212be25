#pragma once

#include <QString>

namespace skm::cli {

// Turns a SOURCE argument into the connection string the compare opens:
// - an existing file ending in .udl: the connection string stored in that data-link file;
// - an existing file ending in .skmsnap, or a JSON file: "Provider=Snapshot;Data Source=" + path;
// - any other existing file: "Provider=SQLite;Data Source=" + path;
// - otherwise a text containing "=": taken as a connection string unchanged.
// Fails with a German message for a missing file, a folder or a path that cannot be carried
// inside a connection string. Never creates a file.
QString ResolveSource(const QString& source);

} // namespace skm::cli
