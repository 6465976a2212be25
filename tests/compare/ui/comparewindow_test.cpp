/*
 * Drives the whole compare feature through the main form. Two SQLite browsers are opened and
 * ticked, the selection dialog is opened through the ExtraCompare action, and its OK button starts
 * a run. The OK click does not return until the run and any message it raises are over, so checks
 * that must happen during the run are queued beforehand with WhenEventsRun and run from inside
 * that loop. RecordingInteraction captures the program's messages in place of message boxes,
 * except in the last test, which removes it to inspect real boxes. init and cleanup give each test
 * a fresh main form and fresh databases, and every test ends by flushing deferred deletions so
 * closed windows are really gone.
 */
#include "app/tmainform.h"
#include "compare/ui/compareactions.h"
#include "compare/ui/comparegrid.h"
#include "compare/ui/compareprogresspanel.h"
#include "compare/ui/conninfobar.h"
#include "compare/ui/resultmodel.h"
#include "compare/ui/tausschlussdlg.h"
#include "compare/ui/tauswahldlg.h"
#include "compare/ui/tmdicompwin.h"
#include "recordinginteraction.h"
#include "schema/connectiondescription.h"
#include "sqlitetestdatabase.h"
#include "windows/mdilogform.h"
#include "windows/openconnectionwindow.h"
#include "windows/tmdichild.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <memory>

using namespace skm;
using skm::test::RecordingInteraction;
using skm::test::SqliteTestDatabase;

namespace {

// The first side: "kunden" with an "ort" column and an index on it, two tables found only here,
// "tmp_alt" for the exclusion test, and a quoted name containing markup.
const QString kSchema1 = QStringLiteral(R"(
    CREATE TABLE kunden (nr INTEGER, name VARCHAR(50), ort VARCHAR(30));
    CREATE INDEX ix_ort ON kunden (ort);
    CREATE TABLE nur_eins (x INTEGER);
    CREATE TABLE tmp_alt (x INTEGER);
    CREATE TABLE "<b>fett" (x INTEGER);)");
// The second side names the table in capitals, widens "name" to 60, and has "plz" instead of
// "ort". The expected rows show that "kunden" and "KUNDEN" are matched as one table.
const QString kSchema2 = QStringLiteral(R"(
    CREATE TABLE KUNDEN (nr INTEGER, name VARCHAR(60), plz VARCHAR(5));
    CREATE TABLE nur_zwei (y INTEGER);)");

// The message every cancelled run is expected to raise.
const QString kCancelled = QStringLiteral("Vergleich durch Benutzer abgebrochen.");

// Runs `step` as soon as the events start flowing again: inside the local event loop of a
// compare that the next click starts, or inside the next modal dialog.
void WhenEventsRun(std::function<void()> step) {
    // A zero timer fires the next time events are processed. While the following click is blocked
    // in a compare's local loop or a modal dialog's exec, that processing happens inside the
    // blocked call.
    QTimer::singleShot(0, std::move(step));
}

// Uses resultCount, so the placeholder row of an empty result is left out and an empty result
// gives an empty list. Each row's cells are joined with "|".
QStringList RowTexts(const ResultModel& model) {
    QStringList rows;
    for (int row = 0; row < model.resultCount(); ++row) {
        const ResultRow& cells = model.resultRow(row);
        rows << QStringList(cells.cells.begin(), cells.cells.end()).join(u'|');
    }
    return rows;
}

// Closed windows are removed by deferred deletion. Flushing it makes QPointers turn null and
// shrinks the sub-window lists before the checks run.
void DeleteClosedWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

class CompareWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void compareFromTickedConnectionsToGridAndLog();
    void uncheckedParentsAndExclusionsShapeTheCompare();
    void advancedGroupTicksOptInChecks();
    void fewerThanTwoTickedConnectionsStartNothing();
    void cancelDuringTheRunClosesTheWindow();
    void closingTheWindowDuringItsRunCancelsFirst();
    void connectionFailureLeavesAnEmptyWindow();
    void informationBarToggles();
    void columnsFitTheirTextsAfterARun();
    void selectionDialogFitsItsContents();
    void messagesDuringARunComeToTheFront_data();
    void messagesDuringARunComeToTheFront();

private:
    TMDIChild* OpenBrowser(const SqliteTestDatabase& db) {
        return OpenConnectionWindow(*m_mainForm, db.connectionString(), true);
    }
    // Returns nullptr if the action stays disabled after five rule updates. Otherwise it triggers
    // the action and looks up the dialog among the main form's children.
    TAuswahlDlg* OpenSelectionDialog() {
        // The ticks are looked at on every fifth evaluation of the enabling rules.
        for (int i = 0; i < 5 && !m_mainForm->ExtraCompare->isEnabled(); ++i)
            m_mainForm->ActionListUpdate();
        if (!m_mainForm->ExtraCompare->isEnabled())
            return nullptr;
        m_mainForm->ExtraCompare->trigger();
        return m_mainForm->findChild<TAuswahlDlg*>();
    }
    // Picks out the compare windows among all MDI sub-windows, which also hold browsers and log
    // windows.
    QList<TMDICompWin*> CompareWindows() const {
        QList<TMDICompWin*> windows;
        for (QMdiSubWindow* sub : m_mainForm->MdiArea->subWindowList())
            if (auto* window = qobject_cast<TMDICompWin*>(sub->widget()))
                windows << window;
        return windows;
    }
    static QPushButton* Button(QWidget* dialog, const char* name) {
        return dialog->findChild<QPushButton*>(QString::fromLatin1(name));
    }

