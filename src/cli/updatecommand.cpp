/*
 * Runs the web update from the command line. The arguments become UpdateArguments. A TWebUpdate
 * subclass is set up from the program's settings file and the switches. Headless interaction and
 * launcher objects answer its questions from the switches and print its texts. StartThreadUpdate
 * runs the update while a local event loop waits until OnThreadUpdateDone quits it. Status
 * reports, listed files and refused answers set flags and counters that pick the exit status after
 * the loop.
 */
#include "cli/updatecommand.h"

#include "document/programsettings.h"
#include "document/settingsfile.h"
#include "schema/skmerror.h"
#include "webupdate/desktoplauncher.h"
#include "webupdate/twebupdate.h"
#include "webupdate/updateinteraction.h"
#include "webupdate/updaterinstallation.h"

#include <QEventLoop>
#include <atomic>
#include <mutex>

namespace skm::cli {
namespace {

// Writes whole lines; the worker thread and the main thread both print.
class LineWriter {
public:
    explicit LineWriter(std::FILE* stream) : m_stream(stream) {}

    // CRLF is converted first, then lone CRs, so "a\r\nb" yields one line break, not two.
    void line(QString text) {
        // Line breaks of the control file are carriage returns.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        const QByteArray bytes = (text + u'\n').toUtf8();
        // The flush happens under the lock, so one line is fully out before another thread writes.
        std::lock_guard lock(m_mutex);
        std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), m_stream);
        std::fflush(m_stream);
    }

private:
    std::FILE* m_stream;
    std::mutex m_mutex;
};

// Questions and windows answered from the switches, their texts printed.
class HeadlessInteraction : public UpdateInteraction {
public:
    HeadlessInteraction(LineWriter& out, const UpdateArguments& arguments)
        : m_out(out), m_arguments(arguments) {}

    void ShowMessage(const QString& text) override { m_out.line(text); }
    void ShowHTMLPage(const QString& address, const QString& html) override {
        m_out.line(QStringLiteral("HTML-Seite: ") + address);
        m_out.line(html);
    }
    bool AskQuery(const QString& text) override {
        m_out.line(text);
        m_out.line(m_arguments.yes ? QStringLiteral("-> Ja") : QStringLiteral("-> Nein"));
        // Once a No has been given it stays remembered, and run turns it into UpdateFailed even if
        // the update itself went through.
        refused = refused || !m_arguments.yes;
        return m_arguments.yes;
    }
    // Downloads are always confirmed here; whether anything is fetched is decided by ListOnly
    // instead.
    bool ConfirmDownload(const QString&) override { return true; }
    bool ShowWhatsNew(const QString& caption, const QString& text, const QString&,
                      const QString&) override {
        return showText(caption, text);
    }
    bool ShowLicence(const QString& caption, const QString& text, const QString&, const QString&,
                     const QString&) override {
        return showText(caption, text);
    }

    bool refused = false;

private:
    // What's-new and licence texts are both decided by --accept-licence alone.
    bool showText(const QString& caption, const QString& text) {
        if (!caption.isEmpty())
            m_out.line(caption);
        m_out.line(text);
        m_out.line(m_arguments.acceptLicence ? QStringLiteral("-> angenommen")
                                             : QStringLiteral("-> nicht angenommen"));
        refused = refused || !m_arguments.acceptLicence;
        return m_arguments.acceptLicence;
    }

    LineWriter& m_out;
    const UpdateArguments& m_arguments;
};

// Commands of the control file start without a shell; a dry run only names them. There is no
// desktop here to open an address on: it is printed.
class HeadlessLauncher : public UpdateLauncher {
public:
    HeadlessLauncher(LineWriter& out, bool dryRun) : m_out(out), m_dryRun(dryRun) {}

    void StartCommandLine(const QString& commandLine) override {
        if (m_dryRun) {
            m_out.line(QStringLiteral("Würde starten: ") + commandLine);
            return;
        }
        m_out.line(QStringLiteral("Starte: ") + commandLine);
        // The actual start goes through a temporary DesktopLauncher.
        DesktopLauncher().StartCommandLine(commandLine);
    }
    void OpenAddress(const QString& address) override {
        m_out.line(QStringLiteral("Adresse: ") + address);
    }

private:
    LineWriter& m_out;
    bool m_dryRun;
};

// Counts the update files of a run and notes failures from the status reports.
class UpdateCommandComponent : public TWebUpdate {
public:
    // Counts only FileReceived calls made after inFileLoop is set; run's status handler sets it
    // when status number 943 arrives.
    int filesFetched = 0;
    bool inFileLoop = false;

    void FileReceived(const QString&) override {
        if (inFileLoop)
            ++filesFetched;
    }
};

// The listed numbers always count as failure. Number 0 counts unless statuscode is 3, and every
// other number is no failure.
bool IsFailureReport(int number, int statuscode) {
    switch (number) {
    case 922:
    case 924:
    case 925:
    case 927:
    case 938:
    case 940:
    case 946:
    case 947:
        return true;
    case 0:
        return statuscode != 3;
    default:
        return false;
    }
}

void Configure(TWebUpdate& update, const UpdateArguments& arguments) {
    // The settings are read afresh on each run. A non-empty --url overrides the settings address,
    // and the public key comes from section WebUpdate, key PublicKey.
    const SettingsFile settings = SettingsFile::Read(SettingsLocation::ForThisProgram());
    const ProgramSettings program = ReadProgramSettings(settings);
    update.UpdateType = TWebUpdateType::httpUpdate;
    update.UpdateConnect = TWebUpdateConnect::wucConnectSilentHangup;
    update.UpdateUpdate = TWebUpdateUpdate::wuuSilent;
    update.ExtractCAB = true;
    update.URL = arguments.url.isEmpty() ? program.UpdateAddress : arguments.url;
    update.PublicKey =
        settings.ReadString(QStringLiteral("WebUpdate"), QStringLiteral("PublicKey"));
    // Without UseProxy the proxy fields keep the component's defaults.
    if (program.UseProxy) {
        update.Proxy = program.ProxyHost;
        update.ProxyUserID = program.ProxyUser;
        update.ProxyPassword = program.ProxyPassWd;
    }
    // In a dry run the component only lists files, reported through OnFileListed.
    update.ListOnly = arguments.dryRun;
}

} // namespace

