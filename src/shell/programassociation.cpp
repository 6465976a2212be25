/*
 * Builds the program's single association line and derives the DDE open line and the desktop
 * registration from it. RunOnDesktop sets up a TShellCommandInterface with that line and an empty
 * Open handler. It then has the component register into, or unregister from, a FreedesktopKeyStore
 * built from the XDG environment.
 */
#include "shell/programassociation.h"

#include "shell/freedesktopkeystore.h"
#include "shell/tfileassociation.h"
#include "shell/tshellcommandinterface.h"

#include <QFileInfo>

namespace skm {

QString ProgramAssociationLine() {
    return QStringLiteral(
        R"(Name=SKM.File.1,"Desc=Skemora File",Exts=skm,Owns=True,Icon=1,"cmds=""Open"","" """)");
}

QString ShellServiceName(const QString& programPath) {
    // baseName stops at the first point: "/usr/bin/skemora.bin" gives "skemora".
    return QFileInfo(programPath).baseName();
}

QString OpenDocumentLine(const QString& path) {
    const TFileAssociation association =
        TFileAssociation::ParseAssociation(ProgramAssociationLine());
    const TCommand& open =
        association.Commands.at(association.IndexOfCommand(QStringLiteral("Open")));
    QString quotedPath = path;
    // For example the path a"b becomes a""b.
    quotedPath.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return TFileAssociation::DdeCommandTemplate(open).replace(QStringLiteral("%1"), quotedPath);
}

void ConfigureProgramAssociations(TShellCommandInterface& shell) {
    shell.FileAssociations = {ProgramAssociationLine()};
}

namespace {

// The component as the program has it: the definition line and the Open handler assigned
// (registering looks only at which handlers exist).
void RunOnDesktop(const QString& programPath, bool registering) {
    TShellCommandInterface shell;
    ConfigureProgramAssociations(shell);
    shell.OnCmdOpenFile = [](const QString&, const QString&) {};
    // Constructing the store loads its saved state file.
    FreedesktopKeyStore store(DesktopPaths::FromEnvironment());
    if (registering) {
        shell.RegisterAssociations(store, programPath);
    } else {
        shell.UnregisterAssociations(store);
    }
}

} // namespace

void RegisterProgramDocumentType(const QString& programPath) {
    RunOnDesktop(programPath, true);
}

void UnregisterProgramDocumentType(const QString& programPath) {
    RunOnDesktop(programPath, false);
}

} // namespace skm
