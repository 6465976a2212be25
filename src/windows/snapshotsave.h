#pragma once

#include <QString>

class QWidget;

namespace skm {

class UserInteraction;

// "Snapshot speichern..." of a browser window: asks for the file, reads the catalogue of the
// connection on a connection of its own while a progress dialog ("SnapshotProgress") shows how
// far it came, and writes the snapshot file (a temporary file renamed into place). Its cancel
// button stops the read and nothing is written. Failures are shown as error messages.
// User-interface thread only. True when the file was written.
bool SaveConnectionSnapshot(QWidget* parent, const QString& connectionString,
                            UserInteraction& interaction);

} // namespace skm
