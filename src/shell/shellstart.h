#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace skm {

// The topic the desktop addresses: the component name of the shell command receiver.
inline constexpr char ShellTopic[] = "ShellCommandInterface";

// The socket of this program's running instance (see ShellSocketPath); SkmError when the
// private socket folder is not safe to use.
QString ProgramSocketPath(const QString& programPath);

// The execute text that asks a running program to open the documents of this command line:
// one Open line per document, made absolute against the current folder. Nothing when there
// is no document, or when a path holds a line break and so cannot travel in a command line.
std::optional<QString> ForwardedOpenText(const QStringList& arguments, const QString& programPath);

// A second start with documents: hands them to the running program. True when it took them,
// so this start ends; false when none runs (or the socket folder is not safe), so this start
// goes on as usual.
bool ForwardDocumentsToRunningInstance(const QStringList& arguments, const QString& programPath);

// "/REGISTER" or "/UNREGISTER" as the first argument (any case): registers or removes the
// document type on the user's desktop. Returns the exit code (0, or 1 after writing the
// German error text to standard error); nothing when the switch is not there.
std::optional<int> RunRegistrationSwitch(const QStringList& arguments, const QString& programPath);

} // namespace skm
