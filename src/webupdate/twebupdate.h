#pragma once

#include "webupdate/internetsession.h"
#include "webupdate/updateinteraction.h"
#include "webupdate/versioninfo.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace skm {

enum class TWebUpdateType : quint8 { ftpUpdate, httpUpdate, fileUpdate };
enum class TWebUpdateConnect : quint8 {
    wucNoConnect,
    wucConnectPrompt,
    wucConnectSilent,
    wucConnectPromptHangup,
    wucConnectSilentHangup,
};
enum class TWebUpdateUpdate : quint8 { wuuPromptOnce, wuuPromptAll, wuuSilent };

// Where the remembered control-file address and update date are kept: the per-user file
// webupdate.ini in the user's configuration folder, section "Key/Section". With an empty Key
// or Section nothing is read or written.
struct TLastURLEntry {
    bool Save = false;
    QString Key;
    QString Section;
};

struct TPostUpdateInfo {
    QString Server;
    QString Action;
    QString Data;
    bool Enabled = false;
    QString PostResult; // the server's answer of the last post
};

class ControlFile;

// The web update component: fetches the update control file and the files it names, checks
// every one of them against the publisher's minisign signature (PublicKey), and processes the
// control file's instructions. No widget: questions and windows go through `Interaction`, the
// starting of programs through `Launcher`, extraction, expansion and the restart through
// `Installation`.
//
// Threads: the object lives on the user-interface thread. StartThreadUpdate runs RunUpdate on
// a worker thread (TInetThread); every event but OnThreadUpdateDone is raised on that worker,
// and the interfaces are called there too. ThreadDone runs on the object's own thread. A
// second run must not be started while Busy() is true, and the object must not be destroyed
// while Busy() is true. RunUpdate may also be called directly, synchronously, on any one thread.
class TWebUpdate : public QObject {
    Q_OBJECT

public:
    explicit TWebUpdate(QObject* parent = nullptr);
    ~TWebUpdate() override;

    // Published properties, with their defaults.
    QString DateFormat = QStringLiteral("dd/mm/yyyy");
    QChar DateSeparator = u'/';
    bool ExtractCAB = false;
    QString FTPDirectory;
    bool FTPPassive = false;
    QString Host;
    TLastURLEntry LastURLEntry;
    QString Password;
    int Port = 21;
    TPostUpdateInfo PostUpdateInfo;
    QString Proxy;
    QString ProxyUserID;
    QString ProxyPassword;
    QString Signature = QStringLiteral("WebUpdate");
    bool SignatureCheck = false;
    TWebUpdateType UpdateType = TWebUpdateType::ftpUpdate;
    TWebUpdateConnect UpdateConnect = TWebUpdateConnect::wucNoConnect;
    TWebUpdateUpdate UpdateUpdate = TWebUpdateUpdate::wuuPromptOnce;
    QString URL;
    QString UserID;
    // The publisher's key: the base64 line of a minisign public key. Empty: nothing is updated.
    QString PublicKey;
    // Files of the file loop are listed through OnFileListed instead of being fetched.
    bool ListOnly = false;

    UpdateInteraction* Interaction = nullptr;
    UpdateLauncher* Launcher = nullptr; // null: a DesktopLauncher
    UpdateInstallation* Installation = nullptr;

    // Events; a handler is optional.
    std::function<void(TWebUpdate&, const QString& filename, int pos, int size)> OnFileProgress;
    std::function<void(TWebUpdate&, const QString& newversion, const QString& localversion,
                       bool& IsNew)>
        OnFileVersionCheck;
    std::function<void(TWebUpdate&, bool& AllowPostResult)> OnProcessPostResult;
    std::function<void(TWebUpdate&, const QString& action)> OnProgress; // never raised
    std::function<void(TWebUpdate&, bool& cancel)> OnProgressCancel;
    // StatusNumber() tells the message number of the report (0 for reports outside the table).
    std::function<void(TWebUpdate&, const QString& statusstr, int statuscode, int errcode)>
        OnStatus;
    std::function<void(TWebUpdate&)> OnThreadUpdateDone;
    std::function<void(TWebUpdate&, bool& allow)> OnAppRestart;
    std::function<void(TWebUpdate&)> OnAppDoClose;
    std::function<void(TWebUpdate&, const QString& msg, const QString& param, bool& allow)>
        OnCustomValidate;
    std::function<void(TWebUpdate&, const QString& msg, const QString& param)> OnCustomProcess;
    std::function<void(TWebUpdate&, QStringList& list)> OnGetFileList;
    std::function<void(TWebUpdate&, QString& path)> OnConvertPrefix;
    // With ListOnly: a file that would be fetched from `url` to `target`.
    std::function<void(TWebUpdate&, const QString& url, const QString& target)> OnFileListed;

