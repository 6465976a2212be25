// Whole update runs over HTTP on 127.0.0.1: control files signed with the test key, processed
// step by step, with recorded questions and starts.
#include "szddencoder.h"
#include "updatetesthelpers.h"
#include "webupdate/prefixconversion.h"
#include "webupdate/updaterinstallation.h"
#include "webupdate/updatestatus.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

namespace skm::test {
namespace {

// Stands in for the user. Every yes/no question returns answer, and the shown texts are recorded
// in order.
class RecordingInteraction : public UpdateInteraction {
public:
    QStringList messages;
    QStringList confirmations;
    QStringList texts;
    bool answer = true;

    void ShowMessage(const QString& text) override { messages.append(text); }
    void ShowHTMLPage(const QString& address, const QString& html) override {
        texts.append(address + u'|' + html);
    }
    // Questions go into the same list as messages, so a msg followed by a query gives two entries.
    bool AskQuery(const QString& text) override {
        messages.append(text);
        return answer;
    }
    bool ConfirmDownload(const QString& text) override {
        confirmations.append(text);
        return answer;
    }
    bool ShowWhatsNew(const QString&, const QString& text, const QString&,
                      const QString&) override {
        texts.append(text);
        return answer;
    }
    bool ShowLicence(const QString&, const QString& text, const QString&, const QString& accept,
                     const QString& refuse) override {
        // accept and refuse are recorded so a test can see which button texts arrive.
        texts.append(text + u'|' + accept + u'|' + refuse);
        return answer;
    }
};

// Records command lines and addresses instead of starting them. The commands test sets Launcher to
// nullptr to get the real starts.
class RecordingLauncher : public UpdateLauncher {
public:
    QStringList started;
    void StartCommandLine(const QString& commandLine) override { started.append(commandLine); }
    void OpenAddress(const QString& address) override { started.append(address); }
};

// Records what the installation side is asked to do; extraction succeeds for names with "good".
class RecordingInstallation : public UpdateInstallation {
public:
    QStringList calls;
    // Logs the cabinet's file name and target. It succeeds only for paths containing "good", so
    // one control file can have both outcomes.
    int ExtractCabinet(const QString& cabinet, const QString& target) override {
        calls.append(QStringLiteral("extract %1 -> %2").arg(QFileInfo(cabinet).fileName(), target));
        return cabinet.contains(QLatin1String("good")) ? 0 : -1;
    }
    void ExpandLZFile(const QString& path) override {
        calls.append(QStringLiteral("expand ") + QFileInfo(path).fileName());
    }
    // The error text is always set. failStart makes the start fail with code 2, and otherwise it
    // returns 0.
    int StartUpdater(const QString& appName, const QString& appComps, QString& error) override {
        calls.append(QStringLiteral("updater %1 %2").arg(appName, appComps));
        error = QStringLiteral("kein Updater");
        return failStart ? 2 : 0;
    }
    bool failStart = false;
};

class Processing : public UpdateFixture {
protected:
    void SetUp() override {
        UpdateFixture::SetUp();
        update.Interaction = &interaction;
        update.Launcher = &launcher;
        // The tests that count download confirmations switch away from wuuSilent to wuuPromptOnce
        // or wuuPromptAll.
        update.UpdateUpdate = TWebUpdateUpdate::wuuSilent;
    }

    // Publishes the control file (signed) and runs an update on it.
    void run(const QString& controlText, bool sign = true) {
        // Publishing skm.inf again replaces the control file of an earlier run in the same test.
        // sign false publishes it without a signature.
        publish(QStringLiteral("skm.inf"), controlText.toUtf8(), sign);
        update.URL = url(QStringLiteral("skm.inf"));
        update.RunUpdate();
    }
    // A file section text for file n.
    QString fileSection(int n, const QString& name, const QString& extra = {}) {
        // Example: fileSection(2, "b.bin", "targetdir={APP}\\sub\n") gives the [file2] header, the
        // url line of b.bin, and then the extra line.
        return QStringLiteral("[file%1]\nurl=%2\n").arg(n).arg(url(name)) + extra;
    }
    QStringList fileRequests() {
        QStringList result;
        for (const QString& request : http().requests())
            if (!request.startsWith(QLatin1String("/skm.inf")))
                result.append(request);
        return result;
    }

