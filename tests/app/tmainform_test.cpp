/*
 * Drives a TMainForm through Qt Test. Each slot builds a Fixture, which creates the form with
 * extra command-line arguments and a RecordingInteraction that collects message requests for later
 * checks. The fixture also stops the action update timer, so the enabling rules run only when a
 * test calls ActionListUpdate or a setter evaluates them. KindWindow stands in for MDI children of
 * a chosen ChildKind. AddChild and AddBrowser place these in the MDI area and, for browsers, in
 * the connection tree. The slots check the German frame, enabling rules, the two-tick limit,
 * window lists, command-line documents, closing during running work, saved placement and hint
 * display.
 */
#include "app/mdichildinfo.h"
#include "app/tmainform.h"
#include "app/toutlookbar.h"
#include "recordinginteraction.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

using namespace skm;

namespace {

// Passed as the program path to every form built here; no test reads it back.
const QString ProgramPath = QStringLiteral("/opt/skemora/bin/skemora");

// An MDI child that reports a fixed class, standing in for the browser, compare and log windows
// that other folders build.
class KindWindow : public QWidget, public MdiChildInfo {
public:
    // LogLineCount returns logLines unchanged. The enabling rows pass 0 and 4 for compare windows
    // to turn ExtrasLogfile off and on.
    explicit KindWindow(ChildKind kind, int logLines = -1) : m_kind(kind), m_logLines(logLines) {}
    ChildKind kind() const override { return m_kind; }
    int LogLineCount() const override { return m_logLines; }
    // Keeps the node the form hands over, so tests can see which tree item reached which window
    // and when. The form pointer is not used.
    void TableTreeChange(TMainForm*, QTreeWidgetItem* node) override { shownNode = node; }

    // Stays null until the form calls TableTreeChange; the selection tests compare against that.
    QTreeWidgetItem* shownNode = nullptr;

private:
    ChildKind m_kind;
    int m_logLines;
};

// The arguments are appended after "skemora", which takes the place of the program name in front
// of them.
struct Fixture {
    explicit Fixture(const QStringList& arguments = {})
        : form(QStringList{QStringLiteral("skemora")} + arguments, ProgramPath),
          interaction(std::make_shared<test::RecordingInteraction>()) {
        // Set before the form is shown, so any message raised during showing already goes to the
        // recorder.
        form.SetInteraction(interaction);
        // The tests count evaluations of the rules themselves.
        form.ActionUpdateTimer()->stop();
    }

    // Each new child is activated, so the one added last is always the active child. Several tests
    // rely on this, e.g. when they expect the browser added after a compare window to be active.
    KindWindow* AddChild(ChildKind kind, const QString& title, int logLines = -1) {
        auto* window = new KindWindow(kind, logLines);
        window->setWindowTitle(title);
        // AddMdiChild wraps the window in a QMdiSubWindow. That sub-window is the parentWidget the
        // tests later move, delete or read geometry from.
        QMdiSubWindow* sub = form.AddMdiChild(window);
        form.MdiArea->setActiveSubWindow(sub);
        return window;
    }

    // Registers the window under its title and adds its top-level connection node. That node is
    // what the tick, unregister and selection tests work on; a plain AddChild leaves DataBaseTree
    // empty.
    KindWindow* AddBrowser(const QString& title) {
        KindWindow* window = AddChild(ChildKind::Browser, title);
        form.RegisterBrowserWindow(window, title);
        form.AddConnectionNode(window);
        return window;
    }

    TMainForm form;
    std::shared_ptr<test::RecordingInteraction> interaction;
};

// Column-0 texts of the top-level items in display order; child items are left out.
QStringList TopLevelTexts(const QTreeWidget* tree) {
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        texts.append(tree->topLevelItem(i)->text(0));
    }
    return texts;
}

} // namespace

class TMainFormTest : public QObject {
    Q_OBJECT

private slots:
    void startsWithFrameInGerman();
    void enablingRules_data();
    void enablingRules();
    void thirdTickRemovedAtNextTreeCheck();
    void refreshShowsMessageForBrowserAndCompare();
    void unregisterBrowserWindowByIdentity();
    void unregisterCompareWindowByIdentity();
    void destroyedWindowLeavesNoEntry();
    void commandLineQueuesDocuments();
    void noDocumentsNeverStartsTimer();
    void registerSwitchClosesOnlyAsFirstArgument_data();
    void registerSwitchClosesOnlyAsFirstArgument();
    void closeWaitsForRunningWork_data();
    void closeWaitsForRunningWork();
    void tileArrangesChildren_data();
    void tileArrangesChildren();
    void minimizeAndArrangeAll();
    void editActionsWorkOnFocusedField();
    void editActionsIgnoreWidgetsWithoutClipboard();
    void absoluteDocumentPathsOnTheCommandLine();
    void compareListEllipsizesAndBringsItsWindowToFront();
    void placementIsKeptBetweenStarts();
    void toolbarVisibilityFollowsAction();
    void outlookBarChangesPage();
    void selectingTableNodeShowsItsWindow();
    void heldArrowKeyShowsDetailsWhenItRests();
    void saveButtonOnlySavesWhenEnabled();
    void closeActionClosesActiveChild();
    void windowMenuListsChildren();
    void statusLineShowsLongHint_data();
    void statusLineShowsLongHint();
};

