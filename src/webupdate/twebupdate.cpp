/*
 * Drives one update run. It checks the publisher's key, opens a fresh network session for FTP or
 * HTTP runs, fetches the signature-checked control file into a temporary folder of the run's own,
 * and hands it to ProcessControlFile, reporting each stage as a numbered status. StartThreadUpdate
 * can put the run on a TInetThread. The end of that thread leads to ThreadDone and, when
 * m_appUpdate is set, to the restart through Installation. The last control-file address and date
 * are kept in a per-user ini file; each write reads the whole file, changes one key and saves it
 * again.
 */
#include "webupdate/twebupdate.h"

#include "document/inifile.h"
#include "schema/skmerror.h"
#include "schema/userfile.h"
#include "webupdate/elfversionnote.h"
#include "webupdate/internetsession.h"
#include "webupdate/minisignverifier.h"
#include "webupdate/prefixconversion.h"
#include "webupdate/tinetthread.h"
#include "webupdate/updatestatus.h"
#include "webupdate/updatetexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace skm {
namespace {

const QDate FirstUpdateDate(1980, 1, 1);

// The per-user file of the remembered address and date.
QString RememberedValuesPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/skemora/webupdate.ini");
}

IniFile ReadRememberedValues() {
    try {
        // Reading is capped at 1 MiB (1 << 20 bytes); any SkmError while reading or parsing yields
        // an empty set of values.
        return IniFile::FromBytes(ReadUserFile(RememberedValuesPath(), 1 << 20));
    } catch (const SkmError&) {
        return {};
    }
}

void WriteRememberedValue(const QString& section, const QString& key, const QString& value) {
    // Other sections and keys survive the rewrite. QSaveFile replaces the file only on commit, and
    // an open failure silently writes nothing.
    IniFile values = ReadRememberedValues();
    values.WriteString(section, key, value);
    QDir().mkpath(QFileInfo(RememberedValuesPath()).path());
    QSaveFile file(RememberedValuesPath());
    if (file.open(QIODevice::WriteOnly)) {
        file.write(values.ToBytes());
        file.commit();
    }
}

} // namespace

TWebUpdate::TWebUpdate(QObject* parent) : QObject(parent) {}

TWebUpdate::~TWebUpdate() {
    // Waits for the worker so that the QThread object is never destroyed while it runs.
    if (m_thread)
        m_thread->wait();
}

void TWebUpdate::StartThreadUpdate() {
    // The previous worker must have fully ended before the unique_ptr replaces it, since
    // destroying a running QThread is not allowed.
    if (m_thread)
        m_thread->wait();
    // Set before the start and cleared in ThreadDone only after OnThreadUpdateDone, so Busy()
    // stays true throughout that handler.
    m_busy = true;
    PrepareInternetLibrary();
    m_thread = std::make_unique<TInetThread>(*this);
    m_thread->start();
}

void TWebUpdate::ThreadDone() {
    if (OnThreadUpdateDone)
        OnThreadUpdateDone(*this);
    m_busy = false;
    if (m_appUpdate)
        RestartApplication();
}

void TWebUpdate::RestartApplication() {
    bool allow = true;
    if (OnAppRestart)
        OnAppRestart(*this, allow);
    else if (!m_silentRestart)
        allow = Interaction && Interaction->ConfirmRestart(StatusText(911));
    if (!allow || !Installation)
        return;
    QString error;
    // A non-zero return is an error number: it is reported as 950 with the error text, and the
    // program is still closed afterwards.
    if (const int errorNumber = Installation->StartUpdater(m_appName, m_appComps, error))
        DoStatus(950, error, 9, errorNumber);
    if (OnAppDoClose)
        OnAppDoClose(*this);
    else
        QCoreApplication::quit();
}

void TWebUpdate::DoStatus(int number, const QString& argument, int statuscode, int errcode) {
    m_statusNumber = number;
    if (OnStatus)
        OnStatus(*this, StatusText(number, argument), statuscode, errcode);
}

