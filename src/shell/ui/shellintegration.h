#pragma once

#include <QString>
#include <QStringList>

namespace skm {

class TMainForm;
class TShellCommandInterface;

// Puts the shell command receiver "ShellCommandInterface" on the main window right after the
// window's creation: the program's definition line, the Open command to
// ShellCommandInterfaceCmdOpenFile, the examination of the command line (its Open commands
// arrive before the window processed its command line and are ignored, so every document is
// opened once, by the window's own queue), and the single-instance server at socketPath
// (none when socketPath is empty or another program listens there). The component belongs
// to the main window.
TShellCommandInterface* InstallShellIntegration(TMainForm& mainForm, const QStringList& arguments,
                                                const QString& socketPath);

} // namespace skm
