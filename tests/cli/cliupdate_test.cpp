// "skemora-cli update" as a process against a real HTTP server on 127.0.0.1, with the
// settings in the user's SKM.ini and files signed by a test key.
#include "cliprocess.h"
#include "updatetestservers.h"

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

// Each test gets three fresh temporary directories (served files, the command's working directory,
// the config home) and an HTTP server for the served one. The members are built in declaration
// order, so m_server is declared last to find m_served's path ready.
class CliUpdate : public ::testing::Test {
protected:
    // A single key made on first use and shared by every test, so files signed in one test and the
    // PublicKey written in SetUp always belong together.
    static const TestSigningKey& Key() {
        static const TestSigningKey key;
        return key;
    }

    // QFile::open does not create folders, so the skemora folder must exist before writeSettings
    // opens SKM.ini in it.
    void SetUp() override {
        QDir().mkpath(m_config.filePath(QStringLiteral("skemora")));
        writeSettings(Key().publicKeyLine());
    }

    // WriteOnly truncates, so each call replaces the whole settings file; that lets a test such as
    // NoPublicKeyExitsWithTwo overwrite SetUp's settings with an empty key. The base URL is joined
    // directly to the file name, as in controlWithOneFile.
    void writeSettings(const QString& publicKey) {
        QFile ini(m_config.filePath(QStringLiteral("skemora/SKM.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[WebUpdate]\nURL=%1\nPublicKey=%2\n")
                      .arg(m_server.baseUrl() + QStringLiteral("skm.inf"), publicKey)
                      .toUtf8());
    }

    // The file is closed before signing so the signer reads every byte written. With sign false
    // the file is served without a signature. An ASSERT here ends only this helper, not the
    // calling test.
    void publish(const QString& name, const QByteArray& bytes, bool sign = true) {
        const QString path = m_served.filePath(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        if (sign)
            Key().sign(path);
    }

    CliResult update(const QStringList& switches = {}, const QString& directory = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
        for (const char* name : {"http_proxy", "https_proxy", "ftp_proxy", "all_proxy"})
            environment.remove(QString::fromLatin1(name));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(directory.isEmpty() ? m_work.path() : directory);
        process.start(CliProgramPath(), QStringList{QStringLiteral("update")} + switches);
        CliResult result;
        // Two minutes at most; on a timeout the test fails and gets a default CliResult whose
        // fields were never filled.
        if (!process.waitForFinished(120000)) {
            ADD_FAILURE() << "skemora-cli update did not end";
            return result;
        }
        // A crash is reported as a failure here, but the exit code and output are still read so
        // the later checks show what happened.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        result.exitCode = process.exitCode();
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }

    // Every entry except . and .., so a test can check that a run wrote nothing at all.
    QStringList workFiles() const {
        return QDir(m_work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    // The doubled backslash leaves a literal \n in the control file, which the program must turn
    // into a line break (see FetchedUpdateExitsWithOne). moreActions goes right before [files], so
    // it has to end with a newline.
    QString controlWithOneFile(const QString& moreActions = {}) {
        return QStringLiteral("[action]\nmsg=Neue Version.\\nBitte lesen.\n%1[files]\ncount=1\n"
                              "[file1]\nurl=%2prog.bin\n")
            .arg(moreActions, m_server.baseUrl());
    }

    QTemporaryDir m_served;
    QTemporaryDir m_work;
    QTemporaryDir m_config;
    UpdateTestServer m_server{UpdateTestServer::Kind::Http, m_served.path()};
};

// localversion names the CLI binary itself; the program must answer 930, exit with 0 and fetch
// nothing.
TEST_F(CliUpdate, NothingNewExitsWithZero) {
    publish(QStringLiteral("skm.inf"),
            QStringLiteral("[update]\nnewversion=1.12.0.126\nlocalversion=%1\n")
                .arg(CliProgramPath())
                .toUtf8());
    const CliResult result = update();
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("930 No new version found"));
    EXPECT_TRUE(workFiles().isEmpty());
}

TEST_F(CliUpdate, FetchedUpdateExitsWithOne) {
    publish(QStringLiteral("skm.inf"), controlWithOneFile().toUtf8());
    publish(QStringLiteral("prog.bin"), "program");
    const CliResult result = update();
    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains("Neue Version.\nBitte lesen.\n"));
    EXPECT_TRUE(result.err.contains("945 Download update : "));
    EXPECT_TRUE(result.err.contains("948 Finished processing update control file"));
    QFile fetched(m_work.filePath(QStringLiteral("prog.bin")));
    ASSERT_TRUE(fetched.open(QIODevice::ReadOnly));
    EXPECT_EQ(fetched.readAll(), QByteArray("program"));
}

// prog.bin is signed but the control file is not; the signature is checked before any action, so
// the message never shows and nothing is written.
TEST_F(CliUpdate, UnsignedControlFileExitsWithTwoAndWritesNothing) {
    publish(QStringLiteral("skm.inf"), controlWithOneFile().toUtf8(), false);
    publish(QStringLiteral("prog.bin"), "program");
    const CliResult result = update();
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.contains("927 Invalid signature in update control file"));
    EXPECT_FALSE(result.out.contains("Neue Version."));
    EXPECT_TRUE(workFiles().isEmpty());
}

TEST_F(CliUpdate, NoPublicKeyExitsWithTwo) {
    writeSettings(QString());
    publish(QStringLiteral("skm.inf"), controlWithOneFile().toUtf8());
    const CliResult result = update();
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.contains("Kein öffentlicher Schlüssel für Updates eingestellt"));
}