    RecordingInteraction interaction;
    RecordingLauncher launcher;
};

TEST_F(Processing, OnlyAnEmptyFileListReportsNewVersionAndFinishes) {
    run(QStringLiteral("[files]\ncount=0\n"));
    // The exact order of status codes for a run with nothing to fetch. The fifth report, 929, ends
    // right after the colon because the control file names no version.
    EXPECT_EQ(numbers(), (QList<int>{918, 921, 915, 926, 929, 943, 948, 949}));
    EXPECT_EQ(reports.at(4).text, QStringLiteral("New version found : "));
}

TEST_F(Processing, ControlFileThatIsNoIniTextCountsAsNew) {
    run(QString::fromLatin1("\x01\x02 kein INI\n=\n[\n"));
    // Compared with the empty file list above, only 943 is missing from the sequence.
    EXPECT_EQ(numbers(), (QList<int>{918, 921, 915, 926, 929, 948, 949}));
}

TEST_F(Processing, UnsignedOrTamperedControlFileIsRefusedBeforeAnything) {
    publish(QStringLiteral("a.bin"), "a");
    const QString control = QStringLiteral("[action]\nmsg=Hallo\nrunbefore=/bin/true\n[files]\n"
                                           "count=1\n") +
                            fileSection(1, QStringLiteral("a.bin"));
    // The unsigned control file is refused with 927, before 926 is ever reported.
    run(control, false);
    EXPECT_TRUE(reported(927));
    EXPECT_FALSE(reported(926));
    // Signing and then appending a section shows that any change after signing is refused too.
    const QString signedPath = publish(QStringLiteral("skm.inf"), control.toUtf8());
    QFile tamper(signedPath);
    ASSERT_TRUE(tamper.open(QIODevice::Append));
    tamper.write("\n[update]\n");
    tamper.close();
    reports.clear();
    update.RunUpdate();
    EXPECT_TRUE(reported(927));
    // The status code reported with 927 must be the one StatusMessage gives for that number.
    EXPECT_EQ(StatusMessage(927).statuscode, reports.at(numbers().indexOf(927)).statuscode);
    // The control file's msg, runbefore and file entry all had no effect: nothing was shown,
    // started or downloaded.
    EXPECT_TRUE(interaction.messages.isEmpty());
    EXPECT_TRUE(launcher.started.isEmpty());
    EXPECT_TRUE(fileRequests().filter(QStringLiteral("a.bin")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(workPath(QStringLiteral("a.bin"))));
}

TEST_F(Processing, NoPublicKeyProcessesNothing) {
    // Without a public key, not even the control file is requested. A single report explains why.
    update.PublicKey.clear();
    run(QStringLiteral("[files]\ncount=0\n"));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.first().text,
              QStringLiteral("Kein öffentlicher Schlüssel für Updates eingestellt"));
    EXPECT_TRUE(http().requests().isEmpty());
}

TEST_F(Processing, DateGateComparesWithTheLastUpdateDate) {
    QTemporaryDir config;
    // Points the XDG configuration folder to a temporary one, so the stored date written below
    // lands there.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    update.LastURLEntry = {true, QStringLiteral("Skemora"), QStringLiteral("Test")};
    // The first run offers the same date as the stored one, the second run the day after.
    update.WriteLastDate(QDate(2026, 12, 24));
    run(QStringLiteral("[update]\ndate=24/12/2026\n"));
    EXPECT_TRUE(reported(928));
    EXPECT_TRUE(reported(930));
    // An equal date gives 928 and 930 but not 929.
    EXPECT_FALSE(reported(929));
    reports.clear();
    run(QStringLiteral("[update]\ndate=25/12/2026\n"));
    // The later date counts as new, is shown with dots instead of slashes, and becomes the stored
    // date.
    EXPECT_TRUE(reportedText(QStringLiteral("New version found : 25.12.2026")));
    EXPECT_EQ(update.ReadLastDate(), QDate(2026, 12, 25));
    // Failed EXPECTs do not stop the test, so the variable is always reset here.
    qunsetenv("XDG_CONFIG_HOME");
}

TEST_F(Processing, WithoutStoredDateAnyLaterDateIsNewAndUnreadableNeverIs) {
    run(QStringLiteral("[update]\ndate=02/01/1980\n"));
    EXPECT_TRUE(reportedText(QStringLiteral("New version found : 02.01.1980")));
    reports.clear();
    run(QStringLiteral("[update]\ndate=gestern\n"));
    // An unreadable date gives the same 930 as the equal date above.
    EXPECT_TRUE(reported(930));
}

TEST_F(Processing, ChecksumIsReportedWhileTheSizeDecides) {
    QFile local(workPath(QStringLiteral("local.bin")));
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    local.write("abc");
    local.close();
    // The local file has 3 bytes. {APP} is followed by a backslash here and {app}/ in the next
    // test, so both spellings and both separators are accepted.
    run(QStringLiteral("[update]\nlocalversion={APP}\\local.bin\nnewsize=3\nnewchecksum=1\n"));
    EXPECT_TRUE(reported(931));
    // Equal sizes decide against newness, and 931 is still reported for the checksum.
    EXPECT_TRUE(reported(930)); // same size: not new, although the checksum differs
    reports.clear();
    // One byte more than the local file makes the update new.
    run(QStringLiteral("[update]\nlocalversion={APP}\\local.bin\nnewsize=4\nnewchecksum=293\n"));
    EXPECT_TRUE(reported(931));
    EXPECT_TRUE(reported(929));
}

TEST_F(Processing, ThreePartVersionIsNeverNewUnlessTheChecksumDiffers) {
    QFile local(workPath(QStringLiteral("local.bin")));
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    local.write("abc");
    local.close();
    // A plain three-byte file gives newversion nothing to beat, so the first run is not new. The
    // newchecksum added below makes it new.
    run(QStringLiteral("[update]\nlocalversion={app}/local.bin\nnewversion=1.2.3\n"));
    EXPECT_TRUE(reported(933));
    EXPECT_TRUE(reported(930));
    reports.clear();
    run(QStringLiteral("[update]\nlocalversion={app}/local.bin\nnewversion=1.2.3\n"
                       "newchecksum=7\n"));
    EXPECT_TRUE(reportedText(QStringLiteral("New version found : 1.2.3")));
}

TEST_F(Processing, OurProgramsVersionNoteDecidesVersionBasedUpdates) {
    // SKEMORA_CLI_PATH names the built command-line program. Version 126 of the last part is not
    // new against it, and 127 is.
    const QString program = QStringLiteral(SKEMORA_CLI_PATH);
    run(QStringLiteral("[update]\nlocalversion=%1\nnewversion=1.12.0.126\n").arg(program));
    EXPECT_TRUE(reported(930));
    reports.clear();
    run(QStringLiteral("[update]\nlocalversion=%1\nnewversion=1.12.0.127\n").arg(program));
    EXPECT_TRUE(reportedText(QStringLiteral("New version found : 1.12.0.127")));
}

TEST_F(Processing, MessageLineBreaksQueryAndApplicationState) {
    // "\\n" puts a backslash and an n into the control file. The expectation below shows it
    // arriving as a carriage return.
    run(QStringLiteral("[action]\nmsg=Erster Satz.\\nZweiter Satz.\nquery=Weiter?\n"
                       "[application]\nappupdate=1\nappname={APP}/mein programm\n"
                       "appcomps=a.exe b.exe\nsilentrestart=1\n"));
    ASSERT_EQ(interaction.messages.size(), 2);
    EXPECT_EQ(interaction.messages.at(0), QStringLiteral("Erster Satz.\rZweiter Satz."));
    EXPECT_TRUE(update.AppUpdate());
    // {APP} becomes the current folder with a "/." kept, and the whole name comes back in double
    // quotes.
    EXPECT_EQ(update.AppName(),
              u'"' + QDir::currentPath() + QStringLiteral("/./mein programm") + u'"');
    EXPECT_EQ(update.AppComps(), QStringLiteral("a.exe b.exe"));
    EXPECT_TRUE(update.SilentRestart());
    EXPECT_TRUE(reported(934));
    EXPECT_TRUE(reported(936));
    EXPECT_TRUE(reported(948));

    interaction.answer = false; // No to the query ends processing and withdraws the restart
    reports.clear();
    run(QStringLiteral("[action]\nquery=Weiter?\nrunafter=/bin/true\n[application]\n"
                       "appupdate=1\nappname=prog\n"));
    EXPECT_FALSE(update.AppUpdate());
    EXPECT_FALSE(reported(948));
    EXPECT_TRUE(launcher.started.isEmpty());
}

TEST_F(Processing, WhatsNewAndLicenceTextsAreFetchedSignedAndShown) {
    publish(QStringLiteral("news.txt"), "Neu: alles");
    publish(QStringLiteral("eula.txt"), "Lizenz");
    run(QStringLiteral("[whatsnew]\nfile=%1\n[eula]\nfile=%2\naccept=Ja\n")
            .arg(url(QStringLiteral("news.txt")), url(QStringLiteral("eula.txt"))));
    EXPECT_EQ(interaction.texts,
              (QStringList{QStringLiteral("Neu: alles"), QStringLiteral("Lizenz|Ja|Ja")}));
    EXPECT_TRUE(reported(937));
    EXPECT_TRUE(reported(939));
    // The fetched text is shown without being left as a file in the work folder.
    EXPECT_FALSE(QFileInfo::exists(workPath(QStringLiteral("whatsnew.txt"))));

    interaction.answer = false;
    reports.clear();
    run(QStringLiteral("[whatsnew]\nfile=%1\n").arg(url(QStringLiteral("news.txt"))));
    // Declining the news gives 938, and processing never reaches 948.
    EXPECT_TRUE(reported(938));
    EXPECT_FALSE(reported(948));
}

TEST_F(Processing, HtmlPageIsShownOnlyWhenSigned) {
    publish(QStringLiteral("page.html"), "<p>Neu</p>");
    publish(QStringLiteral("unsigned.html"), "<p>Fremd</p>", false);
    run(QStringLiteral("[action]\nhtmldlg=%1\n").arg(url(QStringLiteral("page.html"))));
    EXPECT_EQ(interaction.texts,
              QStringList{url(QStringLiteral("page.html")) + QStringLiteral("|<p>Neu</p>")});
    EXPECT_TRUE(reported(935));
    interaction.texts.clear();
    run(QStringLiteral("[action]\nhtmldlg=%1\n").arg(url(QStringLiteral("unsigned.html"))));
    // An unsigned page is not shown at all.
    EXPECT_TRUE(interaction.texts.isEmpty());
}

TEST_F(Processing, SignatureStringGateWhenSwitchedOn) {
    update.SignatureCheck = true;
    run(QStringLiteral("[update]\nsignature=webupdate\n[files]\ncount=0\n"));
    EXPECT_TRUE(reported(927)); // case-sensitive: "WebUpdate" expected
    EXPECT_FALSE(reported(929));
    reports.clear();
    run(QStringLiteral("[update]\nsignature=WebUpdate\n[files]\ncount=0\n"));
    EXPECT_TRUE(reported(948));
}

TEST_F(Processing, FileLoopWithPromptOnceAsksOnceBeforeTheFirstNewFile) {
    QFile local(workPath(QStringLiteral("same.bin")));
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    local.write("same");
    local.close();
    publish(QStringLiteral("same.bin"), "same");
    publish(QStringLiteral("b.bin"), "b");
    publish(QStringLiteral("c.bin"), "c");
    // same.bin already exists locally with 4 bytes, and newsize=4, so only b.bin and c.bin are
    // new.
    const QString control =
        QStringLiteral("[files]\ncount=3\n") +
        fileSection(1, QStringLiteral("same.bin"),
                    QStringLiteral("localversion=same.bin\nnewsize=4\ntargetdir={APP}\\f1\n")) +
        fileSection(2, QStringLiteral("b.bin"), QStringLiteral("targetdir={APP}\\sub\n")) +
        fileSection(3, QStringLiteral("c.bin"), QStringLiteral("targetdir={APP}\\sub\n"));
    update.UpdateUpdate = TWebUpdateUpdate::wuuPromptOnce;
    interaction.answer = false;
    run(control);
    // PromptOnce asks one general question, and No stops every download, leaving no file requests.
    EXPECT_EQ(interaction.confirmations, QStringList{QStringLiteral("Download update files ?")});
    EXPECT_FALSE(QFileInfo::exists(workPath(QStringLiteral("sub/b.bin"))));
    EXPECT_TRUE(fileRequests().isEmpty());

    interaction.answer = true;
    interaction.confirmations.clear();
    run(control);
    // Yes to that single question covers both new files.
    EXPECT_EQ(interaction.confirmations.size(), 1);
    EXPECT_EQ(ReadAll(workPath(QStringLiteral("sub/b.bin"))), QByteArray("b"));
    EXPECT_EQ(ReadAll(workPath(QStringLiteral("sub/c.bin"))), QByteArray("c"));
    // The target folder of the unchanged file is still created, though nothing is downloaded into
    // it.
    EXPECT_TRUE(QFileInfo(workPath(QStringLiteral("f1"))).isDir());
    EXPECT_FALSE(QFileInfo::exists(workPath(QStringLiteral("f1/same.bin"))));
}

TEST_F(Processing, GetFileListDeselectsTheFirstFile) {
    publish(QStringLiteral("a.bin"), "a");
    publish(QStringLiteral("b.bin"), "b");
    QStringList offered;
    // The handler receives the descr texts in file order. Clearing an entry deselects that file.
    update.OnGetFileList = [&](TWebUpdate&, QStringList& list) {
        offered = list;
        list[0].clear();
    };
    run(QStringLiteral("[files]\ncount=2\n") +
        fileSection(1, QStringLiteral("a.bin"), QStringLiteral("descr=Erste\n")) +
        fileSection(2, QStringLiteral("b.bin"), QStringLiteral("descr=Zweite\n")));
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Erste"), QStringLiteral("Zweite")}));
    EXPECT_FALSE(QFileInfo::exists(workPath(QStringLiteral("a.bin"))));
    EXPECT_EQ(ReadAll(workPath(QStringLiteral("b.bin"))), QByteArray("b"));
}

TEST_F(Processing, UnsignedUpdateFileCountsAsNotTransferred) {
    publish(QStringLiteral("a.bin"), "a", false);
    publish(QStringLiteral("b.bin"), "b");
    // a.bin is published without a signature, b.bin with one.
    run(QStringLiteral("[application]\nappupdate=1\nappname=prog\n[files]\ncount=2\n") +
        fileSection(1, QStringLiteral("a.bin")) + fileSection(2, QStringLiteral("b.bin")));
    EXPECT_TRUE(reportedText(QStringLiteral("Cannot download update file : ") +
                             url(QStringLiteral("a.bin"))));
    // The file that could not be transferred withdraws the application update. The other file is
    // still installed, and processing reaches 948.
    EXPECT_FALSE(update.AppUpdate());
    EXPECT_FALSE(QFileInfo::exists(workPath(QStringLiteral("a.bin"))));
    EXPECT_EQ(ReadAll(workPath(QStringLiteral("b.bin"))), QByteArray("b"));
    EXPECT_TRUE(reported(948));
}

TEST_F(Processing, TargetDirectoryClimbingOutIsRefused) {
    publish(QStringLiteral("a.bin"), "a");
    run(QStringLiteral("[files]\ncount=1\n") +
        fileSection(1, QStringLiteral("a.bin"), QStringLiteral("targetdir={APP}\\..\\..\\x\n")));
    EXPECT_TRUE(reportedText(QStringLiteral("außerhalb der erlaubten Ordner")));
    EXPECT_TRUE(reported(946));
    // The refusal comes before the download, so no request for the file is made.
    EXPECT_TRUE(fileRequests().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(workPath(QStringLiteral("../../x"))));
}

TEST_F(Processing, WholeRunOverFtp) {
    // The folder in the file's url is not used: prog.bin is fetched from FTPDirectory pub, as the
    // ftp/prog.bin check shows.
    publish(QStringLiteral("pub/skm.inf"),
            "[files]\ncount=1\n[file1]\nurl=anywhere/prog.bin\ntargetdir={APP}\\ftp\n");
    publish(QStringLiteral("pub/prog.bin"), "ftp data");
    update.UpdateType = TWebUpdateType::ftpUpdate;
    // For FTP, host and port are set apart. baseUrl gives the host alone.
    update.Host = ftp().baseUrl();
    update.Port = ftp().port();
    update.FTPDirectory = QStringLiteral("pub");
    update.URL = QStringLiteral("skm.inf");
    update.RunUpdate();
    // Compared with the HTTP sequence, FTP adds 923 after 921, and 945 and a second 915 after 943.
    EXPECT_EQ(numbers(), (QList<int>{918, 921, 923, 915, 926, 929, 943, 945, 915, 948, 949}));
    EXPECT_EQ(reports.at(2).text, QStringLiteral("Connect to host : 127.0.0.1"));
    EXPECT_EQ(ReadAll(workPath(QStringLiteral("ftp/prog.bin"))), QByteArray("ftp data"));

    reports.clear();
    update.Port = 1; // nobody listens there
    update.RunUpdate();
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_EQ(reports.at(3).statuscode, 1); // the Internet error with libcurl's error number
    EXPECT_EQ(reports.at(3).errcode, 7);    // could not connect
    // After the failed connect only 924 follows, then the closing 949.
    EXPECT_EQ(numbers().mid(4), (QList<int>{924, 949}));
}

TEST_F(Processing, CompressedFilesAreExpandedByTheRealInstallationAndDamagedOnesRefused) {
    // The real installation is used, so the SZDD expansion actually runs.
    UpdaterInstallation installation;
    update.Installation = &installation;
    publish(QStringLiteral("prog.ex_"), test::EncodeSzdd("neues Programm", 'e'));
    QByteArray damaged = test::EncodeSzdd(QByteArray(3000, 'z'), 'l');
    // Half of the compressed bytes are cut off, so expanding them must fail.
    damaged.chop(damaged.size() / 2);
    publish(QStringLiteral("broken.dl_"), damaged);
    run(QStringLiteral("[files]\ncount=2\n") +
        fileSection(1, QStringLiteral("prog.ex_"), QStringLiteral("compressed=1\n")) +
        fileSection(2, QStringLiteral("broken.dl_"), QStringLiteral("compressed=1\n")));
    EXPECT_EQ(ReadAll(workPath(QStringLiteral("prog.exe"))), "neues Programm");
    EXPECT_FALSE(QFileInfo::exists(workPath(QStringLiteral("prog.ex_"))));
    EXPECT_FALSE(QFileInfo::exists(workPath(QStringLiteral("broken.dll"))));
    // The damaged download is kept, with no expanded file beside it.
    EXPECT_TRUE(QFileInfo::exists(workPath(QStringLiteral("broken.dl_"))));
    EXPECT_TRUE(reportedText(QStringLiteral("unvollständig")));
    EXPECT_TRUE(reported(946));
}

TEST_F(Processing, ACabinetThatCannotBeExtractedIsKeptWithItsReason) {
    UpdaterInstallation installation;
    update.Installation = &installation;
    update.ExtractCAB = true;
    publish(QStringLiteral("pack.cab"), "kein Archiv");
    run(QStringLiteral("[files]\ncount=1\n") + fileSection(1, QStringLiteral("pack.cab")));
    // The installation's own reason is reported, and the download stays as it was.
    EXPECT_TRUE(reportedText(QStringLiteral("ist kein CAB-Archiv")));
    EXPECT_TRUE(reported(947));
    EXPECT_EQ(ReadAll(workPath(QStringLiteral("pack.cab"))), "kein Archiv");
}

TEST_F(Processing, CabinetsAreExtractedUnlessNamedInAppCompsAndCompressedFilesExpanded) {
    RecordingInstallation installation;
    update.Installation = &installation;
    update.ExtractCAB = true;
    for (const char* name : {"good.cab", "bad.CAB", "comp.cab", "prog.ex_"})
        publish(QString::fromLatin1(name), name);
    // appcomps names COMP.CAB while the file is comp.cab, so the name match ignores case. bad.CAB
    // is still treated as a cabinet.
    run(QStringLiteral("[application]\nappcomps=COMP.CAB\n[files]\ncount=4\n") +
        fileSection(1, QStringLiteral("good.cab"), QStringLiteral("compressed=1\n")) +
        fileSection(2, QStringLiteral("bad.CAB")) + fileSection(3, QStringLiteral("comp.cab")) +
        fileSection(4, QStringLiteral("prog.ex_"), QStringLiteral("compressed=1\n")));
    // good.cab has compressed=1 yet is only extracted, not expanded, and comp.cab is neither. Each
    // extract call gets an empty target.
    EXPECT_EQ(installation.calls, (QStringList{QStringLiteral("extract good.cab -> "),
                                               QStringLiteral("extract bad.CAB -> "),
                                               QStringLiteral("expand prog.ex_")}));
    EXPECT_FALSE(QFileInfo::exists(workPath(QStringLiteral("good.cab")))); // extracted: deleted
    EXPECT_TRUE(QFileInfo::exists(workPath(QStringLiteral("bad.CAB"))));   // failed: kept
    EXPECT_TRUE(QFileInfo::exists(workPath(QStringLiteral("comp.cab"))));  // for the updater
    EXPECT_TRUE(reportedText(QStringLiteral("Error decompressing CAB file : bad.CAB")));
}

TEST_F(Processing, EventsDecideAboutFilesAndProcessing) {
    publish(QStringLiteral("a.bin"), "a");
    publish(QStringLiteral("b.bin"), "b");
    QStringList seen;
    update.OnCustomValidate = [&](TWebUpdate&, const QString& msg, const QString& param,
                                  bool& allow) {
        seen.append(msg + u'/' + param);
        // Only the message "stop" is rejected, which ends processing. Any other message is
        // allowed.
        allow = msg != u"stop";
    };
    update.OnCustomProcess = [&](TWebUpdate&, const QString& msg, const QString& param) {
        seen.append(msg + u'/' + param);
    };
    update.OnFileVersionCheck = [&](TWebUpdate&, const QString& newVersion,
                                    const QString& localVersion, bool& isNew) {
        seen.append(newVersion + u'|' + localVersion);
        // The handler decides newness. customversion "alt" is not new, so a.bin is neither
        // confirmed nor downloaded.
        isNew = newVersion != u"alt";
    };
    // PromptAll asks once for each new file and names that file in the question.
    update.UpdateUpdate = TWebUpdateUpdate::wuuPromptAll;
    run(QStringLiteral("[custom]\nvalidatemsg=v\nvalidateparam=1\nprocessmsg=p\n"
                       "processparam=2\n[files]\ncount=2\n") +
        fileSection(1, QStringLiteral("a.bin"),
                    QStringLiteral("customversion=alt\nlocalversion={APP}/a.bin\n")) +
        fileSection(2, QStringLiteral("b.bin"), QStringLiteral("customversion=neu\n")));
    // b.bin has no localversion line, so the handler gets an empty local version.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("v/1"), QStringLiteral("p/2"),
                                 QStringLiteral("alt|") + QDir::currentPath() +
                                     QStringLiteral("/./a.bin"),
                                 QStringLiteral("neu|")}));
    EXPECT_EQ(interaction.confirmations,
              QStringList{QStringLiteral("Download update file : b.bin")});
    EXPECT_FALSE(QFileInfo::exists(workPath(QStringLiteral("a.bin"))));
    EXPECT_TRUE(QFileInfo::exists(workPath(QStringLiteral("b.bin"))));

    reports.clear();
    run(QStringLiteral("[custom]\nvalidatemsg=stop\n[files]\ncount=0\n"));
    // A rejected validation ends the run before 943.
    EXPECT_FALSE(reported(943));
}