    std::unique_ptr<TMainForm> m_mainForm;
    // Shared with the main form, which sends its message requests here while it is installed.
    std::shared_ptr<RecordingInteraction> m_interaction;
    std::unique_ptr<SqliteTestDatabase> m_db1;
    std::unique_ptr<SqliteTestDatabase> m_db2;
};

// The interaction is installed before anything can raise a message, and the main form is exposed
// so the dialogs and clicks that follow have real windows.
void CompareWindowTest::init() {
    m_mainForm = std::make_unique<TMainForm>(QStringList{QStringLiteral("skemora")},
                                             QStringLiteral("/usr/bin/skemora"));
    m_interaction = std::make_shared<RecordingInteraction>();
    m_mainForm->SetInteraction(m_interaction);
    InstallCompareActions(*m_mainForm);
    m_mainForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_mainForm.get()));
    m_db1 = std::make_unique<SqliteTestDatabase>(kSchema1);
    m_db2 = std::make_unique<SqliteTestDatabase>(kSchema2);
}

// The main form and its deferred deletions go first and the databases last, so the databases
// outlive every window opened on them.
void CompareWindowTest::cleanup() {
    m_mainForm.reset();
    DeleteClosedWindows();
    m_db1.reset();
    m_db2.reset();
}

void CompareWindowTest::compareFromTickedConnectionsToGridAndLog() {
    TMDIChild* browser1 = OpenBrowser(*m_db1);
    TMDIChild* browser2 = OpenBrowser(*m_db2);
    QVERIFY(browser1 && browser2);
    const QString title1 = browser1->windowTitle();
    const QString title2 = browser2->windowTitle();

    // The dialog stays on top but is not modal, so the main window remains usable while it is
    // open.
    QPointer<TAuswahlDlg> dialog = OpenSelectionDialog();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Auswahl DB für Compare"));
    QVERIFY(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!dialog->isModal());

    bool sawRunningState = false;
    // Runs once the OK click has created the compare window. On compareRunningChanged(true) it
    // records whether the dialog, the main form and both actions all show the running state at
    // that moment.
    WhenEventsRun([&] {
        QVERIFY(dialog->CompareWindow());
        connect(dialog->CompareWindow(), &TMDICompWin::compareRunningChanged, this,
                [&](bool running) {
                    if (!running)
                        return;
                    sawRunningState =
                        dialog->windowTitle() == QStringLiteral("Vergleiche Datenbanken ...") &&
                        !Button(dialog, "OKBtn")->isEnabled() &&
                        dialog->findChild<QWidget*>(QStringLiteral("OptionPanel"))->isHidden() &&
                        dialog->findChild<QLabel*>(QStringLiteral("ComparePanel"))->text() ==
                            QStringLiteral("Vergleiche Datenbanken.\nBitte warten...") &&
                        m_mainForm->CompareRunning() && !m_mainForm->ExtraCompare->isEnabled() &&
                        !m_mainForm->ExtrasLogfile->isEnabled();
                });
    });
    // Returns only after the run has finished.
    QTest::mouseClick(Button(dialog, "OKBtn"), Qt::LeftButton);
    QVERIFY(sawRunningState);
    DeleteClosedWindows();
    QVERIFY(dialog.isNull()); // closed and destroyed after the run
    // A successful run raises no message at all.
    QVERIFY(m_interaction->Requests().isEmpty());
    QVERIFY(!m_mainForm->CompareRunning());

    const QList<TMDICompWin*> windows = CompareWindows();
    QCOMPARE(windows.size(), 1);
    TMDICompWin* window = windows.first();
    const QString caption =
        QStringLiteral("Vergleich ") + title1 + QStringLiteral(" mit ") + title2;
    QCOMPARE(window->windowTitle(), caption);
    QVERIFY(window->parentWidget()->isMaximized());
    QCOMPARE(m_mainForm->CompWinListView->topLevelItemCount(), 1);
    QCOMPARE(m_mainForm->CompWinListView->topLevelItem(0)->text(0), caption);
    QCOMPARE(window->SourceWindow1.data(), browser1);
    QCOMPARE(window->SourceWindow2.data(), browser2);

    // Grid: headers, rows in the order found, names as each side lists them.
    ResultModel& model = *window->Grid()->resultModel();
    // The value columns take the two browser titles as headers.
    QCOMPARE(model.headerData(5, Qt::Horizontal).toString(), title1);
    QCOMPARE(model.headerData(6, Qt::Horizontal).toString(), title2);
    // "name" differs by size, "ort" and "ix_ort" exist only on the first side, and "plz" and
    // "nur_zwei" only on the second.
    const QStringList expectedRows{
        QStringLiteral("Fehler|Tabelle|kunden|Feld|name|Größe: 50|Größe: 60"),
        QStringLiteral("Fehler|Tabelle|kunden|Feld|ort||fehlt"),
        QStringLiteral("Fehler|Tabelle|kunden|Index|ix_ort||fehlt"),
        QStringLiteral("Fehler|Tabelle|nur_eins||||fehlt"),
        QStringLiteral("Fehler|Tabelle|tmp_alt||||fehlt"),
        QStringLiteral("Fehler|Tabelle|<b>fett||||fehlt"),
        QStringLiteral("Fehler|Tabelle|KUNDEN|Feld|plz|fehlt|"),
        QStringLiteral("Fehler|Tabelle|nur_zwei|||fehlt|"),
    };
    QStringList rows = RowTexts(model);
    QStringList sortedRows = rows;
    QStringList sortedExpected = expectedRows;
    sortedRows.sort();
    sortedExpected.sort();
    QCOMPARE(sortedRows, sortedExpected); // the backend's name order is its own
    QCOMPARE(window->ResultCount(), expectedRows.size());
    // Only relative order is fixed: "name" before "ort", and the first side's rows before the
    // second side's rows.
    QVERIFY(rows.indexOf(expectedRows[0]) < rows.indexOf(expectedRows[1]));
    QVERIFY(rows.indexOf(expectedRows[5]) < rows.indexOf(expectedRows[6]));

    // Information bar and progress display after the run.
    const ConnectionDescription description1 = DescribeConnection(m_db1->connectionString());
    QVERIFY(!description1.typeText.isEmpty());
    QCOMPARE(window->ConnInfo()->lblConn1Typ->text(), description1.typeText);
    QCOMPARE(window->ConnInfo()->lblConn1DataSourcelbl->text(), description1.infoCaption);
    QCOMPARE(window->ConnInfo()->lblConn2DataSource->text(),
             DescribeConnection(m_db2->connectionString()).infoText);
    QVERIFY(window->ConnInfo()->isVisible());
    QCOMPARE(window->ConnInfo()->lblConn1DataSource->width(),
             window->ConnInfo()->width() - 237 - 30);
    // After the run the passes bar is hidden but keeps its last value.
    QVERIFY(window->StatusPanel()->bar(CompareSink::Bar::Passes)->isHidden());
    QCOMPARE(window->StatusPanel()->bar(CompareSink::Bar::Passes)->value(), 4);

    // Sorting by a header click on "Bezeichnung": ascending, then descending.
    CompareGrid* grid = window->Grid();
    QHeaderView* header = grid->horizontalHeader();
    auto clickHeader = [&](int column) {
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    };
    // A click on a column other than the sorted one sorts ascending, putting "<b>fett" first and
    // "tmp_alt" last.
    clickHeader(2);
    QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("<b>fett"));
    QCOMPARE(model.index(model.rowCount() - 1, 2).data().toString(), QStringLiteral("tmp_alt"));
    clickHeader(2);
    QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("tmp_alt"));

    // Copying the selected row.
    grid->setFocus();
    grid->selectRow(0);
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("Fehler\tTabelle\ttmp_alt\t\t\t\tfehlt\r\n"));

    // The log: enabled for the active compare window, a snapshot per execution.
    m_mainForm->BringToFront(window);
    m_mainForm->ActionListUpdate();
    QVERIFY(m_mainForm->ExtrasLogfile->isEnabled());
    QStringList lines;
    // The log must hold more than a dozen lines, run from writing the connection data to ending
    // the compare, and never mention a password.
    window->GetLogLines(lines);
    QCOMPARE(window->LogLineCount(), lines.size());
    QVERIFY(lines.size() > 12);
    QVERIFY(lines.first().endsWith(QStringLiteral(" : Verbindungsdaten schreiben")));
    QVERIFY(lines.last().endsWith(QStringLiteral(" : Vergleich beenden")));
    QVERIFY(!lines.join(u'\n').contains(QStringLiteral("Password"), Qt::CaseInsensitive));

    m_mainForm->ExtrasLogfile->trigger();
    // The first trigger made its new log window active, so the compare window is brought back
    // before the second trigger. Each trigger opens its own log window with the same lines.
    m_mainForm->BringToFront(window);
    m_mainForm->ExtrasLogfile->trigger();
    QList<TMDILogForm*> logs;
    for (QMdiSubWindow* sub : m_mainForm->MdiArea->subWindowList())
        if (auto* log = qobject_cast<TMDILogForm*>(sub->widget()))
            logs << log;
    QCOMPARE(logs.size(), 2);
    for (TMDILogForm* log : logs) {
        QCOMPARE(log->windowTitle(), QStringLiteral("Logfile: ") + caption);
        QCOMPARE(log->Lines(), lines);
    }
    QCOMPARE(m_mainForm->ActiveMdiChild(), logs.last());
    QVERIFY(logs.last()->parentWidget()->isMaximized());

    // "&Drucken" on a log window prints nothing and says so.
    m_mainForm->BringToFront(logs.last());
    m_mainForm->ActionListUpdate();
    QVERIFY(m_mainForm->FilePrint1->isEnabled());
    m_mainForm->FilePrint1->trigger();
    QCOMPARE(m_interaction->Requests().size(), 1);
    QCOMPARE(m_interaction->Requests().first().caption, QStringLiteral(" Skemora: Info"));
    QCOMPARE(m_interaction->Requests().first().text,
             QStringLiteral("Zur Zeit ist kein Druck eingebunden."));
    QCOMPARE(m_interaction->Requests().first().icon, MessageIcon::Information);

    // The log windows stay when the compare window closes; its list entry goes.
    window->parentWidget()->close();
    DeleteClosedWindows();
    QCOMPARE(m_mainForm->CompWinListView->topLevelItemCount(), 0);
    QVERIFY(CompareWindows().isEmpty());
    QCOMPARE(m_mainForm->MdiArea->subWindowList().size(), 4); // two browsers, two logs
}