void TMainFormTest::startsWithFrameInGerman() {
    Fixture f;
    f.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    QCOMPARE(f.form.windowTitle(), QStringLiteral("SKM"));
    // The design size the form has before any placement file is read; placementIsKeptBetweenStarts
    // expects the same.
    QCOMPARE(f.form.size(), QSize(681, 381));

    QStringList menus;
    const QList<QAction*> menuActions = f.form.menuBar()->actions();
    for (const QAction* menu : menuActions) {
        menus.append(menu->text());
    }
    QCOMPARE(menus,
             (QStringList{"&Datei", "B&earbeiten", "&Ansicht", "E&xtras", "&Fenster", "&Hilfe"}));

    // The five toolbars sit side by side in the top area, in this order.
    const QList<QToolBar*> bars = {f.form.TBFile, f.form.TBExtra, f.form.TBEdit, f.form.TBWindow,
                                   f.form.TBHelp};
    // Each bar after the first must lie strictly to the right of its predecessor at the same y.
    // Together that means one row in the order TBFile, TBExtra, TBEdit, TBWindow, TBHelp.
    for (int i = 0; i < bars.size(); ++i) {
        QCOMPARE(f.form.toolBarArea(bars[i]), Qt::TopToolBarArea);
        QVERIFY(bars[i]->isVisible());
        if (i > 0) {
            QVERIFY(bars[i]->x() > bars[i - 1]->x());
            QCOMPARE(bars[i]->y(), bars[i - 1]->y());
        }
    }

    QCOMPARE(f.form.OutlookBar->OBBtnDataBases->text(), QStringLiteral("Datenbanken"));
    QCOMPARE(f.form.OutlookBar->OBBtnCompare->text(), QStringLiteral("Datenbankvergleiche"));
    // The two outlook buttons are 20 pixels high. outlookBarChangesPage uses the same height for
    // their positions.
    QCOMPARE(f.form.OutlookBar->OBBtnDataBases->height(), 20);
    QCOMPARE(f.form.OutlookBar->OBBtnCompare->height(), 20);
    QCOMPARE(f.form.OutlookBar->width(), 310);
    QVERIFY(f.form.DataBaseTree->isVisible());
    // The compare list page is hidden at start, so the databases page is the one shown.
    QVERIFY(!f.form.CompWinListView->isVisible());
    QCOMPARE(f.form.CompWinListView->headerItem()->text(0), QStringLiteral("Vergleichsfenster"));
    QVERIFY(f.form.CompWinListView->isHeaderHidden());
    QVERIFY(f.form.StatusBar->isVisible());

    // Hints: short text as tooltip, long text in the status line.
    QCOMPARE(f.form.FileOpen2->toolTip(), QStringLiteral("Öffnen"));
    QCOMPARE(f.form.FileOpen2->statusTip(), QStringLiteral("Eine SKM-Datei öffnen"));
    QCOMPARE(f.form.FileOpen2->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    QCOMPARE(f.form.action(QStringLiteral("ExtraRefresh"))->shortcut(), QKeySequence(Qt::Key_F5));
    // action() returns nullptr for a name no action has; statusLineShowsLongHint finds its actions
    // by name through it.
    QCOMPARE(f.form.action(QStringLiteral("NoSuchAction")), nullptr);
    QCOMPARE(f.form.SaveButton->toolTip(), QStringLiteral("Speichern"));
    QCOMPARE(f.form.SaveButton->statusTip(), QStringLiteral("Aktuelle Datei exportieren"));
    // The open button shares FileOpen2 as its default action, so it carries the same hints and
    // shortcut.
    QCOMPARE(f.form.OpenButton->defaultAction(), f.form.FileOpen2);

    // Created state: compare, print, log and refresh are off.
    for (const QAction* off : {f.form.ExtraCompare, f.form.FilePrint1, f.form.ExtrasLogfile,
                               f.form.ExtraRefresh, f.form.HelpHelp, f.form.HelpWhatsThis}) {
        // QVERIFY2 adds the object name to the failure message, so a failing loop says which
        // action was enabled.
        QVERIFY2(!off->isEnabled(), qPrintable(off->objectName()));
    }
}

void TMainFormTest::enablingRules_data() {
    // ChildKind is stored as int and cast back in enablingRules, so the column needs no registered
    // enum type.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("logLines");
    QTest::addColumn<bool>("compareRunning");
    QTest::addColumn<bool>("updateRunning");
    // Enabled actions in the order FileClose1 FileSave1 SaveButton HelpWebUpdate ExtrasExport
    // FilePrint1 ExtraRefresh ExtrasLogfile ExtrasExportXLS, as 0/1 characters.
    QTest::addColumn<QString>("enabled");

    // With no child only the fourth character, HelpWebUpdate, is on; every action that needs an
    // active child stays off.
    QTest::newRow("no child") << int(ChildKind::None) << -1 << false << false << "000100000";
    QTest::newRow("browser") << int(ChildKind::Browser) << -1 << false << false << "111100100";
    // A compare window with 0 log lines enables everything except the eighth entry, ExtrasLogfile;
    // the row with 4 lines turns that on too.
    QTest::newRow("compare, empty log")
        << int(ChildKind::Compare) << 0 << false << false << "111111101";
    QTest::newRow("compare with log")
        << int(ChildKind::Compare) << 4 << false << false << "111111111";
    QTest::newRow("log window") << int(ChildKind::Log) << -1 << false << false << "111101000";
    // Compared with the plain browser row, "111100100", a running update switches off only
    // HelpWebUpdate.
    QTest::newRow("update running")
        << int(ChildKind::Browser) << -1 << false << true << "111000100";
    // A running compare turns all nine off, even for a compare window with a log.
    QTest::newRow("compare running")
        << int(ChildKind::Compare) << 4 << true << false << "000000000";
}

void TMainFormTest::enablingRules() {
    QFETCH(int, kind);
    QFETCH(int, logLines);
    QFETCH(bool, compareRunning);
    QFETCH(bool, updateRunning);
    QFETCH(QString, enabled);

    Fixture f;
    f.form.show();
    if (ChildKind(kind) != ChildKind::None) {
        // For the "no child" row nothing is added, so the form has no active MDI child.
        f.AddChild(ChildKind(kind), QStringLiteral("Fenster"), logLines);
    }
    // The flags are set before the explicit ActionListUpdate, because the stopped timer would
    // never evaluate them.
    f.form.SetUpdateRunning(updateRunning);
    f.form.SetCompareRunning(compareRunning);
    f.form.ActionListUpdate();

    const QList<QObject*> targets = {
        f.form.FileClose1,    f.form.FileSave1,     f.form.SaveButton,
        f.form.HelpWebUpdate, f.form.ExtrasExport,  f.form.FilePrint1,
        f.form.ExtraRefresh,  f.form.ExtrasLogfile, f.form.ExtrasExportXLS};
    QString actual;
    for (QObject* target : targets) {
        // property("enabled") reads both the QActions and SaveButton, a widget, through QObject,
        // so one loop covers mixed types.
        actual += target->property("enabled").toBool() ? QLatin1Char('1') : QLatin1Char('0');
    }
    QCOMPARE(actual, enabled);
    // The DOC and HTML exports always follow ExtrasExport rather than having rows of their own.
    QCOMPARE(f.form.ExtrasExportDOC->isEnabled(), f.form.ExtrasExport->isEnabled());
    QCOMPARE(f.form.ExtrasExportHTML->isEnabled(), f.form.ExtrasExport->isEnabled());
    // Never touched by the rules.
    for (const QAction* on : {f.form.FileOpen1, f.form.FileOpen2, f.form.FileExit1,
                              f.form.EditCopy1, f.form.ExtrasOptions, f.form.WindowCascade1}) {
        QVERIFY2(on->isEnabled(), qPrintable(on->objectName()));
    }
}

void TMainFormTest::thirdTickRemovedAtNextTreeCheck() {
    Fixture f;
    f.form.show();
    KindWindow* a = f.AddBrowser(QStringLiteral("A"));
    f.AddBrowser(QStringLiteral("B"));
    QTreeWidget* tree = f.form.DataBaseTree;
    // Activating windows evaluates the rules too; run on to the next tree check.
    const auto runUntilTreeCheck = [&f] {
        do {
            f.form.ActionListUpdate();
        } while (f.form.TreeCheckCounter() != 0);
    };
    runUntilTreeCheck();
    QVERIFY(f.form.ExtraCompare->isEnabled());

    tree->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    // Counting from 0, four updates do not reach the next check. The fifth does, and it sees only
    // one tick left and disables ExtraCompare.
    for (int i = 0; i < 4; ++i) {
        f.form.ActionListUpdate();
    }
    QVERIFY(f.form.ExtraCompare->isEnabled()); // the check has not come round yet
    f.form.ActionListUpdate();
    QVERIFY(!f.form.ExtraCompare->isEnabled()); // one tick

    // A third connection, ticked; a child node under the first one does not count.
    tree->topLevelItem(1)->setCheckState(0, Qt::Checked);
    f.AddBrowser(QStringLiteral("C"));
    // A child item under the first connection, to show that only top-level nodes count as ticked.
    new QTreeWidgetItem(tree->topLevelItem(0), {QStringLiteral("Tabellen")});
    // The first check unticks the third node, but ExtraCompare stays off. It turns on only at the
    // following check, which sees the two remaining ticks.
    runUntilTreeCheck();
    QCOMPARE(tree->topLevelItem(2)->checkState(0), Qt::Unchecked);
    QVERIFY(!f.form.ExtraCompare->isEnabled());
    runUntilTreeCheck();
    QVERIFY(f.form.ExtraCompare->isEnabled());
    // TickedBrowserWindows lists the ticked connections in tree order, so the window of the first
    // node, A, comes first.
    QCOMPARE(f.form.TickedBrowserWindows().size(), 2);
    QCOMPARE(f.form.TickedBrowserWindows().first(), a);

    // The third in display order loses its tick, even when it was not ticked last.
    tree->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    tree->topLevelItem(2)->setCheckState(0, Qt::Checked);
    tree->topLevelItem(1)->setCheckState(0, Qt::Checked);
    runUntilTreeCheck();
    QCOMPARE(tree->topLevelItem(1)->checkState(0), Qt::Checked);
    QCOMPARE(tree->topLevelItem(2)->checkState(0), Qt::Unchecked);
}

void TMainFormTest::refreshShowsMessageForBrowserAndCompare() {
    Fixture f;
    f.form.show();
    const QString message = QStringLiteral("Zur Zeit ist die Aktualisierung nicht möglich.");

    f.AddChild(ChildKind::Log, QStringLiteral("Log"));
    f.form.ActionListUpdate();
    // QAction::trigger does nothing on a disabled action, so no request is recorded.
    f.form.ExtraRefresh->trigger(); // disabled for a log window: nothing happens
    QVERIFY(f.interaction->Requests().isEmpty());

    for (ChildKind kind : {ChildKind::Browser, ChildKind::Compare}) {
        // Cleared per kind, so each pass sees exactly the one request its own refresh raised.
        f.interaction->Clear();
        // The new child becomes active, so refresh is tested once with a browser and once with a
        // compare window in front.
        f.AddChild(kind, QStringLiteral("Fenster"));
        f.form.ActionListUpdate();
        QVERIFY(f.form.ExtraRefresh->isEnabled());
        f.form.ExtraRefresh->trigger();
        QCOMPARE(f.interaction->Requests().size(), 1);
        const test::RecordedRequest& request = f.interaction->Requests().first();
        QCOMPARE(request.text, message);
        QCOMPARE(request.caption, QStringLiteral("Skemora: Info"));
        QCOMPARE(request.icon, MessageIcon::Information);
    }
}

void TMainFormTest::unregisterBrowserWindowByIdentity() {
    Fixture f;
    f.form.show();
    const QString title = QStringLiteral("SQLite: demo.db");
    KindWindow* first = f.AddBrowser(title);
    // Both windows share one title, so only a match on the window pointer can remove the right
    // node.
    KindWindow* second = f.AddBrowser(title);
    // A child item under the second node. It must go along with its top-level node, since the
    // count afterwards is 1.
    new QTreeWidgetItem(f.form.DataBaseTree->topLevelItem(1), {QStringLiteral("Tabellen")});

    f.form.UnregisterBrowserWindow(second);
    QCOMPARE(f.form.DataBaseTree->topLevelItemCount(), 1);
    // WindowOfItem maps a tree item back to the window that registered it; here the remaining node
    // must belong to first.
    QCOMPARE(TMainForm::WindowOfItem(f.form.DataBaseTree->topLevelItem(0)), first);
    QCOMPARE(f.form.BrowserWindows(), QList<QWidget*>{first});

    f.form.UnregisterBrowserWindow(second); // already gone: nothing more is removed
    QCOMPARE(f.form.DataBaseTree->topLevelItemCount(), 1);
    f.form.UnregisterBrowserWindow(first);
    QCOMPARE(f.form.DataBaseTree->topLevelItemCount(), 0);
    QVERIFY(f.form.BrowserWindows().isEmpty());
}

void TMainFormTest::unregisterCompareWindowByIdentity() {
    Fixture f;
    f.form.show();
    const QString title = QStringLiteral("Vergleich A - B");
    // Two entries share a title, so removing second by title could wrongly hit first; the check at
    // the end rules that out.
    KindWindow* first = f.AddChild(ChildKind::Compare, title);
    KindWindow* second = f.AddChild(ChildKind::Compare, title);
    KindWindow* other = f.AddChild(ChildKind::Compare, QStringLiteral("Vergleich C - D"));
    for (KindWindow* window : {first, second, other}) {
        f.form.RegisterCompareWindow(window);
    }

    f.form.UnregisterCompareWindow(other); // the last entry
    f.form.UnregisterCompareWindow(second);
    QCOMPARE(TopLevelTexts(f.form.CompWinListView), QStringList{title});
    QCOMPARE(TMainForm::WindowOfItem(f.form.CompWinListView->topLevelItem(0)), first);
}

void TMainFormTest::destroyedWindowLeavesNoEntry() {
    Fixture f;
    f.form.show();
    const QString title = QStringLiteral("gleich");
    KindWindow* browser = f.AddBrowser(title);
    KindWindow* keptBrowser = f.AddBrowser(title);
    KindWindow* compare = f.AddChild(ChildKind::Compare, title);
    f.form.RegisterCompareWindow(compare);

    // Deleting the sub-window also deletes the KindWindow inside it. The form must then drop the
    // tree node, the browser entry and the compare entry on its own.
    delete browser->parentWidget(); // closed without unregistering
    delete compare->parentWidget();
    // Only the node of the kept browser survives, although both browsers had the same title.
    QCOMPARE(f.form.DataBaseTree->topLevelItemCount(), 1);
    QCOMPARE(TMainForm::WindowOfItem(f.form.DataBaseTree->topLevelItem(0)), keptBrowser);
    QCOMPARE(f.form.BrowserWindows(), QList<QWidget*>{keptBrowser});
    QCOMPARE(f.form.CompWinListView->topLevelItemCount(), 0);
}

void TMainFormTest::commandLineQueuesDocuments() {
    // "/NC" is taken as a switch that turns off CompareOnOpen. The two .skm names are queued as
    // documents.
    Fixture f({QStringLiteral("a.skm"), QStringLiteral("/NC"), QStringLiteral("b.skm")});
    QStringList opened;
    f.form.OpenCompareDocument = [&opened](const QString& path) { opened.append(path); };
    bool settingsRead = false;
    // Returning true here goes with one StartSearch call. noDocumentsNeverStartsTimer returns
    // false and sees none.
    f.form.ReadSettings = [&settingsRead] { return settingsRead = true; };
    int searches = 0;
    f.form.StartSearch = [&searches] { ++searches; };

    // Sent before the command line is processed, so it is dropped and never reaches
    // OpenCompareDocument.
    f.form.ShellCommandInterfaceCmdOpenFile(QStringLiteral("early.skm")); // ignored: too early
    QVERIFY(!f.form.CommandLineProcessed);
    f.form.show();
    QVERIFY(f.form.CommandLineProcessed);
    QVERIFY(!f.form.CompareOnOpen);
    QVERIFY(settingsRead);
    QCOMPARE(searches, 1);
    QCOMPARE(f.form.CommandLineDocuments, (QStringList{"a.skm", "b.skm"}));
    // Documents are opened from LoadTimer at 500 ms steps rather than during show; QTRY_COMPARE
    // waits until both have been opened.
    QVERIFY(f.form.LoadTimer->isActive());
    QCOMPARE(f.form.LoadTimer->interval(), 500);

    QTRY_COMPARE(opened, (QStringList{"a.skm", "b.skm"}));
    // The timer stops once the queue is empty.
    QVERIFY(!f.form.LoadTimer->isActive());

    // A second showing processes nothing again.
    f.form.hide();
    f.form.show();
    QCOMPARE(searches, 1);
    QVERIFY(!f.form.LoadTimer->isActive());

    f.form.ShellCommandInterfaceCmdOpenFile(QStringLiteral("later.skm"));
    // Once the command line has been processed, an open-file command opens at once: the last entry
    // is checked without waiting.
    QCOMPARE(opened.last(), QStringLiteral("later.skm"));
}

void TMainFormTest::noDocumentsNeverStartsTimer() {
    // "-nocompare" is the long form of the no-compare switch and is not queued as a document.
    Fixture f({QStringLiteral("-nocompare")});
    f.form.ReadSettings = [] { return false; };
    int searches = 0;
    f.form.StartSearch = [&searches] { ++searches; };
    f.form.show();
    QVERIFY(f.form.CommandLineProcessed);
    QVERIFY(f.form.CommandLineDocuments.isEmpty());
    QVERIFY(!f.form.LoadTimer->isActive());
    QVERIFY(!f.form.CompareOnOpen);
    // With ReadSettings returning false no search starts; the existing note calls this AutoUpdate
    // off.
    QCOMPARE(searches, 0); // AutoUpdate off
}

void TMainFormTest::registerSwitchClosesOnlyAsFirstArgument_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("closes");
    QTest::newRow("first") << QStringList{"/REGISTER"} << true;
    // Case does not matter for the register switches, and "/unregister" closes as well.
    QTest::newRow("unregister lower case") << QStringList{"/unregister"} << true;
    // After a document name "/REGISTER" neither closes the form nor is queued as a document.
    QTest::newRow("second") << QStringList{"a.skm", "/REGISTER"} << false;
}

