#pragma once

namespace skm {

class TMainForm;

// Gives the main window's compare actions their effects: "&Vergleichen" opens a new compare
// selection dialog, "Lo&gfile" opens a log window with a snapshot of the active compare
// window's log, and "&Drucken" on an active log window says that it cannot be printed.
void InstallCompareActions(TMainForm& mainForm);

// "Lo&gfile": does nothing unless the active MDI child is a compare window with log lines.
void ExtrasLogfileExecute(TMainForm& mainForm);

} // namespace skm
