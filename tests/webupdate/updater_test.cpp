// The updater run as a process: it waits for a process id, installs each argument and starts
// the program again; with a first argument that is no number it does nothing at all.
#include "szddencoder.h"
#include "webupdate/updaterinstallation.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace skm::test {
namespace {

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    // "<fehlt>" stands for an unreadable file, so a failed comparison shows that marker rather
    // than an empty value that could also be real content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<fehlt>");
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A process that is not our child (so that no zombie outlives it), ending after `seconds`;
// its id.
QString DetachedSleeper(const char* seconds) {
    // The shell puts sleep in the background, prints its id with $! and exits, so the sleep is not
    // a child of this test. Its output is redirected so that it does not hold the shell's output
    // pipe open.
    QProcess shell;
    shell.start(
        QStringLiteral("sh"),
        {QStringLiteral("-c"),
         QStringLiteral("sleep %1 >/dev/null 2>&1 & echo $!").arg(QString::fromLatin1(seconds))});
    EXPECT_TRUE(shell.waitForFinished(30000));
    return QString::fromLatin1(shell.readAllStandardOutput().trimmed());
}

// Alive and not merely waiting to be reaped (the container's first process may never reap).
bool Running(const QString& processId) {
    QProcess ps;
    // With "stat=", ps prints only the state letters without a header. Empty output means there is
    // no such process, and a leading Z means a zombie.
    ps.start(QStringLiteral("ps"),
             {QStringLiteral("-o"), QStringLiteral("stat="), QStringLiteral("-p"), processId});
    ps.waitForFinished(30000);
    const QByteArray state = ps.readAllStandardOutput().trimmed();
    return !state.isEmpty() && !state.startsWith('Z');
}

class Updater : public ::testing::Test {
protected:
    QTemporaryDir app;
    QString path(const char* name) const { return app.filePath(QString::fromLatin1(name)); }

