#pragma once

#include <QString>

namespace skm {

// What an update run shows and asks. The run calls these on its worker thread and waits for
// the answer: a window implementation hands the work to the user-interface thread and blocks
// until it is answered; the command line answers from its switches.
class UpdateInteraction {
public:
    virtual ~UpdateInteraction() = default;

    // The control file's message, in an information box with an OK button. Line breaks are
    // carriage returns.
    virtual void ShowMessage(const QString& text) = 0;
    // The control file's HTML page, shown modally: `html` is the page as fetched and
    // signature-checked by the component (nothing else of it is loaded).
    virtual void ShowHTMLPage(const QString& address, const QString& html) = 0;
    // The control file's Yes/No question (information icon); true for Yes.
    virtual bool AskQuery(const QString& text) = 0;
    // A confirmation before a download ("Download update file : name", "Download update
    // files ?"); true for Yes.
    virtual bool ConfirmDownload(const QString& text) = 0;
    // The question before the program ends for the updater (911), Yes and No; true for Yes.
    virtual bool ConfirmRestart(const QString& text) { return ConfirmDownload(text); }
    // The what's-new window with its text; true when accepted.
    virtual bool ShowWhatsNew(const QString& caption, const QString& text, const QString& okButton,
                              const QString& cancelButton) = 0;
    // The licence window; true only when the accepting choice was taken.
    virtual bool ShowLicence(const QString& caption, const QString& text, const QString& okButton,
                             const QString& acceptChoice, const QString& refuseChoice) = 0;
};

// Starts what a signed control file asks to start: a command line (runbefore, runafter) and an
// address for the desktop (showURL). Neither waits. The default, DesktopLauncher, starts
// programs without a shell.
class UpdateLauncher {
public:
    virtual ~UpdateLauncher() = default;
    virtual void StartCommandLine(const QString& commandLine) = 0;
    virtual void OpenAddress(const QString& address) = 0;
};

// The installation side of an update: CAB extraction, LZ expansion and the start of the updater.
// Without one, a cabinet fails to extract (947, kept), a compressed file stays as it was fetched
// and a restart request goes unanswered. UpdaterInstallation is the real one.
class UpdateInstallation {
public:
    virtual ~UpdateInstallation() = default;
    // 0 on success, -1 on failure; the cabinet itself is not deleted here.
    virtual int ExtractCabinet(const QString& cabinet, const QString& targetDirectory) = 0;
    // Why the last extraction failed, in German; empty when not known.
    virtual QString ExtractionError() const { return {}; }
    // Expands an LZ-compressed file in place of its compressed form; other files stay. Throws
    // SkmError for a corrupt file, which then stays as it was.
    virtual void ExpandLZFile(const QString& path) = 0;
    // Writes the updater out and starts it for this process with the restart command and the
    // components; called on the user-interface thread after the restart was allowed. 0 on
    // success, otherwise the error number with its text in `error`.
    virtual int StartUpdater(const QString& appName, const QString& appComps, QString& error) = 0;
};

} // namespace skm