TEST_F(Processing, UrlRedirectionIsRememberedForTheNextRun) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    update.LastURLEntry = {true, QStringLiteral("Skemora"), QStringLiteral("Test")};
    publish(QStringLiteral("moved.inf"), "[action]\nmsg=Neue Adresse\n");
    // The updateURL in the control file is stored as the last address.
    run(QStringLiteral("[action]\nupdateURL=%1\n").arg(url(QStringLiteral("moved.inf"))));
    EXPECT_TRUE(reported(941));
    EXPECT_EQ(update.ReadLastURL(), url(QStringLiteral("moved.inf")));
    // On the next run the stored address wins over URL, so the message comes from moved.inf.
    update.RunUpdate(); // URL still names skm.inf
    EXPECT_EQ(interaction.messages, QStringList{QStringLiteral("Neue Adresse")});
    // Without Save the address is neither read nor written; the date is still read.
    update.LastURLEntry.Save = false;
    // Without Save the stored address is not read and comes back empty.
    EXPECT_EQ(update.ReadLastURL(), QString());
    qunsetenv("XDG_CONFIG_HOME");
}

TEST_F(Processing, FileCountThatIsNoNumberEndsBeforeTheLoop) {
    run(QStringLiteral("[files]\ncount=zwei\n"));
    // A count that is no number stops before the file loop and before 948. The run still ends with
    // 949.
    EXPECT_FALSE(reported(943));
    EXPECT_FALSE(reported(948));
    EXPECT_EQ(numbers().last(), 949);
}