// Checks how parent options disable their children, and that exclusion prefixes reach the compare.
void CompareWindowTest::uncheckedParentsAndExclusionsShapeTheCompare() {
    QVERIFY(OpenBrowser(*m_db1) && OpenBrowser(*m_db2));
    QPointer<TAuswahlDlg> dialog = OpenSelectionDialog();
    QVERIFY(dialog);
    auto* tables = dialog->findChild<QCheckBox*>(QStringLiteral("cbTables"));
    auto* fields = dialog->findChild<QCheckBox*>(QStringLiteral("cbFields"));
    auto* procedures = dialog->findChild<QCheckBox*>(QStringLiteral("cbProcedure"));
    auto* parameter = dialog->findChild<QCheckBox*>(QStringLiteral("cbParameter"));
    auto* sysTable = dialog->findChild<QCheckBox*>(QStringLiteral("cbSysTable"));

    // Unticking procedures disables "parameter" but leaves its tick in place.
    QTest::mouseClick(procedures, Qt::LeftButton);
    QVERIFY(!parameter->isEnabled());
    QVERIFY(parameter->isChecked());
    QTest::mouseClick(tables, Qt::LeftButton);
    QVERIFY(!fields->isEnabled() && !sysTable->isEnabled());
    // Ticking tables again re-enables "fields" with its earlier tick still set.
    QTest::mouseClick(tables, Qt::LeftButton);
    QVERIFY(fields->isEnabled() && fields->isChecked());
    QTest::mouseClick(fields, Qt::LeftButton); // tables without their fields

    // The exclusion dialog: enter one prefix and confirm.
    WhenEventsRun([] {
        auto* exclusion = qobject_cast<TAusschlussDlg*>(QApplication::activeModalWidget());
        QVERIFY(exclusion);
        exclusion->findChild<QLineEdit*>(QStringLiteral("edtEntry"))
            ->setText(QStringLiteral("TMP"));
        QTest::mouseClick(exclusion->findChild<QPushButton*>(QStringLiteral("cmdAdd")),
                          Qt::LeftButton);
        QTest::mouseClick(exclusion->findChild<QPushButton*>(QStringLiteral("OKBtn")),
                          Qt::LeftButton);
    });
    QTest::mouseClick(Button(dialog, "cmdAusschluss"), Qt::LeftButton);
    QCOMPARE(dialog->ExclusionPrefixes(), QStringList{QStringLiteral("TMP")});
    // A second visit starts empty; Cancel keeps the prefixes.
    WhenEventsRun([] {
        auto* exclusion = qobject_cast<TAusschlussDlg*>(QApplication::activeModalWidget());
        QVERIFY(exclusion);
        QCOMPARE(exclusion->Prefixes(), QStringList());
        QTest::keyClick(exclusion, Qt::Key_Escape);
    });
    QTest::mouseClick(Button(dialog, "cmdAusschluss"), Qt::LeftButton);
    QCOMPARE(dialog->ExclusionPrefixes(), QStringList{QStringLiteral("TMP")});

    QTest::mouseClick(Button(dialog, "OKBtn"), Qt::LeftButton);
    DeleteClosedWindows();
    QCOMPARE(CompareWindows().size(), 1);
    const TMDICompWin* window = CompareWindows().first();
    const CompareOptions& options = window->Options;
    // "parameter" was still ticked yet is off in the options, because its parent "procedures" was
    // unticked.
    QVERIFY(options.CheckTables && !options.CheckFields && options.CheckIndizes);
    QVERIFY(!options.CheckSysTables && !options.CheckProcedures && !options.CheckParam);
    QCOMPARE(options.ExclusionPrefixes, QStringList{QStringLiteral("TMP")});
    const QStringList rows = RowTexts(*window->Grid()->resultModel());
    // The prefix "TMP" removed "tmp_alt", so prefixes match regardless of case. With fields off,
    // no field rows appear, but index rows remain.
    QVERIFY(!rows.join(u'\n').contains(QStringLiteral("tmp_alt")));
    QVERIFY(rows.filter(QStringLiteral("|Feld|")).isEmpty());
    QVERIFY(rows.contains(QStringLiteral("Fehler|Tabelle|kunden|Index|ix_ort||fehlt")));
}

