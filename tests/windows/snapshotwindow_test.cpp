// "Snapshot speichern..." of the browser window, and compares of a snapshot with a database in
// the program, on real SQLite files.
#include "app/tmainform.h"
#include "compare/ui/comparegrid.h"
#include "compare/ui/resultmodel.h"
#include "compare/ui/tmdicompwin.h"
#include "recordinginteraction.h"
#include "schema/catalogsnapshot.h"
#include "schema/connection.h"
#include "schema/snapshotfile.h"
#include "schema/sqlitebackend.h"
#include "schema/ui/tconnpropertiesform.h"
#include "sqlitetestdatabase.h"
#include "windows/openconnectionwindow.h"
#include "windows/tmdichild.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <memory>

using namespace skm;

namespace {

// Release schema for the compares. Against kProduction it differs in the width of name, the extra
// column fax, the uniqueness of ix_name, one table found only on each side, and the view.
const QString kRelease =
    QStringLiteral("CREATE TABLE kunden (nr INTEGER PRIMARY KEY, name VARCHAR(50), fax TEXT);"
                   "CREATE UNIQUE INDEX ix_name ON kunden(name);"
                   "CREATE TABLE lieferungen (id INTEGER);"
                   "CREATE VIEW v_kunden AS SELECT name FROM kunden;");
const QString kProduction =
    QStringLiteral("CREATE TABLE kunden (nr INTEGER PRIMARY KEY, name VARCHAR(80));"
                   "CREATE INDEX ix_name ON kunden(name);"
                   "CREATE TABLE zahlungen (id INTEGER);");

// Joins each result row's cells with "|" and sorts the lines, so two compares can be checked for
// equality whatever their row order.
QStringList SortedRows(const ResultModel& model) {
    QStringList rows;
    for (int row = 0; row < model.resultCount(); ++row) {
        const ResultRow& cells = model.resultRow(row);
        rows << QStringList(cells.cells.begin(), cells.cells.end()).join(u'|');
    }
    rows.sort();
    return rows;
}

// Keeps the snapshot's own table order, so the expected lists in the tests fix that order as well.
QStringList TableNames(const CatalogueSnapshot& snapshot) {
    QStringList names;
    for (const SnapshotTable& table : snapshot.tables)
        names.append(table.name);
    return names;
}

} // namespace

