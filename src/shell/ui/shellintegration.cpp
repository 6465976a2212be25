/*
 * Builds the shell receiver as a child of the main window, links only Open to the window, examines
 * the command line and then starts the single-instance server. OnCmdOpenFile must be assigned
 * before ProcessCommandLine, or command-line documents reach no handler.
 */
#include "shell/ui/shellintegration.h"

#include "app/tmainform.h"
#include "shell/programassociation.h"
#include "shell/singleinstance.h"
#include "shell/tshellcommandinterface.h"

namespace skm {

TShellCommandInterface* InstallShellIntegration(TMainForm& mainForm, const QStringList& arguments,
                                                const QString& socketPath) {
    auto* shell = new TShellCommandInterface(&mainForm);
    ConfigureProgramAssociations(*shell);
    TMainForm* form = &mainForm;
    shell->OnCmdOpenFile = [form](const QString& fileName, const QString&) {
        form->ShellCommandInterfaceCmdOpenFile(fileName);
    };
    if (shell->AutoProcessCommandLine) {
        // mid(1) drops the program path at index 0.
        shell->ProcessCommandLine(arguments.mid(1));
    }
    if (!socketPath.isEmpty()) {
        auto* server = new SingleInstanceServer(shell);
        server->onExecute = [shell](const QString& text) { shell->ExecuteShellText(text); };
        // The result is ignored: a server that could not listen stays a child of shell and
        // receives nothing.
        server->Listen(socketPath);
    }
    return shell;
}

} // namespace skm
