/*
 * Qt tests of the browser window on SQLite files, each run with a fresh main window that has the
 * connection actions installed. OpenConnectionWindow is the entry point almost throughout: it adds
 * an MDI subwindow, a node in the database tree and the connection information bar. Selecting a
 * table node then fills the window's EntryTree with fields and indexes. Further tests cover failed
 * opens, data link files, elided titles, keyboard walking, the kept connection with its idle
 * close, the information bar, the new connection command and the about box. Messages go to
 * CaptionRecordingInteraction, which also notes the subwindow captions at each message.
 */
#include "app/tmainform.h"
#include "recordinginteraction.h"
#include "schema/descriptiontexts.h"
#include "schema/sqlitebackend.h"
#include "sqlitetestdatabase.h"
#include "windows/openconnectionwindow.h"
#include "windows/taboutbox.h"
#include "windows/tmdichild.h"
#include "windowtesthelpers.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <memory>

using namespace skm;
using test::Child;
using test::ChildTexts;
using test::OnNextModal;
using test::TopLevelTexts;

namespace {

// The text shown when a connection cannot be opened; \r splits it into two lines.
const QString kOpenFailure =
    QStringLiteral("Fehlerhafte Auswahl.\rDas aktive Fenster wird geschlossen.");

// kunden has a two-column primary key, for which SQLite makes an automatic index, plus a named
// unique index; leer has no index, and the view v_kunden is listed among the tables.
const QString kSchema =
    QStringLiteral("CREATE TABLE kunden (nr INTEGER, filiale INTEGER, name VARCHAR(50), notiz TEXT,"
                   " PRIMARY KEY (nr, filiale));"
                   "CREATE UNIQUE INDEX ix_name ON kunden(name);"
                   "CREATE TABLE leer (x INTEGER);"
                   "CREATE VIEW v_kunden AS SELECT name FROM kunden;");

// Records, with every message, the captions of the MDI windows open at that moment.
class CaptionRecordingInteraction final : public UserInteraction {
public:
    // The area must outlive this object, since ShowMessage reads its subwindow list at every call.
    explicit CaptionRecordingInteraction(QMdiArea* area) : m_area(area) {}

    // Captions are taken before the message is passed on, so they list the windows present while
    // it is up, including a window that is about to be closed. The answer comes from the inner
    // recorder.
    MessageAnswer ShowMessage(const QString& caption, const QString& text, MessageIcon icon,
                              MessageButtons buttons) override {
        for (QMdiSubWindow* sub : m_area->subWindowList())
            captions.append(sub->windowTitle());
        return recorder.ShowMessage(caption, text, icon, buttons);
    }
    // File dialogs are only passed on; they record no captions.
    QString OpenFileName(const FileDialogRequest& request) override {
        return recorder.OpenFileName(request);
    }
    QString SaveFileName(const FileDialogRequest& request) override {
        return recorder.SaveFileName(request);
    }

    // Public, so tests read the recorded requests and the captions directly.
    test::RecordingInteraction recorder;
    QStringList captions;

private:
    QMdiArea* m_area;
};

} // namespace

class TMDIChildTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_mainForm = std::make_unique<TMainForm>(QStringList{QStringLiteral("skemora")},
                                                 QStringLiteral("/usr/bin/skemora"));
        // Needs the main window's MdiArea, so it is created after the main window.
        m_interaction = std::make_shared<CaptionRecordingInteraction>(m_mainForm->MdiArea);
        m_mainForm->SetInteraction(m_interaction);
        InstallConnectionActions(*m_mainForm);
        m_mainForm->show();
    }
    void cleanup() { m_mainForm.reset(); }

    void sqliteWindowFillsNodeAndInformationBar() {
        test::SqliteTestDatabase db(kSchema);
        // A message set beforehand lets the test see the loading text replace it and then the old
        // text come back.
        m_mainForm->StatusBar->showMessage(QStringLiteral("vorher"));
        // The spy records each status change: the loading text first, then the restored "vorher".
        QSignalSpy status(m_mainForm->StatusBar, &QStatusBar::messageChanged);
        TMDIChild* window = OpenConnectionWindow(*m_mainForm, db.connectionString(), true);
        QVERIFY(window);
        // The loading message stands while the catalogue is read; the previous text comes back.
        QCOMPARE(status.size(), 2);
        QCOMPARE(status.at(0).at(0).toString(), QStringLiteral("Lade Datenbankinformationen ..."));
        QCOMPARE(m_mainForm->StatusBar->currentMessage(), QStringLiteral("vorher"));
        const QString title = QStringLiteral("SQLite (SQLite); Datenbank:") + db.path();
        QCOMPARE(window->Caption(), title);
        QCOMPARE(window->ConnectionString(), db.connectionString());
        QCOMPARE(m_mainForm->BrowserWindows(), QList<QWidget*>{window});
        QCOMPARE(m_mainForm->MdiArea->subWindowList().size(), 1);
        // The first window opens maximised.
        QVERIFY(m_mainForm->MdiArea->subWindowList().at(0)->isMaximized());

        QCOMPARE(m_mainForm->DataBaseTree->topLevelItemCount(), 1);
        QTreeWidgetItem* node = m_mainForm->DataBaseTree->topLevelItem(0);
        QCOMPARE(node->text(0), title);
        // The true passed to OpenConnectionWindow shows as a checked node.
        QCOMPARE(node->checkState(0), Qt::Checked);
        // The node maps back to its window, not just to a caption.
        QCOMPARE(TMainForm::WindowOfItem(node), window);
        QCOMPARE(ChildTexts(node),
                 (QStringList{QStringLiteral("Tabellen"), QStringLiteral("Proceduren")}));
        // Sorted because only the set of names is checked, not the order the catalogue returns.
        QStringList tables = ChildTexts(node->child(0));
        tables.sort();
        // System tables are listed too.
        QCOMPARE(tables,
                 (QStringList{QStringLiteral("kunden"), QStringLiteral("leer"),
                              QStringLiteral("sqlite_schema"), QStringLiteral("v_kunden")}));
        // SQLite has no stored procedures, so that branch stays empty.
        QCOMPARE(node->child(1)->childCount(), 0);

        QVERIFY(window->ConnInfo->isVisible());
        QCOMPARE(window->ConnInfo->windowTitle(), QStringLiteral("Verbindungsinormationen"));
        QCOMPARE(window->lblConn1Typ->text(), QStringLiteral("SQLite (SQLite)"));
        QCOMPARE(window->lblConn1DataSourcelbl->text(), QStringLiteral("Datenbank:"));
        QCOMPARE(window->lblConn1DataSource->text(), db.path());
        // The label spans the bar's width minus its x offset and a 30-pixel margin, e.g. a
        // 400-pixel bar with the label at x 100 gives 270.
        QCOMPARE(window->lblConn1DataSource->width(),
                 window->ConnInfo->width() - window->lblConn1DataSource->x() - 30);
        // No object is selected yet, so the detail tree is empty.
        QVERIFY(window->EntryTree->topLevelItemCount() == 0);
        // The connection that listed the tables stays open for the first selection.
        QVERIFY(window->DatabaseConnection().isOpen());
        QVERIFY(m_interaction->recorder.Requests().isEmpty());
    }

    void uncheckedNodeAndTwoWindowsWithEqualTitles() {
        test::SqliteTestDatabase db(kSchema);
        TMDIChild* first = OpenConnectionWindow(*m_mainForm, db.connectionString(), true);
        // Opened with false, so its node is unchecked.
        TMDIChild* second = OpenConnectionWindow(*m_mainForm, db.connectionString(), false);
        QVERIFY(first && second && first != second);
        QCOMPARE(first->Caption(), second->Caption());
        QCOMPARE(m_mainForm->DataBaseTree->topLevelItemCount(), 2);
        QCOMPARE(m_mainForm->DataBaseTree->topLevelItem(1)->checkState(0), Qt::Unchecked);
        QCOMPARE(TMainForm::WindowOfItem(m_mainForm->DataBaseTree->topLevelItem(1)), second);

        // Closing the second removes its own node, not the first of the equal captions.
        m_mainForm->MdiArea->subWindowList().at(1)->close();
        // Both captions are equal, so only a lookup by window removes the right node.
        QCOMPARE(m_mainForm->DataBaseTree->topLevelItemCount(), 1);
        QCOMPARE(TMainForm::WindowOfItem(m_mainForm->DataBaseTree->topLevelItem(0)), first);
        QCOMPARE(m_mainForm->BrowserWindows(), QList<QWidget*>{first});
    }

    void tableSelectionShowsFieldsAndIndexes() {
        test::SqliteTestDatabase db(kSchema);
        TMDIChild* window = OpenConnectionWindow(*m_mainForm, db.connectionString(), true);
        QVERIFY(window);
        // Child 0 of the connection node is the table branch.
        QTreeWidgetItem* tables = m_mainForm->DataBaseTree->topLevelItem(0)->child(0);
        m_mainForm->DataBaseTree->setCurrentItem(Child(tables, QStringLiteral("kunden")));

        QTreeWidget* tree = window->EntryTree;
        QCOMPARE(TopLevelTexts(tree),
                 (QStringList{QStringLiteral("Felder"), QStringLiteral("Indizes")}));
        QTreeWidgetItem* fields = tree->topLevelItem(0);
        QCOMPARE(ChildTexts(fields),
                 (QStringList{QStringLiteral("nr"), QStringLiteral("filiale"),
                              QStringLiteral("name"), QStringLiteral("notiz")}));
        QCOMPARE(ChildTexts(Child(fields, QStringLiteral("name"))),
                 (QStringList{QStringLiteral("Anzeigename: name"),
                              QStringLiteral("Typ: ") + FieldTypeText(TFieldType::ftString),
                              QStringLiteral("Größe: 50")}));
        QCOMPARE(ChildTexts(Child(fields, QStringLiteral("nr"))),
                 (QStringList{QStringLiteral("Anzeigename: nr"),
                              QStringLiteral("Typ: ") + FieldTypeText(TFieldType::ftInteger)}));
        // TEXT has no declared size, so notiz, like nr, has only a display name and a type.
        QCOMPARE(Child(fields, QStringLiteral("notiz"))->childCount(), 2);

        QTreeWidgetItem* indexes = tree->topLevelItem(1);
        QTreeWidgetItem* primary = nullptr;
        QTreeWidgetItem* byName = Child(indexes, QStringLiteral("ix_name"));
        // The automatic index's name is only known by its prefix, so it is found by scanning.
        for (int i = 0; i < indexes->childCount(); ++i)
            if (indexes->child(i)->text(0).startsWith(QStringLiteral("sqlite_autoindex_kunden")))
                primary = indexes->child(i);
        QVERIFY(primary && byName);
        // An index lists its display name, its fields joined by ";", an empty source and the
        // options branch at index 3.
        QCOMPARE(ChildTexts(primary),
                 (QStringList{QStringLiteral("Aneigename: ") + primary->text(0),
                              QStringLiteral("Felder: nr;filiale"), QStringLiteral("Quelle: "),
                              QStringLiteral("Optionen")}));
        QCOMPARE(ChildTexts(primary->child(3)),
                 (QStringList{QStringLiteral("0.) Primärindex"),
                              QStringLiteral("1.) eindeutige Werte")}));
        // The named index is unique but not primary, so it has one option.
        QCOMPARE(ChildTexts(byName->child(3)), QStringList{QStringLiteral("0.) eindeutige Werte")});

        // A table without indexes shows only its fields.
        m_mainForm->DataBaseTree->setCurrentItem(Child(tables, QStringLiteral("leer")));
        QCOMPARE(TopLevelTexts(tree), QStringList{QStringLiteral("Felder")});

        // Selecting a branch or the connection node leaves the details as they are.
        m_mainForm->DataBaseTree->setCurrentItem(tables);
        m_mainForm->DataBaseTree->setCurrentItem(m_mainForm->DataBaseTree->topLevelItem(0));
        QCOMPARE(TopLevelTexts(tree), QStringList{QStringLiteral("Felder")});
        QVERIFY(m_interaction->recorder.Requests().isEmpty());
    }

    void vanishedTableIsReportedOnce() {
        test::SqliteTestDatabase db(kSchema);
        TMDIChild* window = OpenConnectionWindow(*m_mainForm, db.connectionString(), true);
        QVERIFY(window);
        QTreeWidgetItem* tables = m_mainForm->DataBaseTree->topLevelItem(0)->child(0);
        // Added to the tree by hand, so the file has no such table and the read fails.
        auto* ghost = new QTreeWidgetItem(tables, {QStringLiteral("gibt_es_nicht")});
        m_mainForm->DataBaseTree->setCurrentItem(ghost);
        // The failure raises exactly one error message.
        QCOMPARE(m_interaction->recorder.Requests().size(), 1);
        QCOMPARE(m_interaction->recorder.Requests().at(0).caption, ErrorCaption);
        // A failed read closes the connection; the next selection opens it again.
        QVERIFY(!window->DatabaseConnection().isOpen());
        m_mainForm->DataBaseTree->setCurrentItem(Child(tables, QStringLiteral("kunden")));
        QCOMPARE(TopLevelTexts(window->EntryTree),
                 (QStringList{QStringLiteral("Felder"), QStringLiteral("Indizes")}));
        // The successful reselection adds no message, so the count stays at one.
        QCOMPARE(m_interaction->recorder.Requests().size(), 1);
    }

    void connectionThatCannotBeOpenedLeavesNothing() {
        test::SqliteTestDatabase good(kSchema);
        TMDIChild* kept = OpenConnectionWindow(*m_mainForm, good.connectionString(), true);
        QVERIFY(kept);
        QVERIFY(kept->parentWidget()->isMaximized());
        // This file does not exist; opening it must not create it, as checked below.
        const QString missing = good.path() + QStringLiteral(".fehlt");
        const QString text = QStringLiteral("Provider=SQLite;Data Source=") + missing +
                             QStringLiteral(";Password=geheim");
        QCOMPARE(OpenConnectionWindow(*m_mainForm, text, true), nullptr);
        // Deferred deletes run first, so the counts below see what the failed open really left.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        const QList<test::RecordedRequest>& requests = m_interaction->recorder.Requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.at(0).text, kOpenFailure);
        QCOMPARE(requests.at(0).caption, ErrorCaption);
        QCOMPARE(requests.at(0).icon, MessageIcon::Error);
        QCOMPARE(m_mainForm->MdiArea->subWindowList().size(), 1);
        QCOMPARE(m_mainForm->BrowserWindows().size(), 1);
        QCOMPARE(m_mainForm->DataBaseTree->topLevelItemCount(), 1);
        QVERIFY(!QFileInfo::exists(missing));
        // The window that was in front is again, still maximised and filling the area.
        auto* keptSub = qobject_cast<QMdiSubWindow*>(kept->parentWidget());
        QCOMPARE(m_mainForm->MdiArea->currentSubWindow(), keptSub);
        QVERIFY(keptSub->isMaximized());
        // The maximised subwindow fills the viewport's height and at least its width.
        QCOMPARE(keptSub->height(), m_mainForm->MdiArea->viewport()->height());
        QVERIFY(keptSub->width() >= m_mainForm->MdiArea->viewport()->width());
        // While the message was shown, the failed window's caption held no password.
        QVERIFY(!m_interaction->captions.isEmpty());
        for (const QString& caption : m_interaction->captions)
            QVERIFY2(!caption.contains(QStringLiteral("geheim")), qPrintable(caption));
    }

    void dataLinkFileOpensTheStringItHolds() {
        test::SqliteTestDatabase db(kSchema);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        // Points the XDG data directory at the temporary folder, under which the Data Links folder
        // is made.
        qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
        const QString folder = home.path() + QStringLiteral("/skemora/Data Links");
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/lager.udl"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Writes the UTF-16 little-endian byte order mark; the loop below writes each character
        // low byte first to match it.
        file.write(QByteArray("\xFF\xFE", 2));
        // The [oledb] header and a comment line come before the connection string, each line ended
        // by \r\n.
        const QString text = QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB "
                                            "initstring\r\n") +
                             db.connectionString() + QStringLiteral("\r\n");
        QByteArray wide;
        for (QChar c : text) {
            wide.append(char(c.unicode() & 0xFF));
            wide.append(char(c.unicode() >> 8));
        }
        file.write(wide);
        file.close();

        // The reference names the file; the window keeps it as its connection string but builds
        // its title from what the file holds.
        const QString reference = QStringLiteral("FILE NAME=") + file.fileName();
        TMDIChild* window = OpenConnectionWindow(*m_mainForm, reference, true);
        QVERIFY(window);
        // The title comes from the string the file holds, not from the bare reference.
        QCOMPARE(window->Caption(), QStringLiteral("SQLite (SQLite); Datenbank:") + db.path());
        QCOMPARE(window->lblConn1DataSource->text(), db.path());
        QCOMPARE(window->ConnectionString(), reference);
        QTreeWidgetItem* tables = m_mainForm->DataBaseTree->topLevelItem(0)->child(0);
        QVERIFY(Child(tables, QStringLiteral("kunden")));
        QVERIFY(m_interaction->recorder.Requests().isEmpty());
    }

    void titlesKeepTheirCaseAndEllipsizeInTheMiddle() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // A deep path makes the title far longer than the narrow tree below.
        const QString deep = folder.path() + QStringLiteral("/Ein/Sehr/Langer/Ordnerpfad/Mit/"
                                                            "Vielen/Ebenen/Darunter");
        QVERIFY(QDir().mkpath(deep));
        test::SqliteTestDatabase made(kSchema);
        // The mixed-case file name shows that the title keeps the path's case.
        const QString path = deep + QStringLiteral("/Shop.DB");
        QVERIFY(QFile::copy(made.path(), path));
        TMDIChild* window = OpenConnectionWindow(
            *m_mainForm, QStringLiteral("Provider=SQLite;Data Source=") + path, true);
        QVERIFY(window);
        const QString title = QStringLiteral("SQLite (SQLite); Datenbank:") + path;
        QCOMPARE(window->Caption(), title);
        QTreeWidgetItem* node = m_mainForm->DataBaseTree->topLevelItem(0);
        QCOMPARE(node->text(0), title);
        QCOMPARE(node->toolTip(0), title);
        QCOMPARE(m_mainForm->DataBaseTree->textElideMode(), Qt::ElideMiddle);

        // What the narrow tree draws keeps the start and the file name.
        m_mainForm->DataBaseTree->resize(240, 200);
        const QRect rect = m_mainForm->DataBaseTree->visualItemRect(node);
        // Computes the text the tree draws for the item's width with the same elide mode and font,
        // since the drawn string cannot be read from the widget.
        const QString shown = m_mainForm->DataBaseTree->fontMetrics().elidedText(
            title, Qt::ElideMiddle, rect.width());
        QVERIFY2(shown.startsWith(QStringLiteral("SQLite")), qPrintable(shown));
        QVERIFY2(shown.endsWith(QStringLiteral("Shop.DB")), qPrintable(shown));
        QVERIFY(shown.size() < title.size());
    }

    void arrowKeysWalkThroughTheTables() {
        QString sql;
        // Creates 300 tables t000 to t299, each with a column wert<nnn> of size i+1; e.g. i = 4
        // gives t004 with wert004 of size 5.
        for (int i = 0; i < 300; ++i)
            sql += QStringLiteral("CREATE TABLE t%1 (id INTEGER PRIMARY KEY, wert%1 VARCHAR(%2));")
                       .arg(i, 3, 10, QLatin1Char('0'))
                       .arg(i + 1);
        test::SqliteTestDatabase db(sql);
        TMDIChild* window = OpenConnectionWindow(*m_mainForm, db.connectionString(), true);
        QVERIFY(window);
        QTreeWidget* tree = m_mainForm->DataBaseTree;
        QTreeWidgetItem* tables = tree->topLevelItem(0)->child(0);
        // Expanded, so the Down key moves from table to table.
        tables->setExpanded(true);
        tree->setCurrentItem(Child(tables, QStringLiteral("t000")));
        tree->setFocus();
        for (int i = 1; i < 5; ++i) {
            // Each key press selects the next table and its details follow at once, e.g. t001
            // shows wert001 with size 2.
            QTest::keyClick(tree, Qt::Key_Down);
            const QString name = QStringLiteral("t%1").arg(i, 3, 10, QLatin1Char('0'));
            QCOMPARE(tree->currentItem()->text(0), name);
            QTreeWidgetItem* fields = window->EntryTree->topLevelItem(0);
            QCOMPARE(ChildTexts(fields),
                     (QStringList{QStringLiteral("id"), QStringLiteral("wert") + name.mid(1)}));
            QCOMPARE(ChildTexts(fields->child(1)).last(), QStringLiteral("Größe: %1").arg(i + 1));
        }
        QVERIFY(m_interaction->recorder.Requests().isEmpty());
    }

    // Each selection reads the one table on the connection the window keeps open: no second
    // opening (which makes SQLite parse the whole schema again) and no read of every table's
    // columns and indexes. After a pause, and with the window, the connection closes.
    void oneTableOpenedInALargeFileWithoutACatalogueRead() {
        // 2000 tables with an index each, created inside one transaction.
        QString sql = QStringLiteral("BEGIN;");
        for (int i = 0; i < 2000; ++i)
            sql += QStringLiteral("CREATE TABLE t%1 (id INTEGER PRIMARY KEY, wert%1 VARCHAR(%2));"
                                  "CREATE INDEX ix%1 ON t%1(wert%1);")
                       .arg(i, 4, 10, QLatin1Char('0'))
                       .arg(i + 1);
        test::SqliteTestDatabase db(sql + QStringLiteral("COMMIT;"));
        // QPointer, because closing the window at the end may delete it, and the last check must
        // see whether it still exists.
        QPointer<TMDIChild> window = OpenConnectionWindow(*m_mainForm, db.connectionString(), true);
        QVERIFY(window);
        Connection& connection = window->DatabaseConnection();
        QVERIFY(connection.isOpen());
        // The backend's address is kept, so that the same address after all selections shows the
        // connection was never opened anew.
        const SchemaBackend* opened = &connection.backend();
        QTreeWidgetItem* tables = m_mainForm->DataBaseTree->topLevelItem(0)->child(0);
        const auto select = [&](int i) {
            const QString name = QStringLiteral("t%1").arg(i, 4, 10, QLatin1Char('0'));
            m_mainForm->DataBaseTree->setCurrentItem(Child(tables, name));
            QCOMPARE(TopLevelTexts(window->EntryTree),
                     (QStringList{QStringLiteral("Felder"), QStringLiteral("Indizes")}));
            QCOMPARE(ChildTexts(window->EntryTree->topLevelItem(0)),
                     (QStringList{QStringLiteral("id"), QStringLiteral("wert") + name.mid(1)}));
            QCOMPARE(ChildTexts(window->EntryTree->topLevelItem(1)),
                     QStringList{QStringLiteral("ix") + name.mid(1)});
        };
        // Includes a repeat of t1000, so a table already read is read again.
        for (int i : {1000, 1001, 7, 1999, 1000})
            select(i);
        // Selected again, a table is read again: what another program changed meanwhile shows.
        db.run(QStringLiteral("ALTER TABLE t1000 ADD COLUMN neu INTEGER"));
        // Selecting the branch first makes t1000 a new selection rather than the current one.
        m_mainForm->DataBaseTree->setCurrentItem(tables);
        m_mainForm->DataBaseTree->setCurrentItem(Child(tables, QStringLiteral("t1000")));
        QCOMPARE(
            ChildTexts(window->EntryTree->topLevelItem(0)),
            (QStringList{QStringLiteral("id"), QStringLiteral("wert1000"), QStringLiteral("neu")}));
        QVERIFY(connection.isOpen());
        QCOMPARE(&connection.backend(), opened);
        const auto* sqlite = dynamic_cast<const SqliteBackend*>(opened);
        QVERIFY(sqlite);
        // catalogueLoaded false shows that no selection read every table's columns and indexes.
        QVERIFY(!sqlite->catalogueLoaded());
        QVERIFY(m_interaction->recorder.Requests().isEmpty());

        // A 50 ms interval lets the idle close happen within the test.
        window->SetIdleCloseInterval(std::chrono::milliseconds(50));
        select(3);
        QVERIFY(connection.isOpen());
        // QTRY_VERIFY keeps the event loop running until the idle timer has closed the connection
        // or its timeout runs out.
        QTRY_VERIFY(!connection.isOpen());
        // The next selection opens the connection again.
        select(4);
        QVERIFY(connection.isOpen());
        // The default interval is restored before the window is closed.
        window->SetIdleCloseInterval(TMDIChild::kIdleCloseInterval);
        m_mainForm->MdiArea->subWindowList().at(0)->close();
        // Either the window has been deleted or its connection is closed.
        QVERIFY(!window || !window->DatabaseConnection().isOpen());
    }

    void informationBarHidesAndComesBack() {
        test::SqliteTestDatabase db(kSchema);
        TMDIChild* window = OpenConnectionWindow(*m_mainForm, db.connectionString(), true);
        QVERIFY(window);
        QVERIFY(window->ConnInfo->isVisible());
        window->ConnInfo->close();
        QVERIFY(!window->ConnInfo->isVisible());
        // A right click on DummyToolWin brings the bar back, a left click hides it again.
        QTest::mouseClick(window->DummyToolWin, Qt::RightButton);
        QVERIFY(window->ConnInfo->isVisible());
        QTest::mouseClick(window->DummyToolWin, Qt::LeftButton);
        QVERIFY(!window->ConnInfo->isVisible());
    }

    void newConnectionCommandOpensATickedWindow() {
        test::SqliteTestDatabase db(kSchema);
        QString caption;
        // The handler is set before the trigger because the dialog is modal; it fills the
        // connection string and clicks OK.
        OnNextModal([&](QDialog* dialog) {
            caption = dialog->windowTitle();
            dialog->findChild<QLineEdit*>(QStringLiteral("ConnectionString"))
                ->setText(db.connectionString());
            dialog->findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
        });
        m_mainForm->FileOpen1->trigger();
        QCOMPARE(caption, QStringLiteral("neue Verbindung erstellen: SKM"));
        QCOMPARE(m_mainForm->BrowserWindows().size(), 1);
        // A window opened by the command gets a checked node.
        QCOMPARE(m_mainForm->DataBaseTree->topLevelItem(0)->checkState(0), Qt::Checked);

        // Cancel, and OK on the unchanged empty string, open nothing.
        OnNextModal([](QDialog* dialog) {
            dialog->findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
        });
        m_mainForm->FileOpen1->trigger();
        OnNextModal([](QDialog* dialog) {
            dialog->findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
        });
        // OK on the unchanged empty string opens no window either.
        m_mainForm->FileOpen1->trigger();
        QCOMPARE(m_mainForm->BrowserWindows().size(), 1);
        QVERIFY(m_interaction->recorder.Requests().isEmpty());
    }

    void aboutBoxShowsTheVersionRecord() {
        QStringList texts;
        OnNextModal([&texts](QDialog* dialog) {
            // qobject_cast gives null if another dialog came up, which fails the check.
            auto* box = qobject_cast<TAboutBox*>(dialog);
            QVERIFY(box);
            texts = QStringList{box->windowTitle(), box->lblProductName->text(),
                                box->lblProductVersion->text(), box->lblVersion->text()};
            QCOMPARE(box->ProgramIcon->size(), QSize(64, 64));
            QVERIFY(!box->ProgramIcon->pixmap().isNull());
            // Clicking OK closes the modal box, so trigger returns and the texts are compared.
            box->OKButton->click();
        });
        m_mainForm->HelpAbout1->trigger();
        QCOMPARE(texts, (QStringList{QStringLiteral("Info"), QStringLiteral("Skemora"),
                                     QStringLiteral("Datenbankvergleich"),
                                     QStringLiteral("Version: 1.12 (Release: 126)")}));
    }

private:
    // Created in init and destroyed in cleanup, one per test.
    std::unique_ptr<TMainForm> m_mainForm;
    // Shared with the main window; tests read its recorder and captions.
    std::shared_ptr<CaptionRecordingInteraction> m_interaction;
};

QTEST_MAIN(TMDIChildTest)
#include "tmdichild_test.moc"