void TMainFormTest::registerSwitchClosesOnlyAsFirstArgument() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, closes);
    Fixture f(arguments);
    // A no-op opener, so the "a.skm" row opens nothing.
    f.form.OpenCompareDocument = [](const QString&) {};
    f.form.show();
    QVERIFY(f.form.CommandLineProcessed); // the other steps still run
    // Visibility is read only after pending events run, so a close queued during show has happened
    // by then.
    QCoreApplication::processEvents();
    QCOMPARE(f.form.isVisible(), !closes);
}

void TMainFormTest::closeWaitsForRunningWork_data() {
    QTest::addColumn<bool>("compare");
    QTest::newRow("compare run") << true;
    QTest::newRow("document load") << false;
}

void TMainFormTest::closeWaitsForRunningWork() {
    QFETCH(bool, compare);
    Fixture f;
    f.form.show();
    // Records each time the form asks running work to stop.
    QSignalSpy cancel(&f.form, &TMainForm::CancelRunningWork);
    const auto setRunning = [&](bool running) {
        if (compare) {
            f.form.SetCompareRunning(running);
        } else {
            f.form.SetDocumentLoading(running);
        }
    };
    setRunning(true);
    if (compare) {
        // SetCompareRunning evaluates the rules itself, since the timer is stopped and no
        // ActionListUpdate is called.
        QVERIFY(!f.form.ExtraCompare->isEnabled()); // evaluated at once
    }
    // Exit stays enabled while work runs; the enabling test lists FileExit1 among the actions the
    // rules never touch.
    QVERIFY(f.form.FileExit1->isEnabled());

    // Exit during work only emits CancelRunningWork once and marks the close as requested; the
    // form stays visible.
    f.form.FileExit1->trigger();
    QCOMPARE(cancel.count(), 1);
    QVERIFY(f.form.isVisible());
    QVERIFY(f.form.CloseRequested());

    setRunning(false); // the work has ended
    // Ending the work lets the requested close go through; QTRY_VERIFY waits for it.
    QTRY_VERIFY(!f.form.isVisible());
}

