// The processing of a fetched update control file: gates, instructions and the file loop, in
// the fixed order of its steps (the order of the sections in the file does not matter).
#include "schema/skmerror.h"
#include "webupdate/controlfile.h"
#include "webupdate/desktoplauncher.h"
#include "webupdate/prefixconversion.h"
#include "webupdate/targetconfinement.h"
#include "webupdate/twebupdate.h"
#include "webupdate/updatestatus.h"
#include "webupdate/updatetexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <optional>

namespace skm {
namespace {

// Section names shared by several steps of the processing.
const QString Update = QStringLiteral("update");
const QString Action = QStringLiteral("action");

// What's-new and licence texts are short; more than this is not shown.
constexpr qint64 MaxShownText = 1 << 20;

// A launcher set on the component takes the command. Without one, a DesktopLauncher is made just
// for this call.
void StartCommand(UpdateLauncher* launcher, const QString& commandLine) {
    if (launcher) {
        launcher->StartCommandLine(commandLine);
        return;
    }
    DesktopLauncher().StartCommandLine(commandLine);
}

// Same choice as StartCommand, for addresses.
void OpenAddress(UpdateLauncher* launcher, const QString& address) {
    if (launcher) {
        launcher->OpenAddress(address);
        return;
    }
    DesktopLauncher().OpenAddress(address);
}

// "files"/"count": empty means no files; otherwise decimal, or hexadecimal after "$".
int FileCount(const QString& text) {
    bool ok = false;
    const QString trimmed = text.trimmed();
    // "$1F" gives 31 and "12" gives 12. Text that does not parse, including an empty string,
    // throws, so callers test for empty first.
    const int count =
        trimmed.startsWith(u'$') ? trimmed.mid(1).toInt(&ok, 16) : trimmed.toInt(&ok, 10);
    if (!ok)
        throw SkmError(
            QStringLiteral("\"%1\" ist keine gültige Anzahl von Update-Dateien").arg(text));
    return count;
}

} // namespace

// The steps run in this order: signature string, gates, instructions, file loop, runafter, then
// status 948. A step that returns false skips everything after it, including runafter.
void TWebUpdate::ProcessControlFile(const QString& localCopy) {
    ControlFile file = ControlFile::Read(localCopy);

    // Signature string gate (the publisher's key has already checked the file itself).
    if (SignatureCheck && file.ReadString(Update, QStringLiteral("signature")) != Signature) {
        DoStatus(927);
        return;
    }
    bool dateBased = false;
    QDate releaseDate;
    if (!processGates(file, dateBased, releaseDate))
        return;
    if (!processInstructions(file, dateBased, releaseDate))
        return;
    // An empty count skips the loop, so FileCount never sees empty text from here.
    if (!file.ReadString(QStringLiteral("files"), QStringLiteral("count")).isEmpty())
        processFileLoop(file);
    // runafter is started after the file loop, even when some files failed there.
    const QString runAfter = ConvertPrefixes(file.ReadString(Action, QStringLiteral("runafter")));
    if (!runAfter.isEmpty())
        StartCommand(Launcher, runAfter);
    DoStatus(948);
}

// Date, post, version and custom gates; false ends processing.
bool TWebUpdate::processGates(ControlFile& file, bool& dateBased, QDate& releaseDate) {
    // This 1980-01-01 default is what processInstructions receives when no date could be read.
    releaseDate = QDate(1980, 1, 1);
    const QString dateText = file.ReadString(Update, QStringLiteral("date"));
    bool dateRead = false;
    if (!dateText.isEmpty()) {
        DoStatus(928);
        // An unreadable date leaves dateRead false, so the version gate below runs as well. The
        // last-date comparison still runs, with 1980-01-01.
        if (const auto date = ReadUpdateDate(dateText, DateFormat, DateSeparator)) {
            releaseDate = *date;
            dateRead = true;
        }
        // A stored last date equal to or later than the release counts as already applied: status
        // 930 and stop.
        if (ReadLastDate() >= releaseDate) {
            DoStatus(930);
            return false;
        }
        // dateBased makes processInstructions store the release date, but only once all dialogs
        // are accepted.
        dateBased = true;
        DoStatus(929, ShortDateText(releaseDate));
    }

    // The post update runs after the date gate and before the version gate, and its handler can
    // veto by clearing allow.
    if (PostUpdateInfo.Enabled) {
        PostUpdate();
        bool allow = true;
        if (OnProcessPostResult)
            OnProcessPostResult(*this, allow);
        if (!allow)
            return false;
    }

    // The version gate applies only when no readable date was given.
    if (!dateRead) {
        const QString newVersion = file.ReadString(Update, QStringLiteral("newversion"));
        const qint64 newSize = file.ReadInteger(Update, QStringLiteral("newsize"), 0);
        const QString localVersion =
            LocalPath(ConvertPrefixes(file.ReadString(Update, QStringLiteral("localversion"))));
        // -1 means no checksum was given; it is also ReadInteger's default for unparsable text.
        const qint64 newChecksum = file.ReadInteger(Update, QStringLiteral("newchecksum"), -1);
        // Reports which comparison applies: checksum before size before version. It is reported
        // only when a local file is named.
        if ((!newVersion.isEmpty() || newSize > 0 || newChecksum != -1) && !localVersion.isEmpty())
            DoStatus(newChecksum != -1 ? 931 : newSize > 0 ? 932 : 933);
        if (!IsNewVersion(newVersion, localVersion, newSize, newChecksum)) {
            DoStatus(930);
            return false;
        }
        DoStatus(929, newVersion);
    }

    const QString custom = QStringLiteral("custom");
    // Clearing allow in the validate handler ends processing. The process handler that follows has
    // no veto.
    if (OnCustomValidate) {
        bool allow = true;
        OnCustomValidate(*this, file.ReadString(custom, QStringLiteral("validatemsg")),
                         file.ReadString(custom, QStringLiteral("validateparam")), allow);
        if (!allow)
            return false;
    }
    if (OnCustomProcess)
        OnCustomProcess(*this, file.ReadString(custom, QStringLiteral("processmsg")),
                        file.ReadString(custom, QStringLiteral("processparam")));
    return true;
}

// The application section and the instructions up to the URL show; false ends processing.
bool TWebUpdate::processInstructions(ControlFile& file, bool dateBased, const QDate& releaseDate) {
    const QString application = QStringLiteral("application");
    // Only an exact 1 enables the application update, and an empty appname clears it again. A name
    // with blanks is quoted, so My App becomes "My App" for a later command line.
    m_appUpdate = file.ReadInteger(application, QStringLiteral("appupdate"), 0) == 1;
    m_appName = ConvertPrefixes(file.ReadString(application, QStringLiteral("appname")));
    if (m_appName.isEmpty())
        m_appUpdate = false;
    else if (m_appName.contains(u' '))
        m_appName = u'"' + m_appName + u'"';
    m_appComps = ConvertPrefixes(file.ReadString(application, QStringLiteral("appcomps")));
    m_silentRestart = file.ReadInteger(application, QStringLiteral("silentrestart"), 0) == 1;

    // The message is shown only when Interaction is set; without it, processing goes on.
    const QString message = ConvertLineBreaks(file.ReadString(Action, QStringLiteral("msg")));
    if (!message.isEmpty()) {
        DoStatus(934);
        if (Interaction)
            Interaction->ShowMessage(message);
    }
    const QString htmlPage = ConvertPrefixes(file.ReadString(Action, QStringLiteral("htmldlg")));
    if (!htmlPage.isEmpty()) {
        DoStatus(935);
        ShowHTMLPage(htmlPage);
    }
    // runbefore starts before the query, so it has already run when the user declines.
    const QString runBefore = ConvertPrefixes(file.ReadString(Action, QStringLiteral("runbefore")));
    if (!runBefore.isEmpty())
        StartCommand(Launcher, runBefore);
    const QString query = ConvertLineBreaks(file.ReadString(Action, QStringLiteral("query")));
    if (!query.isEmpty()) {
        DoStatus(936);
        // Without Interaction the query counts as declined.
        if (!Interaction || !Interaction->AskQuery(query)) {
            m_appUpdate = false;
            return false;
        }
    }

    const QString whatsNew = QStringLiteral("whatsnew");
    const QString whatsNewFile = file.ReadString(whatsNew, QStringLiteral("file"));
    // A declined what's-new text clears m_appUpdate and stops. A text that cannot be fetched
    // counts as accepted.
    if (!whatsNewFile.isEmpty()) {
        DoStatus(937);
        if (!ShowWhatsNew(
                whatsNewFile, file.ReadString(whatsNew, QStringLiteral("caption")),
                file.ReadString(whatsNew, QStringLiteral("okbtn"), QStringLiteral("Ok")),
                file.ReadString(whatsNew, QStringLiteral("cancelbtn"), QStringLiteral("Cancel")))) {
            DoStatus(938);
            m_appUpdate = false;
            return false;
        }
    }
    const QString eula = QStringLiteral("eula");
    const QString eulaFile = file.ReadString(eula, QStringLiteral("file"));
    if (!eulaFile.isEmpty()) {
        DoStatus(939);
        // Both choices take their caption from "accept"; only the defaults differ.
        if (!ShowLicence(
                eulaFile, file.ReadString(eula, QStringLiteral("caption")),
                file.ReadString(eula, QStringLiteral("okbtn"), QStringLiteral("Ok")),
                file.ReadString(eula, QStringLiteral("accept"), QStringLiteral("I accept")),
                file.ReadString(eula, QStringLiteral("accept"),
                                QStringLiteral("I do not accept")))) {
            DoStatus(940);
            m_appUpdate = false;
            return false;
        }
    }

    // The date is written only after every dialog was accepted, so a declined query or licence
    // leaves the update to be offered again.
    if (dateBased)
        WriteLastDate(releaseDate);
    // updateURL is stored as read, without the prefix conversion that showURL gets.
    const QString updateUrl = file.ReadString(Action, QStringLiteral("updateURL"));
    if (!updateUrl.isEmpty()) {
        DoStatus(941);
        WriteLastURL(updateUrl);
    }
    const QString showUrl = ConvertPrefixes(file.ReadString(Action, QStringLiteral("showURL")));
    if (!showUrl.isEmpty()) {
        DoStatus(942);
        // The proxy login is not put into an address handed to another program.
        OpenAddress(Launcher, showUrl);
    }
    return true;
}

void TWebUpdate::processFileLoop(ControlFile& file) {
    // An unparsable count throws out of ProcessControlFile, so runafter and status 948 do not
    // happen.
    const int count = FileCount(file.ReadString(QStringLiteral("files"), QStringLiteral("count")));
    // The prompt mode can change during one run: a confirmed PromptOnce turns into silent after
    // the first file.
    TWebUpdateUpdate promptMode = UpdateUpdate;
    QStringList selection;
    // Descriptions are collected in section order, so entry n-1 belongs to "file<n>". The handler
    // deselects a file by leaving its entry empty.
    if (OnGetFileList) {
        for (int n = 1; n <= count; ++n)
            selection.append(
                file.ReadString(QStringLiteral("file%1").arg(n), QStringLiteral("descr")));
        OnGetFileList(*this, selection);
    }
    DoStatus(943);
    bool leaveLoop = false;
    // leaveLoop is set only when the single PromptOnce question is declined.
    for (int n = 1; n <= count && !leaveLoop; ++n) {
        const QString section = QStringLiteral("file%1").arg(n);
        const QString url = ConvertPrefixes(file.ReadString(section, QStringLiteral("url")));
        // Without a list handler, every section with a URL is taken. An index past a shortened
        // list reads as empty and is skipped.
        const QString selected = OnGetFileList ? selection.value(n - 1) : QStringLiteral("ok");
        if (url.isEmpty() || selected.isEmpty())
            continue;
        processFile(file, n, promptMode, leaveLoop);
    }
}

// One file section of the loop, from the newness test to the fetch and the cabinet.
void TWebUpdate::processFile(ControlFile& file, int n, TWebUpdateUpdate& promptMode,
                             bool& leaveLoop) {
    const QString section = QStringLiteral("file%1").arg(n);
    const QString url = ConvertPrefixes(file.ReadString(section, QStringLiteral("url")));
    const QString newVersion = file.ReadString(section, QStringLiteral("newversion"));
    const QString localVersion =
        LocalPath(ConvertPrefixes(file.ReadString(section, QStringLiteral("localversion"))));
    const qint64 newSize = file.ReadInteger(section, QStringLiteral("newsize"), 0);
    const QString customVersion = file.ReadString(section, QStringLiteral("customversion"));
    const qint64 newChecksum = file.ReadInteger(section, QStringLiteral("newchecksum"), -1);
    QString targetDir =
        LocalPath(ConvertPrefixes(file.ReadString(section, QStringLiteral("targetdir"))));
    // "bin" becomes "bin/", so the file name can be appended directly.
    if (!targetDir.isEmpty() && !targetDir.endsWith(u'/'))
        targetDir += u'/';
    const bool compressed = file.ReadInteger(section, QStringLiteral("compressed"), 0) == 1;
    const QString fileName = UrlFileName(url);

    // Files land only in the current directory, the program's folder or the temporary
    // directory (or below them): a target elsewhere is refused before anything is created.
    const QString target = (targetDir.isEmpty() ? QString() : targetDir) + fileName;
    if (!IsInsideRoots(target.isEmpty() ? QStringLiteral(".") : target, UpdateTargetRoots()) ||
        fileName == u".." || fileName == u".") {
        DoStatusText(
            QStringLiteral("Zielordner außerhalb der erlaubten Ordner abgelehnt: %1").arg(target),
            2, 0);
        DoStatus(946, url);
        m_appUpdate = false;
        return;
    }
    // The directory is created only once the roots check has passed, and before the newness test,
    // so it also appears for a file that is up to date.
    if (!targetDir.isEmpty() && !QFileInfo(targetDir).isDir())
        QDir().mkdir(targetDir);

    if (!IsNewVersion(newVersion, localVersion, newSize, newChecksum))
        return;
    // The custom check runs only when customversion is set, and it can only veto.
    if (OnFileVersionCheck && !customVersion.isEmpty()) {
        bool isNew = true;
        OnFileVersionCheck(*this, customVersion, localVersion, isNew);
        if (!isNew)
            return;
    }
    DoStatus(945, url);
    // PromptAll asks for each file with text 909 plus the name, and declining skips only that
    // file. PromptOnce asks once with text 910, and declining leaves the loop.
    if (promptMode == TWebUpdateUpdate::wuuPromptAll) {
        if (!Interaction || !Interaction->ConfirmDownload(StatusText(909) + fileName))
            return;
    } else if (promptMode == TWebUpdateUpdate::wuuPromptOnce) {
        if (!Interaction || !Interaction->ConfirmDownload(StatusText(910))) {
            leaveLoop = true;
            return;
        }
    }

    // In list-only mode the file is reported but not fetched.
    if (ListOnly) {
        if (OnFileListed)
            OnFileListed(*this, url, target);
    } else if (FetchFile(url, targetDir, compressed)) {
        const QString cabinet = targetDir + fileName;
        // A fetched cabinet is extracted unless its name occurs in appcomps (case-insensitive
        // substring). With appcomps "core.cab", core.cab is kept as it is.
        if (QFileInfo(fileName).suffix().toUpper() == u"CAB" && ExtractCAB &&
            !m_appComps.contains(fileName, Qt::CaseInsensitive)) {
            // Without Installation the result is -1, which gives status 947 and keeps the cabinet.
            // A cabinet is deleted only after a successful extraction.
            const int result = Installation ? Installation->ExtractCabinet(cabinet, targetDir) : -1;
            if (result != 0 && Installation && !Installation->ExtractionError().isEmpty())
                DoStatusText(Installation->ExtractionError(), 2, 0);
            if (result != 0)
                DoStatus(947, cabinet);
            else
                QFile::remove(cabinet);
        }
    } else {
        // A failed fetch clears m_appUpdate and marks the file with status 946.
        DoStatus(946, url);
        m_appUpdate = false;
    }
    // Reached only after a listed or fetched file, so the switch to silent happens after the first
    // confirmed file.
    if (promptMode == TWebUpdateUpdate::wuuPromptOnce)
        promptMode = TWebUpdateUpdate::wuuSilent;
}

// Returns false when a file of that name already exists or the fetch fails. A file that fetched
// but cannot be opened still returns true, with text left untouched.
bool TWebUpdate::fetchText(const QString& address, const QString& fileName, QString& text) {
    // The text goes to this run's own folder (not the current directory, where a file of the
    // user's of that name would be shown and deleted).
    std::optional<QTemporaryDir> ownDirectory;
    // Without a private directory, a QTemporaryDir is used; it is removed when ownDirectory goes
    // out of scope on return.
    QString directory = privateDirectory();
    if (directory.isEmpty()) {
        ownDirectory.emplace();
        directory = ownDirectory->path();
    }
    const QString local = directory + u'/' + fileName;
    if (QFileInfo::exists(local) || !FetchFile(address, local, false))
        return false;
    QFile input(local);
    if (input.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(input.read(MaxShownText));
    input.close();
    // The fetched copy is deleted once it has been read.
    QFile::remove(local);
    return true;
}

void TWebUpdate::ShowHTMLPage(const QString& address) {
    QString html;
    // A page that cannot be fetched (or is not signed) is not shown.
    if (fetchText(address, QStringLiteral("page.html"), html) && Interaction)
        Interaction->ShowHTMLPage(address, html);
}

bool TWebUpdate::ShowWhatsNew(const QString& address, const QString& caption,
                              const QString& okButton, const QString& cancelButton) {
    QString text;
    if (!fetchText(address, QStringLiteral("whatsnew.txt"), text))
        return true; // a text that cannot be fetched counts as accepted
    return Interaction && Interaction->ShowWhatsNew(caption, text, okButton, cancelButton);
}

bool TWebUpdate::ShowLicence(const QString& address, const QString& caption,
                             const QString& okButton, const QString& acceptChoice,
                             const QString& refuseChoice) {
    QString text;
    // As for the what's-new text, a licence that cannot be fetched counts as accepted.
    if (!fetchText(address, QStringLiteral("eula.txt"), text))
        return true;
    return Interaction &&
           Interaction->ShowLicence(caption, text, okButton, acceptChoice, refuseChoice);
}

} // namespace skm
