/*
 * Carries out the installation side of an update in the program itself. A cabinet failure becomes
 * -1, with its message kept for ExtractionError, and LZ files are expanded in place. StartUpdater
 * writes the carried updater to a private temporary folder and starts it detached with this
 * process's id, the restart command and the files, the order in which ParseUpdaterArguments reads
 * them.
 */
#include "webupdate/updaterinstallation.h"

#include "schema/skmerror.h"
#include "webupdate/cabextraction.h"
#include "webupdate/desktoplauncher.h"
#include "webupdate/lzexpansion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>

namespace skm {

QString ExtractUpdater() {
    QFile carried(QStringLiteral(":/updater/upd.exe"));
    if (!carried.open(QIODevice::ReadOnly))
        throw SkmError(QStringLiteral("Dieses Programm enthält keinen Updater"));
    // mkdtemp: a new folder that only this user can write, kept for the updater to run from.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/skemora-updater-XXXXXX"));
    if (!folder.isValid())
        throw SkmError(QStringLiteral("Der Ordner für den Updater kann nicht angelegt werden: %1")
                           .arg(folder.errorString()));
    const QString path = folder.filePath(QStringLiteral("upd.exe"));
    QFile updater(path);
    // Comparing with the resource's size turns a short write into an error instead of a truncated
    // program.
    if (!updater.open(QIODevice::WriteOnly) || updater.write(carried.readAll()) != carried.size() ||
        !updater.flush())
        throw SkmError(QStringLiteral("Der Updater kann nicht geschrieben werden: %1")
                           .arg(updater.errorString()));
    updater.close();
    updater.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Otherwise the QTemporaryDir destructor would delete the updater before it could run.
    folder.setAutoRemove(false);
    return path;
}

int UpdaterInstallation::ExtractCabinet(const QString& cabinet, const QString& targetDirectory) {
    try {
        ExtractCabinetFiles(cabinet, targetDirectory);
        return 0;
    } catch (const SkmError& error) {
        // Kept until the next failure; a later success does not clear it.
        m_lastError = error.message();
        return -1;
    }
}

void UpdaterInstallation::ExpandLZFile(const QString& path) {
    ExpandLZ(path, KeepCompressed::No);
}

int UpdaterInstallation::StartUpdater(const QString& appName, const QString& appComps,
                                      QString& error) {
    QString updater;
    try {
        updater = ExtractUpdater();
    } catch (const SkmError& failure) {
        error = failure.message();
        // ENOENT when the updater could not be written out, and ENOEXEC below when it could not be
        // started.
        return ENOENT;
    }
    QStringList arguments{QString::number(QCoreApplication::applicationPid()), appName};
    arguments += SplitCommandLine(appComps);
    // Detached, in the current directory, with no standard channel of this program held open.
    QProcess process;
    process.setProgram(updater);
    process.setArguments(arguments);
    process.setWorkingDirectory(QDir::currentPath());
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Detached, the updater outlives this program, which has to end before the updater installs
    // anything.
    if (!process.startDetached()) {
        error = QStringLiteral("%1 kann nicht gestartet werden").arg(updater);
        return ENOEXEC;
    }
    return 0;
}

} // namespace skm