// Nine advanced options start unticked and enabled. Some depend on a parent option and are
// disabled with it.
void CompareWindowTest::advancedGroupTicksOptInChecks() {
    QVERIFY(OpenBrowser(*m_db1) && OpenBrowser(*m_db2));
    QPointer<TAuswahlDlg> dialog = OpenSelectionDialog();
    QVERIFY(dialog);
    auto* group = dialog->findChild<QGroupBox*>(QStringLiteral("gbErweitert"));
    QVERIFY(group);
    QCOMPARE(group->title(), QStringLiteral("Erweitert"));
    const auto box = [&](const char* name) {
        return dialog->findChild<QCheckBox*>(QString::fromLatin1(name));
    };
    const QList<QCheckBox*> boxes = group->findChildren<QCheckBox*>();
    QCOMPARE(boxes.size(), 9);
    for (const QCheckBox* each : boxes)
        QVERIFY2(!each->isChecked() && each->isEnabled(), qPrintable(each->objectName()));
    // The group sits under the other options.
    QVERIFY(group->mapTo(dialog, QPoint(0, 0)).y() >
            box("cbSysTable")->mapTo(dialog, QPoint(0, box("cbSysTable")->height())).y());

    QTest::mouseClick(box("cbForeignKeys"), Qt::LeftButton);
    QTest::mouseClick(box("cbSequences"), Qt::LeftButton);
    QTest::mouseClick(box("cbDefinitions"), Qt::LeftButton);
    QTest::mouseClick(box("cbTables"), Qt::LeftButton);
    // Foreign keys depend on tables and keep their tick while disabled; sequences and definitions
    // do not depend on tables.
    QVERIFY(!box("cbForeignKeys")->isEnabled() && box("cbForeignKeys")->isChecked());
    QVERIFY(box("cbSequences")->isEnabled() && box("cbDefinitions")->isEnabled());
    QTest::mouseClick(box("cbTables"), Qt::LeftButton);
    QVERIFY(box("cbForeignKeys")->isEnabled());
    QTest::mouseClick(box("cbProcedure"), Qt::LeftButton); // definitions need procedures
    QVERIFY(!box("cbDefinitions")->isEnabled());

    QTest::mouseClick(Button(dialog, "OKBtn"), Qt::LeftButton);
    DeleteClosedWindows();
    QCOMPARE(CompareWindows().size(), 1);
    const CompareOptions& options = CompareWindows().first()->Options;
    // Definitions were ticked but stay off in the options because their parent, procedures, was
    // unticked. Nullable and kinds were never ticked.
    QVERIFY(options.CheckForeignKeys && options.CheckSequences);
    QVERIFY(!options.CheckDefinitions && !options.CheckNullable && !options.CheckKinds);
}

