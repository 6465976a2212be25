/*
 * Saves a catalogue snapshot of one connection. It asks for a path, reads the catalogue through
 * CaptureSnapshot while a window-modal progress dialog reports and offers cancelling, then writes
 * the file.
 */
#include "windows/snapshotsave.h"

#include "app/userinteraction.h"
#include "schema/catalogsnapshot.h"
#include "schema/connection.h"
#include "schema/connectiondescription.h"
#include "schema/datalink.h"
#include "schema/skmerror.h"
#include "schema/snapshotfile.h"

#include <QProgressDialog>

namespace skm {

bool SaveConnectionSnapshot(QWidget* parent, const QString& connectionString,
                            UserInteraction& interaction) {
    const QString path = interaction.SaveFileName(
        {QStringLiteral("Snapshot speichern"), QString(),
         QStringLiteral("Snapshot-Dateien (*.skmsnap);;JSON-Dateien (*.json);;Alle Dateien (*)"),
         QStringLiteral("skmsnap")});
    if (path.isEmpty())
        return false;

    // With minimum and maximum both 0 the bar is a busy indicator until the first report sets a
    // real maximum; a minimum duration of 0 shows it at once.
    QProgressDialog progress(QStringLiteral("Der Katalog wird gelesen..."),
                             QStringLiteral("Abbrechen"), 0, 0, parent);
    progress.setObjectName(QStringLiteral("SnapshotProgress"));
    progress.setWindowTitle(QStringLiteral("Snapshot speichern"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setValue(0);
    // The result goes back to CaptureSnapshot and turns false once the cancel button was pressed.
    const auto report = [&progress](qsizetype done, qsizetype total) {
        progress.setMaximum(static_cast<int>(total));
        progress.setValue(static_cast<int>(done)); // lets pending window messages run
        return !progress.wasCanceled();
    };
    try {
        const QString title = ConnectionTitle(ResolveConnectionString(connectionString));
        Connection connection(connectionString);
        const CatalogueSnapshot snapshot = CaptureSnapshot(connection, title, report);
        // The connection is closed before writing, so the database is no longer held while the
        // file is written.
        connection.close();
        progress.setLabelText(QStringLiteral("Die Datei wird geschrieben..."));
        WriteSnapshotFile(path, snapshot);
        return true;
    } catch (const SkmError& error) {
        progress.close();
        // An error carrying "SKM-Abbruch" is dropped silently; every other message is shown. The
        // result is false either way.
        if (error.message() != u"SKM-Abbruch")
            interaction.ShowError(error.message());
    }
    return false;
}

} // namespace skm
