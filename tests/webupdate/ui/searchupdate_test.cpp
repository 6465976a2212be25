// The update windows and the search window, offscreen: the what's-new and licence windows
// answered by clicks, shown on the user-interface thread while a worker waits; the HTML page
// loading nothing; the search window from the menu action to "Update beendet." against a real
// HTTP server with a signed control file, its close refused while the search runs.
#include "app/tmainform.h"
#include "updatetestservers.h"
#include "webupdate/ui/tsearchupdate.h"
#include "webupdate/ui/updatewindows.h"
#include "webupdate/ui/widgetupdateinteraction.h"

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>
#include <thread>

using namespace skm;

namespace {

// Ok and Cancel press buttons, CloseBox closes the window, and the two Choice values first click a
// licence radio choice and then press OK.
enum class Answer { Ok, Cancel, CloseBox, AcceptChoiceOk, RefuseChoiceOk };

// For a licence window, every answer except CloseBox ends by pressing OK; Ok and Cancel press OK
// with no choice made. For a what's-new window, any answer other than Ok and Cancel closes it.
// Windows of any other class are left untouched.
void Respond(QDialog& window, Answer answer) {
    if (auto* licence = qobject_cast<LicenceWindow*>(&window)) {
        if (answer == Answer::AcceptChoiceOk)
            licence->AcceptChoice->click();
        if (answer == Answer::RefuseChoiceOk)
            licence->RefuseChoice->click();
        if (answer == Answer::CloseBox)
            licence->close();
        else
            licence->OkButton->click();
    } else if (auto* news = qobject_cast<WhatsNewWindow*>(&window)) {
        if (answer == Answer::Ok)
            news->OkButton->click();
        else if (answer == Answer::Cancel)
            news->CancelButton->click();
        else
            news->close();
    }
}

// Writes SKM.ini with the address of the control file and the test key.
SettingsLocation WriteSettings(const QTemporaryDir& folder, const QString& url,
                               const QString& publicKey) {
    const QString path = folder.filePath(QStringLiteral("SKM.ini"));
    QFile ini(path);
    ini.open(QIODevice::WriteOnly);
    // Both values are written into the INI text as they are; progressWrapsAt100 passes two empty
    // strings.
    ini.write(QStringLiteral("[WebUpdate]\nURL=%1\nPublicKey=%2\n").arg(url, publicKey).toUtf8());
    return SettingsLocation{path, QString()};
}

} // namespace

// QtTest runs the private slots in order on this one object. The signing key and the served folder
// therefore live across all tests, and a later publish of skm.inf overwrites the earlier one.
class SearchUpdateTest : public QObject {
    Q_OBJECT

    test::TestSigningKey key;
    QTemporaryDir served;

