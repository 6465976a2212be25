#pragma once

#include <QByteArray>
#include <QString>

namespace skm {

// Where the main window stood when the program last ended: its geometry (as the window system
// saves it) and the width of the side bar with the connection tree.
struct WindowPlacement {
    QByteArray geometry;
    int sideBarWidth = 0; // 0: not known
};

// $XDG_CONFIG_HOME/skemora/Fenster.ini; with XDG_CONFIG_HOME unset, empty or relative,
// ~/.config/skemora/Fenster.ini. Kept apart from SKM.ini, whose keys are the user's settings.
QString WindowPlacementFile();

// The placement stored in the file; an empty placement when the file or its keys are missing.
WindowPlacement ReadWindowPlacement(const QString& path);
// Writes the placement, creating the folder; false when the file could not be written.
bool WriteWindowPlacement(const QString& path, const WindowPlacement& placement);

} // namespace skm