    // Sets Busy and runs RunUpdate on a new worker thread; ThreadDone follows.
    void StartThreadUpdate();
    // The worker body: connection, control file, processing, clean-up.
    void RunUpdate();

    // Transfers one file by UpdateType; `target` is a directory (empty or ending in a
    // separator: the file keeps the source's name) or a file name. True on success.
    bool FetchFile(const QString& source, const QString& target, bool compressed);
    // File mode: copies source to target through a temporary file, never replacing target.
    bool CopyLocalFile(const QString& source, const QString& target);
    void PostUpdate();
    // Prefix conversion of a path value.
    QString ConvertPrefixes(const QString& text);
    // Connection test: there are no dial-up functions here, the connection always counts as up.
    bool IsConnected() const { return true; }

    QString ReadLastURL() const;
    void WriteLastURL(const QString& address) const;
    QDate ReadLastDate() const;
    void WriteLastDate(const QDate& date) const;

    // Processes a fetched, signature-checked control file.
    void ProcessControlFile(const QString& localCopy);

    virtual bool ShowWhatsNew(const QString& address, const QString& caption,
                              const QString& okButton, const QString& cancelButton);
    virtual bool ShowLicence(const QString& address, const QString& caption,
                             const QString& okButton, const QString& acceptChoice,
                             const QString& refuseChoice);
    // Fetches the page and hands it to the interaction.
    virtual void ShowHTMLPage(const QString& address);
    virtual void DoStatus(int number, const QString& argument, int statuscode, int errcode);
    virtual bool IsNewVersion(const QString& newversion, const QString& localFile, qint64 newsize,
                              qint64 newchecksum);
    virtual void FileReceived(const QString& fileName);
    virtual QString PrefixPath(const QString& token);
    // The version of a local file: the version note of our own programs, -1.-1 otherwise.
    virtual FileVersionNumber LocalFileVersion(const QString& path);

    // DoStatus with the table's codes.
    void DoStatus(int number, const QString& argument = {});
    // A report outside the numbered table (refusals of the signature and target checks).
    void DoStatusText(const QString& text, int statuscode, int errcode);

    bool Busy() const { return m_busy; }
    int StatusNumber() const { return m_statusNumber; }
    bool AppUpdate() const { return m_appUpdate; }
    QString AppName() const { return m_appName; }
    QString AppComps() const { return m_appComps; }
    bool SilentRestart() const { return m_silentRestart; }

public slots:
    // Runs on the object's thread after the worker has ended.
    void ThreadDone();

    // The restart: allowed by OnAppRestart, or by the user (911) unless SilentRestart; then
    // the updater is started (950 when that fails) and the program ends (OnAppDoClose, or
    // the application quits). Runs on the user-interface thread.
    virtual void RestartApplication();

private:
    class FileSink;

    enum class FetchOutcome { Transferred, Failed, SignatureRefused };
    FetchOutcome fetchChecked(const QString& source, const QString& target, bool compressed);
    bool copyToTemporary(const QString& source, QString& temporary, const QString& target);
    bool acceptSignature(const QString& source, const QString& temporary);
    QByteArray fetchSignatureText(const QString& source);
    bool keepFetchedFile(const QString& temporary, const QString& localTarget, bool compressed);
    bool blockDone(const QString& progressName, qint64 total, qint64 size);
    InternetSession& session();
    QString privateDirectory();
    // Fetches a text (signature-checked) into this run's folder, reads and deletes it.
    bool fetchText(const QString& address, const QString& fileName, QString& text);

    bool processGates(ControlFile& file, bool& dateBased, QDate& releaseDate);
    bool processInstructions(ControlFile& file, bool dateBased, const QDate& releaseDate);
    void processFileLoop(ControlFile& file);
    void processFile(ControlFile& file, int n, TWebUpdateUpdate& promptMode, bool& leaveLoop);

    std::atomic<bool> m_busy = false;
    // The worker of the last StartThreadUpdate.
    std::unique_ptr<QThread> m_thread;
    int m_statusNumber = 0;
    bool m_appUpdate = false;
    QString m_appName;
    QString m_appComps;
    bool m_silentRestart = false;
    std::unique_ptr<InternetSession> m_session;
    bool m_ftpConnected = false;
    QString m_privateDirectory; // this run's own temporary folder
};

} // namespace skm
