#pragma once

#include <QString>

namespace skm {

class TShellCommandInterface;

// The program's one association definition line: the type SKM.File.1 "Skemora File" for the
// extension skm, owned by the program, icon 1, with the command Open and the argument " ".
QString ProgramAssociationLine();

// The service name of the running program: the program file's name up to its first point.
QString ShellServiceName(const QString& programPath);

// The execute line that opens one document in the running program: the Open command's
// template [Open "%1" " "] with %1 replaced by the path, every quotation mark of the path
// doubled so that the comma-text rule reads the path back whole.
QString OpenDocumentLine(const QString& path);

// Gives the component the program's definition line.
void ConfigureProgramAssociations(TShellCommandInterface& shell);

// Registers or removes the program's document type on the desktop of the current user (the
// freedesktop files under XDG_DATA_HOME and XDG_CONFIG_HOME). Raises SkmError.
void RegisterProgramDocumentType(const QString& programPath);
void UnregisterProgramDocumentType(const QString& programPath);

} // namespace skm