// init gives each test a new main form, interaction recorder and temporary folder, and cleanup
// tears them down.
class SnapshotWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_mainForm = std::make_unique<TMainForm>(QStringList{QStringLiteral("skemora")},
                                                 QStringLiteral("/usr/bin/skemora"));
        // The recorder is shared with the main form. File names queued here answer the form's file
        // dialogs, and the messages it shows can be read back afterwards.
        m_interaction = std::make_shared<test::RecordingInteraction>();
        m_mainForm->SetInteraction(m_interaction);
        InstallConnectionActions(*m_mainForm);
        m_mainForm->show();
        m_dir = std::make_unique<QTemporaryDir>();
    }
    void cleanup() {
        // The main form and its windows are destroyed before the temporary folder that holds their
        // files.
        m_mainForm.reset();
        m_dir.reset();
    }

    void saveSnapshotWritesTheCatalogueWithProgress() {
        test::SqliteTestDatabase db(kRelease);
        TMDIChild* browser = OpenConnectionWindow(*m_mainForm, db.connectionString(), true);
        QVERIFY(browser);
        QCOMPARE(browser->contextMenuPolicy(), Qt::ActionsContextMenu);
        QVERIFY(browser->actions().contains(browser->SnapshotSpeichern));
        QCOMPARE(browser->SnapshotSpeichern->text(), QStringLiteral("Snapshot speichern..."));

        const QString path = m_dir->filePath(QStringLiteral("release.skmsnap"));
        m_interaction->QueueFileName(path);
        bool sawProgress = false;
        // The zero-delay timer fires only when events are processed during the save. sawProgress
        // is therefore true only if the dialog named SnapshotProgress is visible while the
        // catalogue is being read.
        QTimer::singleShot(0, [&] {
            auto* progress =
                browser->findChild<QProgressDialog*>(QStringLiteral("SnapshotProgress"));
            sawProgress = progress != nullptr && progress->isVisible();
        });
        browser->SnapshotSpeichern->trigger();
        QVERIFY(sawProgress);
        // After the save the progress dialog is gone as a child, not merely hidden.
        QVERIFY(browser->findChild<QProgressDialog*>() == nullptr);

        // Exactly one request was made: the save dialog, with "skmsnap" as its default suffix.
        QCOMPARE(m_interaction->Requests().size(), 1);
        const test::RecordedRequest& request = m_interaction->Requests().first();
        QCOMPARE(request.kind, test::RecordedRequest::Kind::SaveFile);
        QCOMPARE(request.fileRequest.defaultSuffix, QStringLiteral("skmsnap"));
        const CatalogueSnapshot snapshot = ReadSnapshotFile(path);
        // The catalogue table sqlite_schema and the view are listed among the tables.
        QCOMPARE(TableNames(snapshot),
                 (QStringList{QStringLiteral("kunden"), QStringLiteral("lieferungen"),
                              QStringLiteral("sqlite_schema"), QStringLiteral("v_kunden")}));
        QCOMPARE(snapshot.title, browser->Caption());
        // The snapshot is read on a connection of its own: the one the browser keeps open
        // between its reads read no whole catalogue.
        QVERIFY(browser->DatabaseConnection().isOpen());
        // The browser's kept connection must be SQLite. The fact that it loaded no catalogue shows
        // the snapshot was read on another connection.
        const auto* kept =
            dynamic_cast<const SqliteBackend*>(&browser->DatabaseConnection().backend());
        QVERIFY(kept);
        QVERIFY(!kept->catalogueLoaded());
    }

    void fileMenuOffersItWhileABrowserIsActive() {
        // With no window open, the menu action is disabled.
        m_mainForm->ActionListUpdate();
        QVERIFY(!m_mainForm->FileSaveSnapshot->isEnabled());
        test::SqliteTestDatabase db(kRelease);
        TMDIChild* browser = OpenConnectionWindow(*m_mainForm, db.connectionString(), true);
        QVERIFY(browser);
        m_mainForm->ActionListUpdate();
        QVERIFY(m_mainForm->FileSaveSnapshot->isEnabled());
        QCOMPARE(m_mainForm->FileSaveSnapshot->text(), QStringLiteral("Snapshot speichern..."));

        const QString path = m_dir->filePath(QStringLiteral("menu.skmsnap"));
        m_interaction->QueueFileName(path);
        // The queued path answers the file dialog, so the snapshot is written.
        m_mainForm->FileSaveSnapshot->trigger();
        QVERIFY(QFile::exists(path));
        // A cancelled file dialog writes nothing.
        m_mainForm->FileSaveSnapshot->trigger();
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 1);

        browser->parentWidget()->close();
        // Closing only schedules the deletion. Delivering the deferred deletes removes the window,
        // so the next update finds no active browser.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        m_mainForm->ActionListUpdate();
        QVERIFY(!m_mainForm->FileSaveSnapshot->isEnabled());
    }

    void aFailedSnapshotIsShownAndLeavesNoFile() {
        test::SqliteTestDatabase db(kRelease);
        TMDIChild* browser = OpenConnectionWindow(*m_mainForm, db.connectionString(), true);
        QVERIFY(browser);
        // The subfolder "fehlt" does not exist, so writing there fails.
        const QString path = m_dir->filePath(QStringLiteral("fehlt/x.skmsnap"));
        m_interaction->QueueFileName(path);
        browser->SaveSnapshot();
        QVERIFY(!QFile::exists(path));
        const QStringList messages = m_interaction->MessageTexts();
        QCOMPARE(messages.size(), 1);
        // The one message shown names the path that could not be written.
        QVERIFY2(messages.first().contains(path), qPrintable(messages.first()));
    }

    void connectionDialogBuildsASnapshotString() {
        TConnPropertiesForm form(*m_interaction);
        // A "Provider=Snapshot" string selects the snapshot provider and fills the file field.
        // Building the string gives it back unchanged.
        form.SetConnectionString(QStringLiteral("Provider=Snapshot;Data Source=/srv/a.skmsnap"));
        QCOMPARE(form.comboProvider->currentText(), QStringLiteral("Snapshot (Snapshot-Datei)"));
        QCOMPARE(form.edtSnapshotFile->text(), QStringLiteral("/srv/a.skmsnap"));
        QCOMPARE(form.BuiltConnectionString(),
                 QStringLiteral("Provider=Snapshot;Data Source=/srv/a.skmsnap"));

        // From a SQLite string to a snapshot file chosen with "Durchsuchen...".
        form.SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=/srv/a.db"));
        // The combo's index equals the ConnectionKind value, and the stacked page follows the
        // combo.
        form.comboProvider->setCurrentIndex(int(ConnectionKind::Snapshot));
        QCOMPARE(form.pcProvider->currentIndex(), int(ConnectionKind::Snapshot));
        m_interaction->QueueFileName(QStringLiteral("/srv/release.skmsnap"));
        form.cmdSnapshotBrowse->click();
        // Browsing asks for a file under this caption, and the queued name becomes the data
        // source.
        QCOMPARE(m_interaction->Requests().last().fileRequest.caption,
                 QStringLiteral("Snapshot-Datei auswählen"));
        QCOMPARE(form.BuiltConnectionString(),
                 QStringLiteral("Provider=Snapshot;Data Source=/srv/release.skmsnap"));
    }

    void compareOfASnapshotWithADatabase() {
        test::SqliteTestDatabase release(kRelease);
        test::SqliteTestDatabase production(kProduction);
        const QString path = m_dir->filePath(QStringLiteral("release.skmsnap"));
        {
            // Written in its own scope, so the capturing connection is closed before the windows
            // open the same database.
            Connection connection(release.connectionString());
            WriteSnapshotFile(path, CaptureSnapshot(connection, QStringLiteral("Release")));
        }
        const QString snapshotString = QStringLiteral("Provider=Snapshot;Data Source=") + path;
        // A snapshot string opens a window like any database. Its caption reads "Snapshot; Datei:"
        // followed by the path.
        TMDIChild* snapshot = OpenConnectionWindow(*m_mainForm, snapshotString, true);
        TMDIChild* live = OpenConnectionWindow(*m_mainForm, release.connectionString(), true);
        TMDIChild* drifted = OpenConnectionWindow(*m_mainForm, production.connectionString(), true);
        QVERIFY(snapshot && live && drifted);
        QCOMPARE(snapshot->Caption(), QStringLiteral("Snapshot; Datei:") + path);
        QCOMPARE(snapshot->lblConn1Typ->text(), QStringLiteral("Snapshot"));

        // The snapshot and the live release database must report the same differences against
        // production, and none against each other.
        const QStringList fromSnapshot = RunCompare(snapshot, drifted);
        const QStringList fromDatabase = RunCompare(live, drifted);
        QVERIFY(fromDatabase.size() >= 5);
        QCOMPARE(fromSnapshot, fromDatabase);
        QCOMPARE(RunCompare(snapshot, live), QStringList());
        // No dialog was requested during the compares.
        QVERIFY(m_interaction->Requests().isEmpty());

        // A file that went bad after the window was opened fails the compare's connection.
        QFile damaged(path);
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Overwrites the file with a JSON start that never closes. The window keeps only the path,
        // so the next compare reads the file again.
        damaged.write("{\"format\": \"skemora-snapshot\"");
        damaged.close();
        // The result is an empty list, not "closed": the compare window stays open and one message
        // names the path and the word "abgeschnitten".
        QCOMPARE(RunCompare(snapshot, drifted), QStringList());
        const QStringList messages = m_interaction->MessageTexts();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(path) &&
                     messages.first().contains(QStringLiteral("abgeschnitten")),
                 qPrintable(messages.first()));
    }

private:
    // Opens a maximized compare window over the two sources, runs the compare and returns the
    // grid's sorted rows.
    QStringList RunCompare(TMDIChild* db1, TMDIChild* db2) {
        auto* window = new TMDICompWin(m_mainForm.get());
        window->SourceWindow1 = db1;
        window->SourceWindow2 = db2;
        m_mainForm->AddMdiChild(window)->showMaximized();
        // The guard becomes null if the window is deleted during the run. Returning "closed" in
        // that case keeps it apart from an empty result.
        QPointer<TMDICompWin> guard = window;
        window->RunCompare();
        if (!guard)
            return {QStringLiteral("closed")};
        return SortedRows(*window->Grid()->resultModel());
    }

    std::unique_ptr<TMainForm> m_mainForm;
    std::shared_ptr<test::RecordingInteraction> m_interaction;
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_MAIN(SnapshotWindowTest)
#include "snapshotwindow_test.moc"