void TMainFormTest::tileArrangesChildren_data() {
    QTest::addColumn<bool>("horizontal");
    QTest::newRow("horizontal") << true;
    QTest::newRow("vertical") << false;
}

void TMainFormTest::tileArrangesChildren() {
    QFETCH(bool, horizontal);
    Fixture f;
    f.form.show();
    KindWindow* a = f.AddChild(ChildKind::Browser, QStringLiteral("A"));
    KindWindow* b = f.AddChild(ChildKind::Browser, QStringLiteral("B"));
    (horizontal ? f.form.WindowTileHorizontal1 : f.form.WindowTileVertical1)->trigger();

    // The viewport rectangle is the space the tiles must fill exactly and without overlap.
    const QRect area = f.form.MdiArea->viewport()->rect();
    const QRect first = a->parentWidget()->geometry();
    const QRect second = b->parentWidget()->geometry();
    QVERIFY(!first.intersects(second));
    QCOMPARE(first.united(second), area);
    if (horizontal) { // one above the other, full width
        QCOMPARE(first.width(), area.width());
        QCOMPARE(second.width(), area.width());
    } else { // side by side, full height
        QCOMPARE(first.height(), area.height());
        QCOMPARE(second.height(), area.height());
    }
}

void TMainFormTest::minimizeAndArrangeAll() {
    Fixture f;
    f.form.show();
    const QList<KindWindow*> windows = {f.AddChild(ChildKind::Browser, QStringLiteral("A")),
                                        f.AddChild(ChildKind::Log, QStringLiteral("B"))};
    f.form.WindowMinimizeAll1->trigger();
    for (KindWindow* window : windows) {
        QVERIFY(window->parentWidget()->isMinimized());
    }
    // One minimized window is moved away, so WindowArrangeAll1 must reposition it and cannot just
    // keep the old places.
    windows[0]->parentWidget()->move(100, 10);
    f.form.WindowArrangeAll1->trigger();
    // Lined up from the bottom left corner, in rows when the area is too narrow.
    const QRect area = f.form.MdiArea->viewport()->rect();
    const QRect first = windows[0]->parentWidget()->geometry();
    const QRect second = windows[1]->parentWidget()->geometry();
    QCOMPARE(first.bottomLeft(), area.bottomLeft());
    QVERIFY(!first.intersects(second));
    QVERIFY(area.contains(second));
    // QRect::topRight is left plus width minus 1, so adding (1, 0) gives the first free column.
    // Side by side the second icon starts right there; when the two widths exceed the area, the
    // second sits one pixel above the first instead.
    if (first.width() + second.width() <= area.width()) {
        QCOMPARE(second.topLeft(), first.topRight() + QPoint(1, 0));
    } else {
        QCOMPARE(second.bottomLeft(), first.topLeft() - QPoint(0, 1));
    }
}

