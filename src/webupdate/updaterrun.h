#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

namespace skm {

// The updater's command line: process id, the command to start afterwards ("null": none) and
// the files to install.
struct UpdaterArguments {
    qint64 processId = 0;
    QString restartCommand;
    QStringList files;
};

// Empty when the first argument is not a decimal number or the command is missing: the updater
// then does nothing at all.
std::optional<UpdaterArguments> ParseUpdaterArguments(const QStringList& arguments);

// Waits until the process has ended (at once when it is gone already); false when it still runs
// after `timeout`.
bool WaitForProcessEnd(qint64 processId, std::chrono::milliseconds timeout);

// Where the updater writes what it did: upd.log in the program's folder, or in the user's state
// folder where the program's folder is not writable.
class UpdaterLog {
public:
    explicit UpdaterLog(const QString& programFolder);
    void line(const QString& text);
    QString path() const { return m_path; }

private:
    QString m_path;
};

// The folders the updater may write to: the current directory and the folder of the program it
// restarts.
QStringList UpdaterRoots(const QString& restartCommand);

// Installs one file the control file named: "X_NEW" (any case) replaces X by rename, keeping
// X's permissions; "X.CAB" is extracted into the current directory and deleted after success;
// anything else is expanded as an LZ file, keeping the compressed file. A path outside `roots`
// is refused. Throws SkmError; a failure leaves the old file in place.
void InstallUpdateFile(const QString& path, const QStringList& roots);

// The whole updater: waits for the program, installs every file (logging each outcome),
// starts the restart command unless it is "null". The exit status: 0, or 1 when the arguments
// were not an updater command line or the program did not end in time.
int RunUpdater(const QStringList& arguments, std::chrono::milliseconds waitLimit);

} // namespace skm