void TWebUpdate::DoStatus(int number, const QString& argument) {
    const UpdateStatusMessage message = StatusMessage(number);
    DoStatus(number, argument, message.statuscode, message.errcode);
}

void TWebUpdate::DoStatusText(const QString& text, int statuscode, int errcode) {
    // Marks the report as outside the table, so StatusNumber() does not show the number of an
    // earlier report.
    m_statusNumber = UnnumberedStatus;
    if (OnStatus)
        OnStatus(*this, text, statuscode, errcode);
}

QString TWebUpdate::ConvertPrefixes(const QString& text) {
    QString path = text;
    if (OnConvertPrefix)
        OnConvertPrefix(*this, path);
    // The handler may rewrite the path before the tokens are replaced. Example: with current
    // directory "/home/u", "{app}/x" gives token "APP", TokenDirectory makes "/home/u/.", and the
    // result is "/home/u/./x".
    return ReplacePrefixTokens(path, [this](const QString& token) { return PrefixPath(token); });
}

QString TWebUpdate::PrefixPath(const QString& token) {
    if (token == u"APP")
        return TokenDirectory(QDir::currentPath());
    if (token == u"TMP")
        return TokenDirectory(QDir::tempPath());
    // "WIN", the Windows directory, has no counterpart here: the token stays in the text.
    return {};
}

bool TWebUpdate::IsNewVersion(const QString& newversion, const QString& localFile, qint64 newsize,
                              qint64 newchecksum) {
    return IsNewerThanLocal(newversion, localFile, newsize, newchecksum,
                            [this](const QString& path) { return LocalFileVersion(path); });
}

FileVersionNumber TWebUpdate::LocalFileVersion(const QString& path) {
    return ReadElfVersionNote(path);
}

void TWebUpdate::FileReceived(const QString&) {}

QString TWebUpdate::ReadLastURL() const {
    if (LastURLEntry.Key.isEmpty() || LastURLEntry.Section.isEmpty() || !LastURLEntry.Save)
        return {};
    // Section "Key/Section", key "LastURL"; the URL is read back only when Save is set.
    return ReadRememberedValues().ReadString(LastURLEntry.Key + u'/' + LastURLEntry.Section,
                                             QStringLiteral("LastURL"));
}

void TWebUpdate::WriteLastURL(const QString& address) const {
    if (LastURLEntry.Key.isEmpty() || LastURLEntry.Section.isEmpty() || !LastURLEntry.Save)
        return;
    WriteRememberedValue(LastURLEntry.Key + u'/' + LastURLEntry.Section, QStringLiteral("LastURL"),
                         address);
}

QDate TWebUpdate::ReadLastDate() const {
    // Unlike the URL, the date is read even when Save is false; a missing or unparsable date gives
    // 1 January 1980.
    if (LastURLEntry.Key.isEmpty() || LastURLEntry.Section.isEmpty())
        return FirstUpdateDate;
    const auto date = ReadShortDate(ReadRememberedValues().ReadString(
        LastURLEntry.Key + u'/' + LastURLEntry.Section, QStringLiteral("LastDate")));
    return date ? *date : FirstUpdateDate;
}

void TWebUpdate::WriteLastDate(const QDate& date) const {
    if (LastURLEntry.Key.isEmpty() || LastURLEntry.Section.isEmpty() || !LastURLEntry.Save)
        return;
    WriteRememberedValue(LastURLEntry.Key + u'/' + LastURLEntry.Section, QStringLiteral("LastDate"),
                         ShortDateText(date));
}

InternetSession& TWebUpdate::session() {
    // Built at first use with the proxy values current at that moment; RunUpdate resets it so each
    // run picks up changed settings.
    if (!m_session) {
        InternetSession::Settings settings;
        settings.proxy = Proxy;
        settings.proxyUser = ProxyUserID;
        settings.proxyPassword = ProxyPassword;
        m_session = std::make_unique<InternetSession>(settings);
    }
    return *m_session;
}