void TMainFormTest::editActionsWorkOnFocusedField() {
    Fixture f;
    f.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    KindWindow* window = f.AddChild(ChildKind::Browser, QStringLiteral("A"));
    auto* field = new QLineEdit(QStringLiteral("KUNDEN"), window);
    field->show();
    // The form is made the active window so setFocus can give the field focus; QTRY_COMPARE waits
    // until it has.
    QApplication::setActiveWindow(&f.form);
    field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), field);

    // Trace on the shared clipboard: cut empties the field and holds "KUNDEN", two pastes give
    // "KUNDENKUNDEN", copying the first three characters holds "KUN", and pasting at the end gives
    // "KUNDENKUNDENKUN".
    field->selectAll();
    f.form.EditCut1->trigger();
    QCOMPARE(field->text(), QString());
    f.form.EditPaste1->trigger();
    f.form.EditPaste1->trigger();
    QCOMPARE(field->text(), QStringLiteral("KUNDENKUNDEN"));
    field->setSelection(0, 3);
    f.form.EditCopy1->trigger();
    field->end(false);
    f.form.EditPaste1->trigger();
    QCOMPARE(field->text(), QStringLiteral("KUNDENKUNDENKUN"));
}

void TMainFormTest::editActionsIgnoreWidgetsWithoutClipboard() {
    Fixture f;
    f.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    QApplication::setActiveWindow(&f.form);
    f.form.DataBaseTree->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), f.form.DataBaseTree);
    // Any warning from here on fails the test. The edit actions must quietly do nothing on a tree
    // widget, which has no cut, copy or paste of its own.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    f.form.EditCut1->trigger();
    f.form.EditCopy1->trigger();
    f.form.EditPaste1->trigger();
    // Focus must not leave the tree either.
    QCOMPARE(QApplication::focusWidget(), f.form.DataBaseTree);
}