void CompareWindowTest::fewerThanTwoTickedConnectionsStartNothing() {
    QVERIFY(OpenBrowser(*m_db1) && OpenBrowser(*m_db2));
    QPointer<TAuswahlDlg> dialog = OpenSelectionDialog();
    QVERIFY(dialog);
    // The dialog does not block the main window: a tick can go away meanwhile.
    m_mainForm->DataBaseTree->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    QTest::mouseClick(Button(dialog, "OKBtn"), Qt::LeftButton);

    // The run never starts: the dialog stays open with OK enabled and its title unchanged.
    QCOMPARE(m_interaction->MessageTexts(),
             QStringList{QStringLiteral("Bitte genau zwei Verbindungen markieren.")});
    QCOMPARE(m_interaction->Requests().first().caption, QStringLiteral("Skemora: Info"));
    QVERIFY(CompareWindows().isEmpty());
    QVERIFY(dialog && dialog->isVisible());
    QVERIFY(Button(dialog, "OKBtn")->isEnabled());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Auswahl DB für Compare"));

    // "&Abbrechen" (here by Esc) before a run closes the dialog without a compare.
    QTest::keyClick(dialog, Qt::Key_Escape);
    DeleteClosedWindows();
    QVERIFY(dialog.isNull());
    QVERIFY(CompareWindows().isEmpty());
}