// Under --dry-run the runafter command is only listed. Had it run, touch would have created "ran"
// in the working directory, so the empty directory also proves it was not started.
TEST_F(CliUpdate, DryRunListsAndWritesNothing) {
    publish(QStringLiteral("skm.inf"),
            controlWithOneFile(QStringLiteral("runafter=/usr/bin/touch ran\n")).toUtf8());
    publish(QStringLiteral("prog.bin"), "program");
    const CliResult result = update({QStringLiteral("--dry-run")});
    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
    const QByteArray listed = "Würde holen: " + m_server.baseUrl().toUtf8() + "prog.bin";
    EXPECT_TRUE(result.out.contains(listed));
    EXPECT_TRUE(result.out.contains("Würde starten: /usr/bin/touch ran"));
    EXPECT_TRUE(workFiles().isEmpty());
}

// Three runs against the same served files. Without --yes the query is answered no and the licence
// is never shown. With --yes the licence is shown but refused (940). With both switches it is
// accepted, and since the control file lists no files the run ends with 0.
TEST_F(CliUpdate, QueryAndLicenceAnsweredFromTheSwitches) {
    publish(QStringLiteral("eula.txt"), "Lizenztext");
    publish(QStringLiteral("skm.inf"),
            QStringLiteral("[action]\nquery=Jetzt aktualisieren?\n[eula]\nfile=%1eula.txt\n")
                .arg(m_server.baseUrl())
                .toUtf8());
    CliResult result = update();
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.out.contains("Jetzt aktualisieren?\n-> Nein"));
    EXPECT_FALSE(result.out.contains("Lizenztext"));

    result = update({QStringLiteral("--yes")});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.out.contains("Lizenztext\n-> nicht angenommen"));
    EXPECT_TRUE(result.err.contains("940 License agreement not accepted"));

    result = update({QStringLiteral("--yes"), QStringLiteral("--accept-licence")});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains("Lizenztext\n-> angenommen"));
}

// Nothing can be created in /proc, so saving the control file fails. The write error is reported
// first, then 925.
TEST_F(CliUpdate, UnwritableCurrentDirectoryIsReported) {
    publish(QStringLiteral("skm.inf"), controlWithOneFile().toUtf8());
    // Not even root may create files in /proc.
    const CliResult result = update({}, QStringLiteral("/proc"));
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.contains("Die Datei kann im Ordner /proc nicht geschrieben werden"))
        << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("925 Update control file not found"));
}

// --help prints the usage on stdout and exits 0; an unknown switch exits 2 with exactly one line
// on stderr.
TEST_F(CliUpdate, HelpAndUnknownSwitches) {
    CliResult result = update({QStringLiteral("--help")});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.out.startsWith("Aufruf: skemora-cli update"));
    result = update({QStringLiteral("--force")});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, QByteArray("skemora-cli: Unbekanntes Argument \"--force\" für update\n"));
}

// The V1 probe is copied into the working directory and the control file names it as the
// application, with the V2 build served as probe_NEW. The command exits 1, and the new build only
// runs later, once the program has been replaced.
TEST_F(CliUpdate, ARestartRequestReplacesTheProgramThroughTheUpdaterAndStartsTheNewBuild) {
    const QString program = m_work.filePath(QStringLiteral("probe"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(UPDATE_PROBE_V1), program));
    // Owner read, write and execute, so the copy can be started and later replaced.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile newBuild(QStringLiteral(UPDATE_PROBE_V2));
    ASSERT_TRUE(newBuild.open(QIODevice::ReadOnly));
    const QByteArray newBytes = newBuild.readAll();
    publish(QStringLiteral("probe_NEW"), newBytes);
    publish(QStringLiteral("skm.inf"),
            QStringLiteral("[application]\nappupdate=1\nappname=%1\nappcomps=probe_NEW\n"
                           "[files]\ncount=1\n[file1]\nurl=%2probe_NEW\n")
                .arg(program, m_server.baseUrl())
                .toUtf8());

    const CliResult result = update({QStringLiteral("--yes")});
    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();

    // The updater waits for the command to end, swaps the new build in and starts it.
    const QString report = m_work.filePath(QStringLiteral("probe-report.txt"));
    // The report appears only after the command has ended, so it is polled every 50 ms for up to a
    // minute instead of being read at once.
    QDeadlineTimer deadline(60000);
    while (!QFileInfo::exists(report) && !deadline.hasExpired())
        QThread::msleep(50);
    QFile reported(report);
    ASSERT_TRUE(reported.open(QIODevice::ReadOnly)) << result.out.toStdString();
    // The report holds the version that the started probe wrote; "2.0" shows that the swapped-in
    // build was the one that ran.
    EXPECT_EQ(reported.readAll(), "2.0");
    QFile installed(program);
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    EXPECT_EQ(installed.readAll(), newBytes);
    EXPECT_TRUE(QFileInfo(program).isExecutable());
    // probe_NEW is gone after it took the program's place, and upd.log records the install.
    EXPECT_FALSE(QFileInfo::exists(m_work.filePath(QStringLiteral("probe_NEW"))));
    QFile log(m_work.filePath(QStringLiteral("upd.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("installiert: probe_NEW"));
}

} // namespace
} // namespace skm::test