void TMainFormTest::absoluteDocumentPathsOnTheCommandLine() {
    // A file manager passes absolute paths; they start with "/" like a switch.
    Fixture f({QStringLiteral("/home/u/Vergleich.skm"), QStringLiteral("-nc"),
               QStringLiteral("relativ.skm"), QStringLiteral("/REGISTER")});
    QStringList opened;
    f.form.OpenCompareDocument = [&opened](const QString& path) { opened.append(path); };
    f.form.show();
    // The absolute path in front is kept as a document, so a leading slash alone does not make a
    // switch.
    QCOMPARE(f.form.CommandLineDocuments, (QStringList{"/home/u/Vergleich.skm", "relativ.skm"}));
    QVERIFY(!f.form.CompareOnOpen);
    QTRY_COMPARE(opened, (QStringList{"/home/u/Vergleich.skm", "relativ.skm"}));
}

void TMainFormTest::compareListEllipsizesAndBringsItsWindowToFront() {
    Fixture f;
    f.form.show();
    const QString title = QStringLiteral("Vergleich SQLite (SQLite); Datenbank:/home/u/daten/"
                                         "alt/Lager.db mit SQLite (SQLite); Datenbank:/home/u/"
                                         "daten/neu/Lager.db");
    KindWindow* compare = f.AddChild(ChildKind::Compare, title);
    f.form.RegisterCompareWindow(compare);
    KindWindow* other = f.AddChild(ChildKind::Browser, QStringLiteral("B"));
    // The browser was added last and is therefore active, so the double-click below must change
    // the active child.
    QCOMPARE(f.form.ActiveMdiChild(), other);

    QTreeWidgetItem* entry = f.form.CompWinListView->topLevelItem(0);
    // The full title stays in the tooltip, while both trees shorten long texts in the middle.
    QCOMPARE(entry->toolTip(0), title);
    QCOMPARE(f.form.CompWinListView->textElideMode(), Qt::ElideMiddle);
    QCOMPARE(f.form.DataBaseTree->textElideMode(), Qt::ElideMiddle);

    QSignalSpy changed(f.form.OutlookBar, &TOutlookBar::PageChanged);
    // Switches to the compare page first, so the entry is visible and has a rectangle to click on.
    QTest::mouseClick(f.form.OutlookBar->OBBtnCompare, Qt::LeftButton);
    QTRY_COMPARE(changed.count(), 1);
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    const QPoint centre = f.form.CompWinListView->visualItemRect(entry).center();
    QWidget* list = f.form.CompWinListView->viewport();
    // A click selects the entry and the double-click at the same spot brings the compare window to
    // the front.
    QTest::mouseClick(list, Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list, Qt::LeftButton, {}, centre);
    QCOMPARE(f.form.ActiveMdiChild(), compare);
}

