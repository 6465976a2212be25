/*
 * Runs the separate updater process. It parses the command line and waits for the program it
 * replaces to end. It then installs each named file, but only inside the current directory or the
 * restart program's folder, logs every outcome and finally starts the restart command. Whether a
 * process exists comes from kill with signal 0 plus the /proc state. Paths are confined by
 * comparing canonical folders with the allowed roots.
 */
#include "webupdate/updaterrun.h"

#include "schema/skmerror.h"
#include "webupdate/cabextraction.h"
#include "webupdate/desktoplauncher.h"
#include "webupdate/lzexpansion.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace skm {
namespace {

// A process that has ended but was not yet reaped by its parent (state "Z") counts as gone.
bool IsZombie(qint64 processId) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(processId));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.read(4096);
    // The command name in parentheses may itself contain ')' or spaces, so the last ')' is used,
    // and the state letter follows one space after it: "123 (a) b) Z 1" gives Z.
    const qsizetype nameEnd = text.lastIndexOf(')');
    return nameEnd >= 0 && text.mid(nameEnd + 2, 1) == "Z";
}

bool ProcessExists(qint64 processId) {
    // Signal 0 only checks: success or EPERM (the process exists but belongs to another user)
    // means it is there.
    const bool signalable = ::kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM;
    return signalable && !IsZombie(processId);
}

// The absolute, cleaned path when it lies below one of `roots` (after resolving links of its
// folder); empty otherwise.
QString ConfinedPath(const QString& path, const QStringList& roots) {
    const QFileInfo info(QDir::current(), path);
    // canonicalFilePath resolves links and is empty when the folder does not exist, which refuses
    // the path.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        return {};
    for (const QString& root : roots) {
        // The added '/' keeps root /opt/app from admitting /opt/app2/x, while /opt/app/lib/x
        // passes.
        if (folder == root || folder.startsWith(root + u'/'))
            return folder + u'/' + info.fileName();
    }
    return {};
}

void SwapInNewFile(const QString& path) {
    // "lib/tool_NEW" gives "lib/tool".
    const QString base = path.chopped(4);
    // The file fetched under the suffix as named, or as "_new" where the name differs in case.
    QString fresh = path;
    if (!QFileInfo::exists(fresh))
        fresh = base + QStringLiteral("_new");
    if (!QFileInfo(fresh).isFile())
        throw SkmError(QStringLiteral("Die neue Datei %1 fehlt").arg(path));
    if (QFileInfo::exists(base))
        QFile::setPermissions(fresh, QFileInfo(base).permissions());
    // Within one file system, rename replaces base in a single step, so base is always either the
    // old file or the new one.
    if (std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(base).constData()) != 0)
        throw SkmError(QStringLiteral("%1 kann nicht ersetzt werden: %2")
                           .arg(base, QString::fromLocal8Bit(std::strerror(errno))));
}

} // namespace

std::optional<UpdaterArguments> ParseUpdaterArguments(const QStringList& arguments) {
    if (arguments.size() < 2)
        return std::nullopt;
    const QString& first = arguments.at(0);
    // toLongLong accepts a sign and surrounding spaces, so this check rejects "+42" or " 42". Zero
    // is refused too, since kill with pid 0 would address the caller's process group.
    bool digits = !first.isEmpty();
    for (const QChar c : first)
        digits = digits && c >= u'0' && c <= u'9';
    bool number = false;
    const qint64 processId = first.toLongLong(&number, 10);
    if (!digits || !number || processId <= 0)
        return std::nullopt;
    return UpdaterArguments{processId, arguments.at(1), arguments.mid(2)};
}

bool WaitForProcessEnd(qint64 processId, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (ProcessExists(processId)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        QThread::msleep(50);
    }
    return true;
}

UpdaterLog::UpdaterLog(const QString& programFolder) {
    const QString beside = programFolder + QStringLiteral("/upd.log");
    QFile probe(beside);
    // Append creates a missing log, so a successful open shows that the folder is writable.
    if (probe.open(QIODevice::Append)) {
        m_path = beside;
        return;
    }
    // The user's state folder (XDG_STATE_HOME, by default ~/.local/state).
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty())
        state = QDir::homePath() + QStringLiteral("/.local/state");
    state += QStringLiteral("/skemora");
    QDir().mkpath(state);
    m_path = state + QStringLiteral("/upd.log");
}

void UpdaterLog::line(const QString& text) {
    QFile file(m_path);
    // The file is opened for each line and closed at once, so each line reaches the file even if
    // the updater stops later; a line that cannot be written is dropped.
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write(
            (QDateTime::currentDateTime().toString(Qt::ISODate) + u' ' + text + u'\n').toUtf8());
}

QStringList UpdaterRoots(const QString& restartCommand) {
    QStringList roots{QDir::current().canonicalPath()};
    const QStringList command = SplitCommandLine(restartCommand);
    // Only the restart command's first word names a folder, and "null" adds none.
    if (!command.isEmpty() && command.first() != u"null") {
        const QString folder = QFileInfo(QFileInfo(QDir::current(), command.first()).absolutePath())
                                   .canonicalFilePath();
        if (!folder.isEmpty() && !roots.contains(folder))
            roots.append(folder);
    }
    return roots;
}

void InstallUpdateFile(const QString& path, const QStringList& roots) {
    const QString confined = ConfinedPath(path, roots);
    if (confined.isEmpty())
        throw SkmError(QStringLiteral("%1 liegt außerhalb des Programmordners").arg(path));
    const QString name = QFileInfo(confined).fileName().toUpper();
    if (name.size() > 4 && name.indexOf(QLatin1String("_NEW")) == name.size() - 4) {
        SwapInNewFile(confined);
    } else if (QFileInfo(confined).suffix().toUpper() == u"CAB") {
        ExtractCabinetFiles(confined, QString());
        // Reached only when extraction did not throw, so a failed cabinet stays in place.
        QFile::remove(confined);
    } else if (!ExpandLZ(confined, KeepCompressed::Yes)) {
        throw SkmError(QStringLiteral("%1 ist keine LZ-Datei und bleibt unverändert").arg(path));
    }
}

int RunUpdater(const QStringList& arguments, std::chrono::milliseconds waitLimit) {
    const std::optional<UpdaterArguments> parsed = ParseUpdaterArguments(arguments);
    if (!parsed)
        return 1;
    UpdaterLog log(QDir::currentPath());
    log.line(QStringLiteral("Updater: warte auf Prozess %1").arg(parsed->processId));
    if (!WaitForProcessEnd(parsed->processId, waitLimit)) {
        log.line(
            QStringLiteral("Prozess %1 läuft noch: nichts installiert").arg(parsed->processId));
        return 1;
    }
    const QStringList roots = UpdaterRoots(parsed->restartCommand);
    // A failing file is logged and skipped, so the other files are still installed and the status
    // stays 0.
    for (const QString& file : parsed->files) {
        try {
            InstallUpdateFile(file, roots);
            log.line(QStringLiteral("installiert: ") + file);
        } catch (const SkmError& error) {
            log.line(QStringLiteral("nicht installiert: ") + error.message());
        }
    }
    if (parsed->restartCommand != u"null") {
        log.line(QStringLiteral("starte: ") + parsed->restartCommand);
        DesktopLauncher().StartCommandLine(parsed->restartCommand);
    }
    return 0;
}

} // namespace skm