    // Runs the updater in the program's folder; its exit status.
    int runUpdater(const QStringList& arguments) {
        QProcess updater;
        // Relative names given to the updater are resolved in this folder; its exit status is 0 on
        // a normal run and 1 when the first argument is refused.
        updater.setWorkingDirectory(app.path());
        updater.start(QStringLiteral(SKEMORA_UPDATER_PATH), arguments);
        EXPECT_TRUE(updater.waitForFinished(120000));
        return updater.exitCode();
    }
    // A process id that is gone.
    QString endedProcess() {
        // "sleep 0" ends at once; the loop waits up to 30 seconds until the id is really gone, so
        // the updater never has to wait.
        const QString id = DetachedSleeper("0");
        QDeadlineTimer deadline(30000);
        while (Running(id) && !deadline.hasExpired())
            QThread::msleep(20);
        return id;
    }
    // The old program carries the owner run bit, while prog.exe_NEW is written without one. An
    // executable result therefore shows that the bit was kept from the old file.
    void makeProgram() {
        WriteFile(path("prog.exe"), "alt");
        QFile::setPermissions(path("prog.exe"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        WriteFile(path("prog.exe_NEW"), "neu");
    }
    QString log() const { return QString::fromUtf8(ReadFile(app.filePath("upd.log"))); }
};

TEST_F(Updater, NewSuffixSwapsTheProgramKeepingItsRunBitAndStartsNothing) {
    makeProgram();
    // "null" as the second argument starts nothing after the install.
    EXPECT_EQ(runUpdater({endedProcess(), QStringLiteral("null"), path("prog.exe_NEW")}), 0);
    EXPECT_EQ(ReadFile(path("prog.exe")), "neu");
    EXPECT_TRUE(QFileInfo(path("prog.exe")).isExecutable());
    EXPECT_FALSE(QFileInfo::exists(path("prog.exe_NEW")));
    EXPECT_TRUE(log().contains(QStringLiteral("installiert: ") + path("prog.exe_NEW")));
}

TEST_F(Updater, RelativeNamesAndTheLowerCaseSuffixAreTakenInTheCurrentDirectory) {
    WriteFile(path("lib.so"), "alt");
    WriteFile(path("lib.so_new"), "neu");
    // The argument says "_NEW", but the file on disk ends in "_new", and that file is the one
    // installed.
    runUpdater({endedProcess(), QStringLiteral("null"), QStringLiteral("lib.so_NEW")});
    EXPECT_EQ(ReadFile(path("lib.so")), "neu");
}

TEST_F(Updater, ACabinetIsExtractedIntoTheCurrentDirectoryAndDeleted) {
    WriteFile(path("x.txt"), "Inhalt X");
    QProcess gcab;
    gcab.setWorkingDirectory(app.path());
    // gcab -c packs x.txt into pack.cab. x.txt is deleted afterwards, so only extraction can bring
    // it back.
    gcab.start(QStringLiteral("gcab"),
               {QStringLiteral("-c"), QStringLiteral("pack.cab"), QStringLiteral("x.txt")});
    ASSERT_TRUE(gcab.waitForFinished(60000));
    QFile::remove(path("x.txt"));
    // On a case-sensitive file system "PACK.CAB" names no file, so this run leaves the cabinet
    // alone.
    runUpdater({endedProcess(), QStringLiteral("null"), QStringLiteral("PACK.CAB")});
    // The name as given does not exist: nothing happens to pack.cab ...
    EXPECT_TRUE(QFileInfo::exists(path("pack.cab")));
    runUpdater({endedProcess(), QStringLiteral("null"), QStringLiteral("pack.cab")});
    EXPECT_EQ(ReadFile(path("x.txt")), "Inhalt X");
    EXPECT_FALSE(QFileInfo::exists(path("pack.cab")));
}

TEST_F(Updater, OtherFilesAreExpandedKeepingTheCompressedFile) {
    // The SZDD header stores the last character of the name that the "_" replaced, so "hilfe.tx_"
    // expands to "hilfe.txt". plain.dat is no SZDD file and stays as it is.
    WriteFile(path("hilfe.tx_"), EncodeSzdd("Hilfe", 't'));
    WriteFile(path("plain.dat"), "kein LZ");
    runUpdater({endedProcess(), QStringLiteral("null"), QStringLiteral("hilfe.tx_"),
                QStringLiteral("plain.dat")});
    EXPECT_EQ(ReadFile(path("hilfe.txt")), "Hilfe");
    EXPECT_TRUE(QFileInfo::exists(path("hilfe.tx_")));
    EXPECT_EQ(ReadFile(path("plain.dat")), "kein LZ");
}

TEST_F(Updater, AFirstArgumentThatIsNoNumberDoesNothingAtAll) {
    makeProgram();
    for (const QString& first :
         {QStringLiteral("abc"), QStringLiteral("12x"), QStringLiteral("-5"), QString()}) {
        // Trailing letters, a minus sign and an empty string are all refused with exit code 1. The
        // file is untouched, the command does not run and no log is written.
        EXPECT_EQ(runUpdater({first, QStringLiteral("touch started"), path("prog.exe_NEW")}), 1);
        EXPECT_EQ(ReadFile(path("prog.exe")), "alt") << first.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(path("started")));
    EXPECT_FALSE(QFileInfo::exists(path("upd.log")));
}

TEST_F(Updater, WaitsForAProcessThatEndsAfterAMomentThenInstallsAndStarts) {
    makeProgram();
    // The sleeper lives 2 seconds, so the updater is started while it still runs.
    const QString sleeper = DetachedSleeper("2");
    ASSERT_TRUE(Running(sleeper));
    EXPECT_EQ(runUpdater({sleeper, QStringLiteral("touch started"), path("prog.exe_NEW")}), 0);
    EXPECT_FALSE(Running(sleeper)); // the updater went on only after the process had ended
    EXPECT_EQ(ReadFile(path("prog.exe")), "neu");
    QDeadlineTimer deadline(30000);
    while (!QFileInfo::exists(path("started")) && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_TRUE(QFileInfo::exists(path("started")));
}

TEST_F(Updater, FilesOutsideTheProgramFolderAreRefusedAndLogged) {
    QTemporaryDir elsewhere;
    WriteFile(elsewhere.filePath(QStringLiteral("f")), "alt");
    WriteFile(elsewhere.filePath(QStringLiteral("f_NEW")), "neu");
    makeProgram();
    // An absolute path elsewhere, a "../" path climbing out of the folder and a missing file are
    // each logged and skipped, and the last argument is still installed.
    runUpdater(
        {endedProcess(), QStringLiteral("null"), elsewhere.filePath(QStringLiteral("f_NEW")),
         QStringLiteral("../") + QFileInfo(elsewhere.path()).fileName() + QStringLiteral("/f_NEW"),
         QStringLiteral("fehlt.exe_NEW"), QStringLiteral("prog.exe_NEW")});
    EXPECT_EQ(ReadFile(elsewhere.filePath(QStringLiteral("f"))), "alt");
    EXPECT_TRUE(log().contains(QStringLiteral("außerhalb des Programmordners")));
    EXPECT_TRUE(log().contains(QStringLiteral("fehlt")));
    EXPECT_EQ(ReadFile(path("prog.exe")), "neu"); // the next argument is still installed
}

TEST(CarriedUpdater, IsWrittenIntoAPrivateFolderWithItsRunBit) {
    // The carried updater must match the built one byte for byte, sit in a folder without
    // group-write, other-write or other-read bits, and be removed together with that folder.
    const QString updater = ExtractUpdater();
    const QFileInfo info(updater);
    EXPECT_EQ(info.fileName(), QStringLiteral("upd.exe"));
    EXPECT_TRUE(info.isExecutable());
    EXPECT_EQ(ReadFile(updater), ReadFile(QStringLiteral(SKEMORA_UPDATER_PATH)));
    EXPECT_EQ(QFileInfo(info.path()).permissions() &
                  (QFile::WriteGroup | QFile::WriteOther | QFile::ReadOther),
              QFile::Permissions());
    QDir(info.path()).removeRecursively();
}

} // namespace
} // namespace skm::test