void TMainFormTest::placementIsKeptBetweenStarts() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The subfolder does not exist yet; the check after the first form closes shows the file was
    // written there anyway.
    const QString file = folder.filePath(QStringLiteral("skemora/Fenster.ini"));
    {
        Fixture first;
        // Set before show. With no file present the form keeps its design size.
        first.form.UsePlacementFile(file); // first start: the design size
        QCOMPARE(first.form.size(), QSize(681, 381));
        first.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&first.form));
        first.form.resize(760, 520);
        first.form.SplitterMain->setSizes({420, 335});
        // QTRY_COMPARE is used because the splitter may apply the sizes only after layout.
        QTRY_COMPARE(first.form.SplitterMain->sizes().value(0), 420);
        // Closing writes the placement. The end of the scope destroys the first form before the
        // second one reads the file.
        QVERIFY(first.form.close());
    }
    QVERIFY(QFileInfo::exists(file));
    Fixture second;
    second.form.UsePlacementFile(file);
    second.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second.form));
    QCOMPARE(second.form.size(), QSize(760, 520));
    // The second form takes both the window size and the first splitter width from the file.
    QTRY_COMPARE(second.form.SplitterMain->sizes().value(0), 420);
}

void TMainFormTest::toolbarVisibilityFollowsAction() {
    Fixture f;
    f.form.show();
    f.form.ActionListUpdate();
    // The check marks are compared only after ActionListUpdate. AnsichtDatei stays checked while
    // only the edit bar is toggled.
    QVERIFY(f.form.AnsichtEdit->isChecked());
    f.form.AnsichtEdit->trigger();
    QVERIFY(!f.form.TBEdit->isVisible());
    f.form.ActionListUpdate();
    QVERIFY(!f.form.AnsichtEdit->isChecked());
    QVERIFY(f.form.AnsichtDatei->isChecked());
    // A second trigger shows TBEdit again and brings the check mark back.
    f.form.AnsichtEdit->trigger();
    f.form.ActionListUpdate();
    QVERIFY(f.form.TBEdit->isVisible());
    QVERIFY(f.form.AnsichtEdit->isChecked());
}

void TMainFormTest::outlookBarChangesPage() {
    Fixture f;
    f.form.show();
    QSignalSpy changed(f.form.OutlookBar, &TOutlookBar::PageChanged);
    QTest::mouseClick(f.form.OutlookBar->OBBtnCompare, Qt::LeftButton);
    QTRY_COMPARE(changed.count(), 1);
    // PageChanged carries the page index, 1 for the compare page.
    QCOMPARE(changed.first().first().toInt(), 1);
    QVERIFY(f.form.CompWinListView->isVisible());
    QVERIFY(!f.form.DataBaseTree->isVisible());
    // The second button now sits right below the first.
    QCOMPARE(f.form.OutlookBar->OBBtnCompare->y(), 20);

    QTest::mouseClick(f.form.OutlookBar->OBBtnDataBases, Qt::LeftButton);
    QTRY_COMPARE(changed.count(), 2);
    QVERIFY(f.form.DataBaseTree->isVisible());
    // Back on the databases page, the compare button sits at the bottom of the bar again, one
    // button height above its lower edge.
    QCOMPARE(f.form.OutlookBar->OBBtnCompare->y(), f.form.OutlookBar->height() - 20);
}

void TMainFormTest::selectingTableNodeShowsItsWindow() {
    Fixture f;
    f.form.show();
    KindWindow* first = f.AddBrowser(QStringLiteral("A"));
    KindWindow* second = f.AddBrowser(QStringLiteral("B"));
    QTreeWidgetItem* node = f.form.DataBaseTree->topLevelItem(0);
    auto* tables = new QTreeWidgetItem(node, {QStringLiteral("Tabellen")});
    auto* table = new QTreeWidgetItem(tables, {QStringLiteral("KUNDEN")});
    // The second browser was added last, so it is active before any selection.
    QCOMPARE(f.form.ActiveMdiChild(), second);

    f.form.DataBaseTree->setCurrentItem(tables); // the group node changes nothing
    QCOMPARE(f.form.ActiveMdiChild(), second);
    QCOMPARE(first->shownNode, nullptr);

    // A table node leads to the window of its top-level connection. That window is activated and
    // is handed the table item through TableTreeChange.
    f.form.DataBaseTree->setCurrentItem(table);
    QCOMPARE(f.form.ActiveMdiChild(), first);
    QCOMPARE(first->shownNode, table);
}