void TWebUpdate::PostUpdate() {
    if (PostUpdateInfo.Server.isEmpty() || PostUpdateInfo.Action.isEmpty())
        return;
    PostUpdateInfo.PostResult.clear();
    InternetSession::Settings settings;
    settings.agent = QStringLiteral("TWebUpdate");
    InternetSession post(settings);
    const QString action = PostUpdateInfo.Action.startsWith(u'/') ? PostUpdateInfo.Action
                                                                  : u'/' + PostUpdateInfo.Action;
    const QByteArray answer = post.post(QStringLiteral("http://") + PostUpdateInfo.Server +
                                            QStringLiteral(":80") + action,
                                        PostUpdateInfo.Data.toUtf8());
    PostUpdateInfo.PostResult = QString::fromLatin1(answer);
}

void TWebUpdate::RunUpdate() {
    if (PublicKey.trimmed().isEmpty()) {
        DoStatusText(QStringLiteral("Kein öffentlicher Schlüssel für Updates eingestellt"), 11, 4);
        return;
    }
    // The key must parse as a minisign public key before anything is fetched.
    if (!MinisignPublicKey::FromBase64(PublicKey.trimmed())) {
        DoStatusText(QStringLiteral("Der öffentliche Schlüssel für Updates ist ungültig"), 11, 4);
        return;
    }
    const QString lastAddress = ReadLastURL();
    // A remembered address takes precedence over URL.
    const QString address = ConvertPrefixes(lastAddress.isEmpty() ? URL : lastAddress);
    const bool network = UpdateType != TWebUpdateType::fileUpdate;
    m_ftpConnected = false;
    if (network) {
        DoStatus(918);
        // There are no dial-up functions here: the connection counts as up, so no dial
        // (919, 920) is ever needed and nothing is hung up at the end.
        DoStatus(921);
        // Drops any session of an earlier run so that session() builds a new one with the present
        // proxy values.
        m_session.reset();
        if (!session().isOpen()) {
            DoStatus(922);
            m_session.reset();
            DoStatus(949);
            return;
        }
        if (UpdateType == TWebUpdateType::ftpUpdate) {
            DoStatus(923, Host);
            QString error;
            int errorNumber = 0;
            if (!m_session->connectFtp(Host, Port, UserID, Password, FTPPassive, error,
                                       errorNumber)) {
                // The Internet error text comes first, then 924 and 949.
                DoStatusText(error, 1, errorNumber); // the Internet error
                m_session.reset();
                DoStatus(924, Host);
                DoStatus(949);
                return;
            }
            m_ftpConnected = true;
        }
    }

    // The control file goes into a folder of this run alone, so that no file of another run
    // or another user is ever taken for it.
    QTemporaryDir runDirectory(QDir::tempPath() + QStringLiteral("/skemora-update-XXXXXX"));
    // fetchText and privateDirectory use this folder during the run. QTemporaryDir removes it with
    // its contents when runDirectory leaves scope.
    m_privateDirectory = runDirectory.path();
    try {
        if (!runDirectory.isValid())
            throw SkmError(QStringLiteral("Der temporäre Ordner für das Update kann nicht "
                                          "angelegt werden"));
        // The target ends in "/", so the file keeps its source's name; UrlFileName rebuilds that
        // name below.
        const FetchOutcome outcome = fetchChecked(address, m_privateDirectory + u'/', false);
        if (outcome == FetchOutcome::SignatureRefused) {
            DoStatus(927);
        } else if (outcome == FetchOutcome::Failed) {
            DoStatus(925);
        } else {
            DoStatus(926);
            ProcessControlFile(m_privateDirectory + u'/' + UrlFileName(address));
        }
    } catch (const SkmError& error) {
        // Errors are caught here so that the clean-up below runs and the worker never ends by an
        // exception.
        DoStatusText(error.message(), 2, 0);
    } catch (const std::exception& error) {
        DoStatusText(QString::fromLocal8Bit(error.what()), 2, 0);
    }
    m_session.reset();
    m_ftpConnected = false;
    m_privateDirectory.clear();
    if (network)
        DoStatus(949);
}

QString TWebUpdate::privateDirectory() {
    return m_privateDirectory;
}

} // namespace skm