    // Writes the file into the served folder and signs it with the shared key, so the server
    // offers both the file and its signature.
    void publish(const QString& name, const QByteArray& bytes) {
        QFile file(served.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        key.sign(served.filePath(name));
    }

private slots:
    void initTestCase() {
        for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
    }

    // The answer column is an int because Answer is not registered as a test data type. A licence
    // counts as accepted only when the accept choice is clicked before OK.
    void windowsAnswer_data() {
        QTest::addColumn<bool>("licence");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("whatsNewOk") << false << int(Answer::Ok) << true;
        QTest::newRow("whatsNewCancel") << false << int(Answer::Cancel) << false;
        QTest::newRow("whatsNewCloseBox") << false << int(Answer::CloseBox) << false;
        QTest::newRow("licenceNoChoice") << true << int(Answer::Ok) << false;
        QTest::newRow("licenceRefused") << true << int(Answer::RefuseChoiceOk) << false;
        QTest::newRow("licenceAccepted") << true << int(Answer::AcceptChoiceOk) << true;
        QTest::newRow("licenceCloseBox") << true << int(Answer::CloseBox) << false;
    }

    // Asked from a worker thread: the window appears on the user-interface thread, with the
    // text, captions and layout, and the worker gets the answer.
    void windowsAnswer() {
        QFETCH(bool, licence);
        QFETCH(int, answer);
        QFETCH(bool, accepted);
        // Parent widget for the windows the interaction creates.
        QWidget owner;
        WidgetUpdateInteraction interaction(&owner);
        bool shownOnGuiThread = false;
        // The checks pin the layout: in a 400 by 400 window, the text fills 10,10 to 390,350 and
        // the buttons start at 360 and end at 390, leaving 10 pixels at each edge and between text
        // and buttons.
        interaction.OnWindowShown = [&](QDialog& window) {
            shownOnGuiThread = QThread::currentThread() == qApp->thread();
            QCOMPARE(window.windowTitle(), QStringLiteral("Titel"));
            QCOMPARE(window.size(), QSize(400, 400));
            auto* text = window.findChild<QPlainTextEdit*>();
            QVERIFY(text && text->isReadOnly());
            QCOMPARE(text->toPlainText(), QStringLiteral("Zeile 1\nZeile 2"));
            QCOMPARE(text->geometry(), QRect(10, 10, 380, 340));
            const auto buttons = window.findChildren<QPushButton*>();
            // The licence window has one push button because its choices are radio buttons; the
            // what's-new window has OK and Cancel.
            QCOMPARE(buttons.size(), licence ? 1 : 2);
            QCOMPARE(buttons.first()->geometry().top(), 360);
            QCOMPARE(buttons.last()->geometry().right() + 1, 390);
            Respond(window, static_cast<Answer>(answer));
        };
        // -1 means no answer yet. The value is atomic because the worker writes it while this
        // thread polls it.
        std::atomic<int> result = -1;
        // The worker blocks inside ShowLicence or ShowWhatsNew until the window on the
        // user-interface thread is answered. QTRY_VERIFY_WITH_TIMEOUT keeps this thread's event
        // loop running, and that is what lets the window appear at all.
        std::thread worker([&] {
            result = licence ? interaction.ShowLicence(
                                   QStringLiteral("Titel"), QStringLiteral("Zeile 1\nZeile 2"),
                                   QStringLiteral("OK"), QStringLiteral("Ich stimme zu"),
                                   QStringLiteral("Ich lehne ab"))
                             : interaction.ShowWhatsNew(
                                   QStringLiteral("Titel"), QStringLiteral("Zeile 1\nZeile 2"),
                                   QStringLiteral("Weiter"), QStringLiteral("Abbrechen"));
        });
        QTRY_VERIFY_WITH_TIMEOUT(result != -1, 30000);
        worker.join();
        QVERIFY(shownOnGuiThread);
        // 1 means accepted; any other result counts as refused.
        QCOMPARE(result == 1, accepted);
    }

    // Texts that cannot be fetched count as accepted and show nothing; a page's remote
    // image is never loaded.
    void unfetchableTextsAndThePageLoadNothing() {
        test::UpdateTestServer server(test::UpdateTestServer::Kind::Http, served.path());
        // The page's image points at the test server, so a fetch of it would show up in the
        // request log checked at the end.
        publish(
            QStringLiteral("page.html"),
            QStringLiteral("<h1>Neu</h1><img src=\"%1bild.png\">").arg(server.baseUrl()).toUtf8());
        // The control file names a page that exists, what's-new and licence files the server does
        // not have, and no files to install.
        publish(QStringLiteral("skm.inf"),
                QStringLiteral("[action]\nhtmldlg=%1page.html\n[whatsnew]\nfile=%1fehlt.txt\n"
                               "[eula]\nfile=%1fehlt2.txt\naccept=Ja\n[files]\ncount=0\n")
                    .arg(server.baseUrl())
                    .toUtf8());
        QWidget owner;
        WidgetUpdateInteraction interaction(&owner);
        QStringList shown;
        // Each window is recorded by class name. The page window also records its text without the
        // image's placeholder character, and every window is rejected.
        interaction.OnWindowShown = [&](QDialog& window) {
            shown.append(QString::fromLatin1(window.metaObject()->className()));
            if (auto* page = qobject_cast<HTMLPageWindow*>(&window))
                shown.append(page->Browser->toPlainText()
                                 .remove(QChar::ObjectReplacementCharacter) // the image
                                 .trimmed());
            window.reject();
        };
        TWebUpdate update;
        update.UpdateType = TWebUpdateType::httpUpdate;
        update.PublicKey = key.publicKeyLine();
        update.URL = server.baseUrl() + QStringLiteral("skm.inf");
        update.Interaction = &interaction;
        QStringList statuses;
        update.OnStatus = [&](TWebUpdate& sender, const QString&, int, int) {
            statuses.append(QString::number(sender.StatusNumber()));
        };
        QTemporaryDir work;
        const QString previous = QDir::currentPath();
        // RunUpdate works in the current directory, so the run happens in a temporary folder and
        // the previous directory is restored afterwards.
        QDir::setCurrent(work.path());
        update.RunUpdate();
        QDir::setCurrent(previous);
        // Only the page window appears, and the run still reports 948 although the page was
        // rejected.
        QCOMPARE(shown,
                 (QStringList{QStringLiteral("skm::HTMLPageWindow"), QStringLiteral("Neu")}));
        QVERIFY(statuses.contains(QStringLiteral("948")));
        for (const QString& request : server.requests())
            QVERIFY2(!request.contains(QLatin1String("bild.png")), qPrintable(request));
    }

    // Settings with an empty address and key are enough to build the window; no server is needed.
    void progressWrapsAt100() {
        QTemporaryDir folder;
        TMainForm form({QStringLiteral("skemora")}, QStringLiteral("/opt/skemora/skemora"));
        TSearchUpdate search(form, WriteSettings(folder, QString(), QString()));
        search.pbStatus->setValue(96);
        search.StepProgress(2);
        QCOMPARE(search.pbStatus->value(), 98);
        search.StepProgress(5);
        // 98 plus 5 would be 103, past 100, so the bar starts again at 0 rather than carrying the
        // 3 over.
        QCOMPARE(search.pbStatus->value(), 0);
        QCOMPARE(search.windowTitle(), QStringLiteral("SearchUpdate"));
        QCOMPARE(search.lbStatus->text(), QStringLiteral("Status"));
    }

    // From the menu action to "Update beendet.": the window sits above the status bar at the
    // right, the control file's question comes up while the search runs, and then the window
    // refuses to close and the action is disabled.
    void menuActionSearchesToTheEnd() {
        test::UpdateTestServer server(test::UpdateTestServer::Kind::Http, served.path());
        // The query line makes the run ask a question, which arrives as a QMessageBox through
        // OnWindowShown.
        publish(QStringLiteral("skm.inf"), "[action]\nquery=Weiter?\n[files]\ncount=0\n");
        QTemporaryDir folder;
        TMainForm form({QStringLiteral("skemora")}, QStringLiteral("/opt/skemora/skemora"));
        form.resize(800, 600);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        TSearchUpdate* search = InstallUpdateSearch(
            form, WriteSettings(folder, server.baseUrl() + QStringLiteral("skm.inf"),
                                key.publicKeyLine()));
        bool closeRefused = false;
        bool actionDisabled = false;
        QString question;
        // While the question waits, the callback tries to close the window, records that it stays
        // visible with the update running, refreshes the actions to see the menu action disabled,
        // and then answers Yes so the run goes on.
        search->Interaction.OnWindowShown = [&](QDialog& window) {
            question = qobject_cast<QMessageBox*>(&window)->text();
            search->close();
            closeRefused = search->isVisible() && form.UpdateRunning();
            form.ActionListUpdate();
            actionDisabled = !form.HelpWebUpdate->isEnabled();
            qobject_cast<QMessageBox*>(&window)->button(QMessageBox::Yes)->click();
        };
        form.ActionListUpdate();
        QVERIFY(form.HelpWebUpdate->isEnabled());
        form.HelpWebUpdate->trigger();
        QVERIFY(search->isVisible());
        QVERIFY(form.UpdateRunning());
        const QRect main = form.frameGeometry();
        // Compared as exclusive edges: the window's right edge sits 6 pixels inside the main
        // window's, and its bottom 6 pixels above the status bar.
        QCOMPARE(search->frameGeometry().right() + 1, main.right() + 1 - 6);
        QCOMPARE(search->frameGeometry().bottom() + 1,
                 main.bottom() + 1 - form.StatusBar->height() - 6);
        // At the end of a search the window hides itself; the wait bounds the whole run at 60
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!search->isVisible(), 60000);
        QCOMPARE(question, QStringLiteral("Weiter?"));
        QVERIFY(closeRefused);
        QVERIFY(actionDisabled);
        QVERIFY(!form.UpdateRunning());
        QCOMPARE(search->lbStatus->text(), QStringLiteral("Update beendet."));
        QCOMPARE(search->pbStatus->value(), 100);
        form.ActionListUpdate();
        QVERIFY(form.HelpWebUpdate->isEnabled());
        // After the search the window is already hidden; a second search starts when shown.
        form.HelpWebUpdate->trigger();
        QVERIFY(form.UpdateRunning());
        // The callback is still installed, so the second run's question is answered in the same
        // way.
        QTRY_VERIFY_WITH_TIMEOUT(!form.UpdateRunning(), 60000);
        delete search;
    }