void CompareWindowTest::cancelDuringTheRunClosesTheWindow() {
    QVERIFY(OpenBrowser(*m_db1) && OpenBrowser(*m_db2));
    QPointer<TAuswahlDlg> dialog = OpenSelectionDialog();
    QVERIFY(dialog);
    QString panelText;
    QPointer<TMDICompWin> window;
    // The click on Cancel happens during the run; the panel text is read straight after it.
    WhenEventsRun([&] {
        window = dialog->CompareWindow();
        QTest::mouseClick(Button(dialog, "CancelBtn"), Qt::LeftButton);
        panelText = dialog->findChild<QLabel*>(QStringLiteral("ComparePanel"))->text();
    });
    QTest::mouseClick(Button(dialog, "OKBtn"), Qt::LeftButton);
    DeleteClosedWindows();

    // A cancelled run reports an error, deletes its compare window and list entry, clears the
    // running state and closes the dialog.
    QCOMPARE(panelText, QStringLiteral("Vergleich wird abgebrochen.\nBitte warten"));
    QCOMPARE(m_interaction->MessageTexts(), QStringList{kCancelled});
    QCOMPARE(m_interaction->Requests().first().caption, QStringLiteral("Fehler: Skemora"));
    QCOMPARE(m_interaction->Requests().first().icon, MessageIcon::Error);
    QVERIFY(window.isNull());
    QVERIFY(CompareWindows().isEmpty());
    QCOMPARE(m_mainForm->CompWinListView->topLevelItemCount(), 0);
    QVERIFY(!m_mainForm->CompareRunning());
    QVERIFY(dialog.isNull());
}

void CompareWindowTest::closingTheWindowDuringItsRunCancelsFirst() {
    QVERIFY(OpenBrowser(*m_db1) && OpenBrowser(*m_db2));
    QPointer<TAuswahlDlg> dialog = OpenSelectionDialog();
    QVERIFY(dialog);
    QPointer<TMDICompWin> window;
    bool stayedOpen = false;
    // Closes the compare window during its run. stayedOpen records whether the window still exists
    // and is visible straight after the close.
    WhenEventsRun([&] {
        window = dialog->CompareWindow();
        QVERIFY(window && window->IsRunning());
        window->parentWidget()->close();
        stayedOpen = !window.isNull() && window->isVisible();
    });
    QTest::mouseClick(Button(dialog, "OKBtn"), Qt::LeftButton);
    DeleteClosedWindows();

    QVERIFY(stayedOpen); // the close waited for the run
    // The close cancels the run and raises the same message, and only then does the window go
    // away.
    QCOMPARE(m_interaction->MessageTexts(), QStringList{kCancelled});
    QVERIFY(window.isNull());
    QCOMPARE(m_mainForm->CompWinListView->topLevelItemCount(), 0);
    QVERIFY(!m_mainForm->CompareRunning());
}

void CompareWindowTest::connectionFailureLeavesAnEmptyWindow() {
    TMDIChild* browser1 = OpenBrowser(*m_db1);
    TMDIChild* browser2 = OpenBrowser(*m_db2);
    QVERIFY(browser1 && browser2);
    const QString title2 = browser2->windowTitle();
    // Deleting the second database file makes the connection fail when the compare starts.
    QVERIFY(QFile::remove(m_db2->path())); // DB 2 is gone by the time of the compare

    QPointer<TAuswahlDlg> dialog = OpenSelectionDialog();
    QVERIFY(dialog);
    QTest::mouseClick(Button(dialog, "OKBtn"), Qt::LeftButton);
    DeleteClosedWindows();

    QCOMPARE(m_interaction->Requests().size(), 1);
    QCOMPARE(m_interaction->Requests().first().caption, QStringLiteral("Fehler: Skemora"));
    QVERIFY(!m_interaction->Requests().first().text.isEmpty());
    QVERIFY(dialog.isNull());
    QCOMPARE(CompareWindows().size(), 1);
    TMDICompWin* window = CompareWindows().first();
    QVERIFY(window->windowTitle().startsWith(QStringLiteral("Vergleich ")));
    QVERIFY(window->windowTitle().endsWith(QStringLiteral(" mit ") + title2));
    QCOMPARE(window->Grid()->resultModel()->headerData(6, Qt::Horizontal).toString(), title2);
    // The failed run leaves a titled window with only the placeholder row, no results and no log
    // lines. Without log lines, the log action stays disabled.
    QCOMPARE(window->Grid()->resultModel()->rowCount(), 1); // the one empty row
    QCOMPARE(window->ResultCount(), 0);
    QCOMPARE(window->LogLineCount(), 0);
    QCOMPARE(m_mainForm->CompWinListView->topLevelItemCount(), 1);
    m_mainForm->BringToFront(window);
    m_mainForm->ActionListUpdate();
    QVERIFY(!m_mainForm->ExtrasLogfile->isEnabled());
    QVERIFY(!m_mainForm->CompareRunning());
}

