#pragma once

#include <QString>
#include <QStringList>
#include <cstdio>

namespace skm::cli {

// What "skemora-cli update" was asked for.
struct UpdateArguments {
    QString url;                // empty: the address of SKM.ini
    bool yes = false;           // a query of the control file is answered Yes
    bool acceptLicence = false; // what's-new and licence texts are accepted
    bool dryRun = false;        // files are listed, not fetched; nothing is started
    bool help = false;
};

// Reads the arguments after "update"; SkmError names a faulty one.
UpdateArguments ParseUpdateArguments(const QStringList& arguments);

QString UpdateHelpText();

// Exit statuses of "skemora-cli update".
enum UpdateExitStatus : int { NothingNew = 0, FilesFetched = 1, UpdateFailed = 2 };

// Runs the web update headless with the settings of SKM.ini (address, proxy, public key):
// status lines ("number text") on errors, the control file's texts on out, questions answered
// from the switches. A restart request is reported and left to the updater.
class UpdateCommand {
public:
    UpdateCommand(std::FILE* out, std::FILE* errors) : m_out(out), m_errors(errors) {}

    int run(const QStringList& arguments);

private:
    std::FILE* m_out;
    std::FILE* m_errors;
};

} // namespace skm::cli
