#pragma once

#include <QString>

namespace skm {

class TMainForm;

// Gives the main window's compare actions their effects: "&Vergleichen" opens a new compare
// selection dialog, "Lo&gfile" opens a log window with a snapshot of the active compare
// window's log, the export actions export the active compare window's grid, and "&Drucken"
// prints it (on an active log window it says that it cannot be printed).
void InstallCompareActions(TMainForm& mainForm);

// "Lo&gfile": does nothing unless the active MDI child is a compare window with log lines.
void ExtrasLogfileExecute(TMainForm& mainForm);

// The shared handler of the export actions: the active compare window exports in the format
// the action's name chooses; any other active window does nothing.
void ExtrasExportExecute(TMainForm& mainForm, const QString& actionName);

} // namespace skm
