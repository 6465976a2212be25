#pragma once

#include <QString>

class QWidget;

namespace skm {

class IniFile;
class SessionPasswords;
class TMainForm;
class TMDIChild;

// The compare document operations of the main window. They run on the user-interface thread,
// show their messages through the main window's user interaction and let window messages run
// while a document loads. `passwords` keeps the passwords the user typed until the program ends.

// "&Speichern": asks for a name, appends ".skm" unless the extension is ".skm" in any case, and
// writes the connection nodes (in tree order, passwords removed) and every compare window whose
// two browser windows are still open. The file is written beside the old one and renamed over
// it, so a failed save keeps the previous document; a failure shows "nach <path> kann nicht
// geschrieben werden".
void SaveCompareDocument(TMainForm& mainForm);

// Opens the document: a browser window per stored connection, then, while CompareOnOpen is on,
// a compare window per stored compare, run at once. Positions refer to the browser windows this
// document created (position n is the window of "Database" + n); a compare with a position
// whose connection was skipped or failed is skipped. A connection that fails for a missing
// password is retried once with a password asked for in a masked dialog.
void OpenCompareDocument(TMainForm& mainForm, SessionPasswords& passwords, const QString& path);

// "Ö&ffnen": the open dialog; the chosen name gets ".skm" by the save rule and is opened when
// such a file exists.
void FileOpen2Execute(TMainForm& mainForm, SessionPasswords& passwords);

// Recreates and runs the compare of section "Compare" + number between the two browser windows.
// Throws SkmError when the run passes a failure on (a name list that cannot be read).
void RebuildCompare(TMainForm& mainForm, const IniFile& document, int number, TMDIChild* db1,
                    TMDIChild* db2);

// The browser window of the connection node at the 1-based position among all connection nodes
// in display order; null when there are fewer.
TMDIChild* ConnectionWindowAt(const TMainForm& mainForm, int position);

// The 1-based position of the window's connection node; 0 when it has none.
int ConnectionPosition(const TMainForm& mainForm, const QWidget* window);

} // namespace skm
