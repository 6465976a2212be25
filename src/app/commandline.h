#pragma once

#include <QString>
#include <QStringList>

namespace skm {

// What the command line asks for at the first showing of the main window.
struct CommandLineOutcome {
    QStringList documents;     // compare documents to open, in command-line order
    bool compareOnOpen = true; // cleared by the switches NOCOMPARE and NC

    // The load timer is started only when there is something to open.
    bool EnablesLoadTimer() const { return !documents.isEmpty(); }
};

// True when the argument is a switch: it starts with "/" or "-" and is either one of the known
// switches (NOCOMPARE, NC, REGISTER, UNREGISTER; upper case of a to z) or neither names an
// existing file nor holds a second "/" (an absolute path such as /home/u/a.skm is a document).
bool IsCommandLineSwitch(const QString& argument);

// Reads the arguments (index 0 is the program as the system started it). Of the switches only
// NOCOMPARE and NC mean something (the whole switch text, upper case of a to z). Every other
// argument is a document path, taken as it stands, unless it is the program's own path.
CommandLineOutcome ProcessCommandLine(const QStringList& arguments, const QString& programPath);

// True when the first argument after the program is "/REGISTER" or "/UNREGISTER" (any case):
// the shell integration was asked for, and the window closes at once after showing.
bool ClosesAtOnce(const QStringList& arguments);

} // namespace skm