    // With "Auto-Update" on, the first showing of the main window starts a search unseen.
    void startUpSearchRunsHidden() {
        test::UpdateTestServer server(test::UpdateTestServer::Kind::Http, served.path());
        publish(QStringLiteral("skm.inf"), "[files]\ncount=0\n");
        QTemporaryDir folder;
        TMainForm form({QStringLiteral("skemora")}, QStringLiteral("/opt/skemora/skemora"));
        TSearchUpdate* search = InstallUpdateSearch(
            form, WriteSettings(folder, server.baseUrl() + QStringLiteral("skm.inf"),
                                key.publicKeyLine()));
        // Returning true makes the first showing of the main window start a search.
        form.ReadSettings = [] { return true; };
        form.show();
        // The search has already started when show() returns, before any event loop runs.
        QVERIFY(form.UpdateRunning());
        QVERIFY(!search->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!form.UpdateRunning(), 60000);
        QVERIFY(!search->isVisible());
        QCOMPARE(search->lbStatus->text(), QStringLiteral("Update beendet."));
        // The server logs a request by its path, so this proves the control file was fetched.
        QVERIFY(server.requests().contains(QStringLiteral("/skm.inf")));
        delete search;
    }
};

// Builds the application object and runs the slots. The .moc include that follows is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(SearchUpdateTest)
#include "searchupdate_test.moc"