void CompareWindowTest::informationBarToggles() {
    // A compare window created directly without a run, used to test its information bar on its
    // own.
    TMDICompWin window(m_mainForm.get());
    window.resize(800, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("Untergeordnetes MDI"));
    QCOMPARE(window.LogLineCount(), 0);
    QVERIFY(window.StatusPanel()->bar(CompareSink::Bar::Objects)->isHidden());
    QVERIFY(window.ConnInfo()->isVisible());

    QTest::mouseClick(window.ConnInfo()->findChild<QToolButton*>(QStringLiteral("ConnInfoClose")),
                      Qt::LeftButton);
    QVERIFY(window.ConnInfo()->isHidden());
    // A left click on the tool window shows the bar and a right click hides it.
    QTest::mouseClick(window.DummyToolWindow(), Qt::LeftButton);
    QVERIFY(window.ConnInfo()->isVisible());
    QTest::mouseClick(window.DummyToolWindow(), Qt::RightButton);
    QVERIFY(window.ConnInfo()->isHidden());
}

void CompareWindowTest::columnsFitTheirTextsAfterARun() {
    // Long names and long values, as a real schema has them.
    SqliteTestDatabase left(
        QStringLiteral("CREATE TABLE bestellpositionen_mit_rabattstaffel_und_lieferadresse "
                       "(artikelbezeichnung_in_landessprache VARCHAR(250), menge INTEGER);"));
    SqliteTestDatabase right(QStringLiteral(
        "CREATE TABLE bestellpositionen_mit_rabattstaffel_und_lieferadresse "
        "(artikelbezeichnung_in_landessprache VARCHAR(4000), menge NUMERIC(18,4));"));
    QVERIFY(OpenBrowser(left) && OpenBrowser(right));
    // A small main form makes the columns compete for width.
    m_mainForm->resize(780, 560);
    QPointer<TAuswahlDlg> dialog = OpenSelectionDialog();
    QVERIFY(dialog);
    QTest::mouseClick(Button(dialog, "OKBtn"), Qt::LeftButton);
    DeleteClosedWindows();
    QCOMPARE(CompareWindows().size(), 1);
    CompareGrid* grid = CompareWindows().first()->Grid();
    const ResultModel& model = *grid->resultModel();
    QVERIFY(model.resultCount() >= 2);

    // Every value cell shows its whole text; the value columns can be reached.
    for (int row = 0; row < model.resultCount(); ++row) {
        for (int column : {5, 6}) {
            const QRect cell = grid->visualRect(model.index(row, column));
            QVERIFY2(grid->cutOffText(cell.center()).isEmpty(),
                     qPrintable(model.index(row, column).data().toString()));
        }
    }
    const QHeaderView* header = grid->horizontalHeader();
    const int total = header->length();
    const int viewport = grid->viewport()->width();
    // Retried because the scroll range updates after layout. Either the whole header fits, or the
    // scroll range covers the overflow; the numbers are printed on failure.
    QTRY_VERIFY2(total <= viewport || grid->horizontalScrollBar()->maximum() >= total - viewport,
                 qPrintable(QStringLiteral("%1 %2 %3")
                                .arg(total)
                                .arg(viewport)
                                .arg(grid->horizontalScrollBar()->maximum())));
    QVERIFY(grid->columnWidth(5) >= 60 && grid->columnWidth(6) >= 60);
    // A connection title in a header is shortened in the middle; its tooltip shows it whole.
    QCOMPARE(model.headerData(6, Qt::Horizontal, Qt::ToolTipRole).toString(),
             model.headerData(6, Qt::Horizontal).toString());
    QVERIFY(model.headerData(6, Qt::Horizontal).toString().endsWith(QStringLiteral(".db")));

    // The other columns keep at least their header and at most a share of the grid.
    for (int column = 0; column < 5; ++column) {
        QVERIFY(grid->columnWidth(column) >= header->sectionSizeHint(column));
        QVERIFY(grid->columnWidth(column) <=
                std::max(header->sectionSizeHint(column), viewport * 30 / 100));
    }

    // A cell cut off by a narrow column shows its whole text as a tooltip.
    grid->setColumnWidth(2, 40);
    const QModelIndex name = model.index(0, 2);
    const QPoint inCell = grid->visualRect(name).center();
    QCOMPARE(grid->cutOffText(inCell), name.data().toString());
    QHelpEvent help(QEvent::ToolTip, inCell, grid->viewport()->mapToGlobal(inCell));
    QApplication::sendEvent(grid->viewport(), &help);
    QTRY_COMPARE(QToolTip::text(), name.data().toString());
    grid->setColumnWidth(2, 1000);
    QCOMPARE(grid->cutOffText(grid->visualRect(name).center()), QString());
}

