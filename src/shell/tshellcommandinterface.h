#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace skm {

class KeyStore;

// The receiver of the desktop's shell commands and keeper of the program's file type
// definitions. Its object name is the topic the shell addresses ("ShellCommandInterface").
// It runs on the user-interface thread: shell commands arrive through the single-instance
// server (see SingleInstanceServer) and are dispatched to the assigned handlers at once.
class TShellCommandInterface : public QObject {
    Q_OBJECT

public:
    using TShellStdCommand = std::function<void(const QString& fileName, const QString& option)>;
    using TShellCustomCommand =
        std::function<void(const QString& command, const QString& fileName, const QString& option)>;

    explicit TShellCommandInterface(QObject* parent = nullptr);

    QStringList FileAssociations; // one definition line per document type
    bool AutoProcessCommandLine = true;
    QString BlankStartOption;

    TShellStdCommand OnCmdOpenFile;
    TShellStdCommand OnCmdNewFile;
    TShellStdCommand OnCmdPrintFile;
    TShellStdCommand OnCmdPrintFileTo;
    TShellCustomCommand OnCmdCustom;
    std::function<void(const QString& commandSwitch)> OnCommandSwitch;
    std::function<void(const QStringList& lines)> OnExecuteMacro;

    // Writes the entries of every definition line (the last line first) and flushes the store.
    void RegisterAssociations(KeyStore& store, const QString& programPath);
    // Removes the entries of every definition line (the last line first) and flushes.
    void UnregisterAssociations(KeyStore& store);

    // Runs the handlers for one command ("Open", "New", "Print", "PrintTo" in any case, then
    // OnCmdCustom). True when a handler ran; a handler's error is swallowed.
    bool DispatchShellCommand(const QString& command, const QString& fileName,
                              const QString& option);
    // Runs the command lines of one execute text ("[Open "PATH" " "]", one per line); the
    // lines no handler took go to OnExecuteMacro.
    void ExecuteShellText(const QString& text);
    // Examines the program's arguments (without the program itself) from the last to the
    // first: "/cmd:file/option" switches, documents as "Open", other switches to
    // OnCommandSwitch.
    void ProcessCommandLine(const QStringList& arguments);

private:
    struct StandardCommand {
        const TShellStdCommand* handler;
        QString name;
    };
    // The four standard commands with their handlers.
    std::array<StandardCommand, 4> StandardCommands() const;
    bool RunCommandLine(const QString& line);
};

} // namespace skm
