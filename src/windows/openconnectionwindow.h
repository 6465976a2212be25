#pragma once

#include <QString>

namespace skm {

class TMainForm;
class TMDIChild;

// Creates the browser window and the connection node for a connection string: tests the
// connection first; a connection that cannot be opened shows "Fehlerhafte Auswahl.\rDas aktive
// Fenster wird geschlossen." once, leaves no window, node or list entry, and returns null as a
// normal return. Any later failure (reading the catalogue names) is thrown on as SkmError with
// its message; the window and its partly filled node stay. The window's caption and node text
// are ConnectionTitle(connectionString); titles are not made unique. User-interface thread only.
// The message shown for a connection that cannot be opened.
inline const QString OpenFailedMessage =
    QStringLiteral("Fehlerhafte Auswahl.\rDas aktive Fenster wird geschlossen.");

TMDIChild* OpenConnectionWindow(TMainForm& mainForm, const QString& connectionString, bool ticked);

// "Verbindung &erstellen": the connection editor on an empty string; a confirmed non-empty
// string opens a ticked browser window. Failures are shown through the main window's user
// interaction.
void FileOpen1Execute(TMainForm& mainForm);

// "&Info...": shows the about box modally.
void HelpAbout1Execute(TMainForm& mainForm);

// Gives FileOpen1 and HelpAbout1 of the main window their effects.
void InstallConnectionActions(TMainForm& mainForm);

} // namespace skm