void CompareWindowTest::selectionDialogFitsItsContents() {
    QVERIFY(OpenBrowser(*m_db1) && OpenBrowser(*m_db2));
    QPointer<TAuswahlDlg> dialog = OpenSelectionDialog();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    auto* sysTable = dialog->findChild<QCheckBox*>(QStringLiteral("cbSysTable"));
    QPushButton* ausschluss = Button(dialog, "cmdAusschluss");
    // The check box's text ends before the button starts, on the same line.
    QVERIFY(sysTable->x() + sysTable->sizeHint().width() < ausschluss->x());
    QVERIFY(sysTable->geometry().intersects(ausschluss->geometry()) == false);
    const QRect inside = dialog->rect();
    // Every visible child must lie entirely inside the dialog; separate windows and hidden widgets
    // are skipped.
    for (const QWidget* child : dialog->findChildren<QWidget*>()) {
        if (child->isWindow() || child->isHidden())
            continue;
        const QRect shown(child->mapTo(dialog, QPoint(0, 0)), child->size());
        QVERIFY2(inside.contains(shown), qPrintable(child->objectName()));
    }
    QVERIFY(
        !Button(dialog, "OKBtn")->geometry().intersects(Button(dialog, "CancelBtn")->geometry()));
    // Wide enough for the longer caption beside the title bar's buttons.
    QVERIFY(dialog->width() >
            QFontMetrics(QApplication::font())
                    .horizontalAdvance(QStringLiteral("Vergleiche Datenbanken ...")) +
                100);
    dialog->close();
}

// What a real message box looked like at the moment it was open.
struct SeenMessage {
    QString text;
    // Read while the box is open, to show that the run was still underway.
    QString dialogCaption; // the selection dialog's caption meanwhile
    bool staysOnTop = false;
    bool active = false;
    // Whether the application's focus widget lies inside the box.
    bool focusInside = false;
};

// Each row names a situation that the test sets up before OK. An empty text skips the text check.
void CompareWindowTest::messagesDuringARunComeToTheFront_data() {
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("text");
    QTest::newRow("tick gone") << "untick"
                               << "Bitte genau zwei Verbindungen markieren.";
    QTest::newRow("cancel") << "cancel" << kCancelled;
    QTest::newRow("connection fails") << "remove" << QString();
}

void CompareWindowTest::messagesDuringARunComeToTheFront() {
    QFETCH(QString, situation);
    QFETCH(QString, text);
    // With no interaction installed, the program shows real message boxes.
    m_mainForm->SetInteraction(nullptr); // the program's own message boxes
    QVERIFY(OpenBrowser(*m_db1) && OpenBrowser(*m_db2));
    QPointer<TAuswahlDlg> dialog = OpenSelectionDialog();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    if (situation == QStringLiteral("untick"))
        m_mainForm->DataBaseTree->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    if (situation == QStringLiteral("remove"))
        QVERIFY(QFile::remove(m_db2->path()));

    QList<SeenMessage> seen;
    // Polls every millisecond until a modal message box appears. In the cancel row it first clicks
    // Cancel once the run is going and not yet cancelled. Once a box is there, it waits up to two
    // seconds for the box to become active, records what was seen and presses OK.
    std::function<void()> answer = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            if (situation == QStringLiteral("cancel") && dialog && dialog->CompareWindow() &&
                dialog->CompareWindow()->IsRunning() && !dialog->CompareWindow()->CancelRequested())
                QTest::mouseClick(Button(dialog, "CancelBtn"), Qt::LeftButton);
            QTimer::singleShot(1, answer);
            return;
        }
        QVERIFY(QTest::qWaitFor([box] { return box->isActiveWindow(); }, 2000));
        SeenMessage message;
        message.text = box->text();
        message.dialogCaption = dialog ? dialog->windowTitle() : QString();
        message.staysOnTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        message.active = QApplication::activeWindow() == box;
        message.focusInside = QApplication::focusWidget() != nullptr &&
                              box->isAncestorOf(QApplication::focusWidget());
        seen << message;
        box->button(QMessageBox::Ok)->click();
    };
    WhenEventsRun(answer);
    QTest::mouseClick(Button(dialog, "OKBtn"), Qt::LeftButton);
    DeleteClosedWindows();

    // Exactly one box must appear, while the dialog still shows its running caption. The box must
    // stay on top, be active and hold the focus.
    QCOMPARE(seen.size(), 1);
    if (!text.isEmpty())
        QCOMPARE(seen.first().text, text);
    QCOMPARE(seen.first().dialogCaption, QStringLiteral("Vergleiche Datenbanken ..."));
    QVERIFY(seen.first().staysOnTop);
    QVERIFY(seen.first().active);
    QVERIFY(seen.first().focusInside);
    // The dialog can still exist here, as in the unticked row, where no run started and it stays
    // open.
    if (dialog)
        dialog->close();
}

QTEST_MAIN(CompareWindowTest)
#include "comparewindow_test.moc"