TEST_F(Processing, CommandsStartWithoutAShell) {
    update.Launcher = nullptr; // the real launcher
    // One argument is quoted and holds a blank, the other holds a semicolon. Run without a shell,
    // x;touch is a single file name.
    run(QStringLiteral("[action]\nrunafter=/usr/bin/touch \"{APP}/mit blank\" "
                       "{APP}/x;touch\n"));
    QDeadlineTimer deadline(20000);
    // The real launcher does not wait for the command, so the test polls for up to 20 seconds.
    while (!QFileInfo::exists(workPath(QStringLiteral("x;touch"))) && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_TRUE(QFileInfo::exists(workPath(QStringLiteral("mit blank"))));
    EXPECT_TRUE(QFileInfo::exists(workPath(QStringLiteral("x;touch"))));
    // No file named touch exists, so the semicolon did not start a second command.
    EXPECT_FALSE(QFileInfo::exists(workPath(QStringLiteral("touch"))));
}

TEST_F(Processing, ControlFileFromTheThreadEndsWithThreadDone) {
    // QCoreApplication keeps references to argc and argv, so both live in this scope as long as
    // the application does.
    char name[] = "webupdate_server_tests";
    char* argv[] = {name, nullptr};
    int argc = 1;
    QCoreApplication application(argc, argv);
    publish(QStringLiteral("skm.inf"), "[files]\ncount=0\n");
    update.URL = url(QStringLiteral("skm.inf"));
    bool done = false;
    update.OnThreadUpdateDone = [&](TWebUpdate& sender) {
        done = true;
        // The test expects the done handler to run while Busy() is still true. The handler then
        // ends the event loop.
        EXPECT_TRUE(sender.Busy());
        QCoreApplication::quit();
    };
    RecordingInstallation installation;
    update.Installation = &installation;
    int closes = 0;
    update.OnAppDoClose = [&](TWebUpdate&) { ++closes; };
    // This control file replaces the one published above before the thread starts.
    publish(QStringLiteral("skm.inf"),
            "[application]\nappupdate=1\nappname=prog\nappcomps=prog_NEW\n[files]\ncount=0\n");
    update.StartThreadUpdate();
    EXPECT_TRUE(update.Busy());
    // Runs the event loop until the done handler calls quit.
    QCoreApplication::exec();
    EXPECT_TRUE(done);
    // Busy() is expected to be false once exec has returned.
    EXPECT_FALSE(update.Busy());
    EXPECT_TRUE(reported(948));
    // The restart request asks 911, then starts the updater and ends the program.
    EXPECT_EQ(interaction.confirmations,
              QStringList{QStringLiteral("Shutdown application to update executable files ?")});
    // The updater gets appname and appcomps, and the program is asked to close exactly once.
    EXPECT_EQ(installation.calls, QStringList{QStringLiteral("updater prog prog_NEW")});
    EXPECT_EQ(closes, 1);
}

TEST_F(Processing, RestartIsDecidedByHandlerQuestionOrSilenceAndEndsEvenWhenTheStartFails) {
    RecordingInstallation installation;
    update.Installation = &installation;
    int closes = 0;
    update.OnAppDoClose = [&](TWebUpdate&) { ++closes; };
    const QString restart = QStringLiteral(
        "[application]\nappupdate=1\nappname=prog\nappcomps=prog_NEW\nsilentrestart=%1\n");

    interaction.answer = false; // No to 911: the program keeps running, nothing is started
    run(restart.arg(0));
    // RestartApplication acts on the state the run left behind. No to the question starts nothing
    // and closes nothing.
    update.RestartApplication();
    EXPECT_EQ(interaction.confirmations.size(), 1);
    EXPECT_TRUE(installation.calls.isEmpty());
    EXPECT_EQ(closes, 0);

    run(restart.arg(1)); // silent: no question
    update.RestartApplication();
    // silentrestart=1 skips the question, so the count stays 1. The updater starts and the program
    // closes.
    EXPECT_EQ(interaction.confirmations.size(), 1);
    EXPECT_EQ(installation.calls.size(), 1);
    EXPECT_EQ(closes, 1);

    // A refusing handler wins over silentrestart, so no second updater call follows.
    update.OnAppRestart = [](TWebUpdate&, bool& allow) { allow = false; };
    run(restart.arg(1)); // the handler decides over silence
    update.RestartApplication();
    EXPECT_EQ(installation.calls.size(), 1);

    update.OnAppRestart = [](TWebUpdate&, bool& allow) { allow = true; };
    installation.failStart = true; // 950, and the program still ends
    reports.clear();
    run(restart.arg(0));
    update.RestartApplication();
    // An allowing handler replaces the question even without silent restart, so the count stays 1.
    EXPECT_EQ(interaction.confirmations.size(), 1);
    EXPECT_TRUE(reportedText(QStringLiteral("Failed to spawn updater process : kein Updater")));
    // The failed start is reported with its error text, and the program is still closed.
    EXPECT_EQ(closes, 2);
}

} // namespace
} // namespace skm::test