UpdateArguments ParseUpdateArguments(const QStringList& arguments) {
    UpdateArguments parsed;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // Accepts both "--url ADRESSE" and "--url=ADRESSE". An empty value after "=" leaves url
        // empty, which Configure treats as "use the settings address".
        if (argument == u"--url") {
            if (i + 1 >= arguments.size())
                throw SkmError(QStringLiteral("--url erwartet eine Adresse"));
            parsed.url = arguments.at(++i);
        } else if (argument.startsWith(QLatin1String("--url="))) {
            // mid(6) skips the six characters of "--url=".
            parsed.url = argument.mid(6);
        } else if (argument == u"--yes") {
            parsed.yes = true;
        } else if (argument == u"--accept-licence") {
            parsed.acceptLicence = true;
        } else if (argument == u"--dry-run") {
            parsed.dryRun = true;
        } else if (argument == u"--help" || argument == u"-h") {
            parsed.help = true;
        } else {
            // Any other argument, positional ones included, stops parsing with an SkmError that
            // names it.
            throw SkmError(QStringLiteral("Unbekanntes Argument \"%1\" für update").arg(argument));
        }
    }
    return parsed;
}

QString UpdateHelpText() {
    return QStringLiteral(
        "Aufruf: skemora-cli update [--url ADRESSE] [--yes] [--accept-licence] [--dry-run]\n"
        "Sucht nach Updates: holt die Update-Steuerdatei (Adresse aus SKM.ini oder --url),\n"
        "prüft ihre Signatur mit dem öffentlichen Schlüssel aus SKM.ini (WebUpdate/PublicKey)\n"
        "und holt die neuen Dateien.\n"
        "  --url ADRESSE      Adresse der Update-Steuerdatei\n"
        "  --yes              eine Frage der Steuerdatei mit Ja beantworten (sonst Nein)\n"
        "  --accept-licence   Neuigkeiten und Lizenzvereinbarung annehmen\n"
        "  --dry-run          nichts holen, nur auflisten, was geholt würde\n"
        "Exit-Status: 0 nichts Neues, 1 Dateien geholt (oder mit --dry-run: zu holen),\n"
        "2 Update abgelehnt oder fehlgeschlagen.\n");
}

int UpdateCommand::run(const QStringList& arguments) {
    LineWriter out(m_out);
    LineWriter errors(m_errors);
    UpdateArguments parsed;
    try {
        // On a parse error the message goes to the error stream and exit status 2 is returned
        // before anything is contacted.
        parsed = ParseUpdateArguments(arguments);
    } catch (const SkmError& error) {
        errors.line(QStringLiteral("skemora-cli: ") + error.message());
        return UpdateFailed;
    }
    if (parsed.help) {
        // The help text ends in a newline and line() adds its own, so one is chopped.
        out.line(UpdateHelpText().chopped(1));
        return NothingNew;
    }

    UpdateCommandComponent update;
    Configure(update, parsed);
    HeadlessInteraction interaction(out, parsed);
    HeadlessLauncher launcher(out, parsed.dryRun);
    UpdaterInstallation installation;
    update.Interaction = &interaction;
    update.Launcher = &launcher;
    update.Installation = &installation;

    // The callbacks below can run while the update thread works, so these flags are atomic and all
    // printing goes through LineWriter.
    std::atomic<bool> failed = false;
    std::atomic<int> listed = 0;
    update.OnStatus = [&](TWebUpdate& sender, const QString& text, int statuscode, int) {
        const int number = sender.StatusNumber();
        // A nonzero number is printed in front as "number text"; every status line goes to the
        // error stream.
        errors.line(number ? QString::number(number) + u' ' + text : text);
        if (number == 943)
            update.inFileLoop = true;
        if (IsFailureReport(number, statuscode))
            failed = true;
    };
    update.OnFileListed = [&](TWebUpdate&, const QString& url, const QString& target) {
        // Listed files count toward exit status 1 in a dry run, where nothing is received.
        ++listed;
        out.line(QStringLiteral("Würde holen: %1 -> %2").arg(url, target));
    };
    // A restart request starts the updater, which installs once this command has ended and
    // starts the program the control file names.
    update.OnAppRestart = [&](TWebUpdate& sender, bool& allow) {
        // A dry run refuses the restart, so nothing is started.
        allow = !parsed.dryRun;
        if (allow)
            out.line(QStringLiteral("Der Updater installiert nach dem Ende dieses Befehls: %1")
                         .arg(sender.AppComps()));
    };
    // A close request is ignored, because the command ends on its own once the loop returns.
    update.OnAppDoClose = [](TWebUpdate&) {};
    QEventLoop loop;
    update.OnThreadUpdateDone = [&](TWebUpdate&) { loop.quit(); };
    update.StartThreadUpdate();
    loop.exec();

    // A refusal or any failure report gives 2 even when files arrived; otherwise 1 if anything was
    // received or listed, else 0.
    if (failed || interaction.refused)
        return UpdateFailed;
    return update.filesFetched > 0 || listed > 0 ? FilesFetched : NothingNew;
}

} // namespace skm::cli