void TMainFormTest::heldArrowKeyShowsDetailsWhenItRests() {
    Fixture f;
    f.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    KindWindow* browser = f.AddBrowser(QStringLiteral("A"));
    QTreeWidgetItem* node = f.form.DataBaseTree->topLevelItem(0);
    auto* tables = new QTreeWidgetItem(node, {QStringLiteral("Tabellen")});
    for (int i = 0; i < 5; ++i)
        new QTreeWidgetItem(tables, {QStringLiteral("T%1").arg(i)});
    node->setExpanded(true);
    tables->setExpanded(true);
    f.form.DataBaseTree->setCurrentItem(tables->child(0));
    QCOMPARE(browser->shownNode, tables->child(0));

    // The key held down: the list moves, the details wait.
    QTreeWidget* tree = f.form.DataBaseTree;
    for (int i = 0; i < 3; ++i) {
        // The last argument marks the press as auto-repeat, as when a key is held down; such
        // presses move the current item without showing its details.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(tree, &press);
    }
    QCOMPARE(tree->currentItem(), tables->child(3));
    QCOMPARE(browser->shownNode, tables->child(0));
    // Released: the table the key rests on is shown.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(tree, &release);
    // The release shows the table the cursor rests on; QTRY_COMPARE waits in case this happens
    // later than the event itself.
    QTRY_COMPARE(browser->shownNode, tables->child(3));

    // A single key press shows at once.
    QTest::keyClick(tree, Qt::Key_Down);
    QCOMPARE(browser->shownNode, tables->child(4));
}

void TMainFormTest::saveButtonOnlySavesWhenEnabled() {
    Fixture f;
    f.form.show();
    QSignalSpy saves(f.form.FileSave1, &QAction::triggered);
    f.form.ActionListUpdate();
    // With no child the save button is disabled, so clicking it does not trigger FileSave1.
    QTest::mouseClick(f.form.SaveButton, Qt::LeftButton);
    QCOMPARE(saves.count(), 0);

    f.AddChild(ChildKind::Browser, QStringLiteral("A"));
    f.form.ActionListUpdate();
    // Once a browser is active the rules enable the button, and a click triggers FileSave1 exactly
    // once.
    f.form.SaveButton->click();
    QCOMPARE(saves.count(), 1);
}

void TMainFormTest::closeActionClosesActiveChild() {
    Fixture f;
    f.form.show();
    // QPointer turns null when its window is deleted; that lets the test tell destroyed from
    // merely hidden.
    QPointer<KindWindow> first = f.AddChild(ChildKind::Browser, QStringLiteral("A"));
    QPointer<KindWindow> second = f.AddChild(ChildKind::Log, QStringLiteral("B"));
    f.form.ActionListUpdate();
    // The log window B was added last, so it is the active child and the one closed.
    f.form.FileClose1->trigger();
    QTRY_VERIFY(second.isNull()); // destroyed, not hidden
    QVERIFY(!first.isNull());
}

void TMainFormTest::windowMenuListsChildren() {
    Fixture f;
    f.form.show();
    f.AddChild(ChildKind::Browser, QStringLiteral("SQLite: a.db"));
    f.AddChild(ChildKind::Compare, QStringLiteral("Vergleich"));
    QMenu* menu = f.form.findChild<QMenu*>(QStringLiteral("Window1"));
    QVERIFY(menu != nullptr);
    // Emitting aboutToShow has the menu rebuilt without opening it on screen.
    emit menu->aboutToShow();

    QStringList texts;
    QList<bool> checked;
    const QList<QAction*> items = menu->actions();
    for (const QAction* item : items) {
        texts.append(item->text());
        checked.append(item->isChecked());
    }
    // Five fixed arrange actions come first, then a separator with empty text. After it the
    // children follow in the order they were added, numbered with an ampersand mnemonic.
    QCOMPARE(texts, (QStringList{"Ü&berlappend", "Hori&zontal anordnen", "&Vertikal anordnen",
                                 "&Alle verkleinern", "Alle an&ordnen", "", "&1 SQLite: a.db",
                                 "&2 Vergleich"}));
    QCOMPARE(checked.mid(6), (QList<bool>{false, true})); // the active window

    // Triggering entry 6, the first child, makes that window active again.
    items.at(6)->trigger();
    QCOMPARE(f.form.ActiveMdiChild()->windowTitle(), QStringLiteral("SQLite: a.db"));
}

void TMainFormTest::statusLineShowsLongHint_data() {
    QTest::addColumn<QString>("action"); // empty: the save button
    QTest::addColumn<QString>("status");
    QTest::newRow("save button") << QString() << "Aktuelle Datei exportieren";
    QTest::newRow("compare") << "ExtraCompare"
                             << "Vergleicht zwei Datenbanken";
    QTest::newRow("cut") << "EditCut1"
                         << "Das markierte Objekt in die Zwischenablage verschieben";
    // The cascade hint has no bar, so its whole text is the status line text, as in the table test
    // of SplitHint.
    QTest::newRow("cascade") << "WindowCascade1"
                             << "Überlappend";
}

void TMainFormTest::statusLineShowsLongHint() {
    QFETCH(QString, action);
    QFETCH(QString, status);
    Fixture f;
    f.form.show();
    QWidget* button = f.form.SaveButton;
    if (!action.isEmpty()) {
        // Looks for the toolbar button that shows the named action; if several bars show it, the
        // last one found is used.
        const QList<QToolBar*> bars = f.form.findChildren<QToolBar*>();
        for (QToolBar* bar : bars) {
            if (QWidget* w = bar->widgetForAction(f.form.action(action))) {
                button = w;
            }
        }
    }
    // The enter event is sent straight to the button instead of moving the real cursor, so the
    // test does not depend on where the mouse is.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(button, &enter); // the mouse moves onto the button
    QCOMPARE(f.form.StatusBar->currentMessage(), status);
}

// QTEST_MAIN creates the QApplication the widgets need and runs every private slot. The moc
// include after it is required because TMainFormTest is declared with Q_OBJECT in this .cpp file.
QTEST_MAIN(TMainFormTest)
#include "tmainform_test.moc"
