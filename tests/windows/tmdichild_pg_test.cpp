/*
 * Qt tests of the browser window against a PostgreSQL test cluster: the tree of tables, indexes
 * and a function's parameters, a session the server ended, a read that waits on a stopped server
 * process, a refused port and the properties dialog's connection test. init builds a fresh main
 * window with a recording interaction before each test, and cleanup destroys it afterwards, so
 * each test starts with an empty tree and MDI area. The stopped-server test uses StoppedBackend to
 * freeze the window's own server process with SIGSTOP. It uses LookWhileReading to inspect the
 * window from a zero-delay timer that fires while the selection still waits.
 */
#include "app/tmainform.h"
#include "pgsessions.h"
#include "pgtestcluster.h"
#include "recordinginteraction.h"
#include "schema/descriptiontexts.h"
#include "schema/ui/tconnpropertiesform.h"
#include "windows/openconnectionwindow.h"
#include "windows/tmdichild.h"
#include "windowtesthelpers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QtTest>
#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace skm;
using test::Child;
using test::ChildTexts;
using test::TopLevelTexts;

namespace {

// Holds a table with a primary key, an empty table and an SQL function with two parameters; only
// the function's signature is listed, its body is never run.
const QString kSchema = QStringLiteral(
    "CREATE TABLE kunden (nr integer PRIMARY KEY, name varchar(50), umsatz numeric(12,2));"
    "CREATE TABLE leer (x integer);"
    "CREATE FUNCTION zins(betrag integer, satz varchar) RETURNS numeric LANGUAGE sql"
    "  AS 'SELECT 1::numeric';");

// A local port that was free a moment ago: nothing listens there.
quint16 UnusedLocalPort() {
    // Binding to port 0 on loopback lets the kernel choose a free port, which getsockname reads
    // back; after close nothing listens there, so a connection to it is refused. The address is
    // zero-initialised, so if the socket or bind fails the port read back stays 0, which the
    // caller checks.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(socket);
    // sin_port is in network byte order, so ntohs turns it into the host value.
    return ntohs(address.sin_port);
}

// The server process of the browser window's session, stopped (SIGSTOP) for the lifetime of this
// object: it neither answers nor takes a cancel.
class StoppedBackend {
public:
    // Finds the server process through an admin session by the application name 'skemora' and the
    // database name. otherThan excludes one pid, so after the window has reconnected the old
    // process is not picked again.
    StoppedBackend(const QString& database, const QString& otherThan = QString()) {
        test::AdminSession admin(database);
        QString sql = QStringLiteral("SELECT pid FROM pg_stat_activity WHERE application_name = "
                                     "'skemora' AND datname = '%1'")
                          .arg(database);
        if (!otherThan.isEmpty())
            sql += QStringLiteral(" AND pid <> ") + otherThan;
        m_pid = admin.run(sql.toUtf8().constData());
        // If no pid comes back, no signal is sent and m_stopped stays false, so the destructor
        // sends nothing.
        m_stopped = !m_pid.isEmpty() && ::kill(m_pid.toInt(), SIGSTOP) == 0;
    }
    // Sends SIGCONT when the object leaves its scope; without it the process would stay frozen and
    // hold its session.
    ~StoppedBackend() {
        if (m_stopped)
            ::kill(m_pid.toInt(), SIGCONT);
    }
    // Copying is deleted so that exactly one object sends SIGCONT for a stopped process.
    StoppedBackend(const StoppedBackend&) = delete;
    StoppedBackend& operator=(const StoppedBackend&) = delete;
    bool stopped() const { return m_stopped; }
    const QString& pid() const { return m_pid; }

private:
    QString m_pid;
    bool m_stopped = false;
};

// What the window looked like while a selection's read waited for a stopped server.
struct SeenWhileReading {
    // Set by the timer, so a true value shows that the event loop ran while the read waited.
    bool timerRan = false;
    bool reading = false;
    QString status;
    bool busyCursor = false;
};

// Looks at the window from the event loop while the selection below waits, then does `act`.
void LookWhileReading(TMainForm& mainForm, TMDIChild* window, SeenWhileReading& seen,
                      std::function<void()> act) {
    // A zero-delay singleShot posts the lambda to the event loop; it runs only if the selection
    // made right after keeps processing events while its read waits. mainForm and seen are
    // captured by reference and must outlive that selection; act is copied. With window as
    // context, the timer is dropped if the window is destroyed first.
    QTimer::singleShot(0, window, [&mainForm, window, &seen, act] {
        seen.timerRan = true;
        seen.reading = window->IsReading();
        seen.status = mainForm.StatusBar->currentMessage();
        seen.busyCursor = window->cursor().shape() == Qt::BusyCursor;
        // The stopped server never answers, so act, another selection or a close, is what ends the
        // wait.
        act();
    });
}

} // namespace

// The browser window on a database of the test cluster.
class TMDIChildPgTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test: a new main window whose recording interaction replaces message boxes,
    // so tests can assert that none was shown.
    void init() {
        m_mainForm = std::make_unique<TMainForm>(QStringList{QStringLiteral("skemora")},
                                                 QStringLiteral("/usr/bin/skemora"));
        m_interaction = std::make_shared<test::RecordingInteraction>();
        m_mainForm->SetInteraction(m_interaction);
        m_mainForm->show();
    }
    // Destroys the main window after each test, so the next one builds its own from scratch.
    void cleanup() { m_mainForm.reset(); }

    void showsTablesProceduresAndParameters() {
        test::PgTestDatabase db(kSchema);
        const test::PgClusterInfo cluster = test::ReadPgCluster();
        TMDIChild* window = OpenConnectionWindow(*m_mainForm, db.connectionString(), true);
        QVERIFY(window);
        // Caption and label name the cluster's host and port, e.g. host localhost and port 5432
        // give "localhost:5432".
        const QString server = cluster.host + u':' + QString::number(cluster.port);
        QCOMPARE(window->Caption(),
                 QStringLiteral("PostgreSQL (PostgreSQL); Datenbankinfo:Server: ") + server +
                     QStringLiteral("-Datenbank: ") + db.name());
        QCOMPARE(window->lblConn1DataSourcelbl->text(), QStringLiteral("Datenbankinfo:"));
        // The label puts server and database on two lines, while the caption joins them with "-".
        QCOMPARE(window->lblConn1DataSource->text(),
                 QStringLiteral("Server: ") + server + QStringLiteral("\nDatenbank: ") + db.name());

        // The connection's node has the table branch at child 0 and the procedure branch at child
        // 1.
        QTreeWidgetItem* node = m_mainForm->DataBaseTree->topLevelItem(0);
        QCOMPARE(ChildTexts(node),
                 (QStringList{QStringLiteral("Tabellen"), QStringLiteral("Proceduren")}));
        QVERIFY(Child(node->child(0), QStringLiteral("kunden")));
        QVERIFY(Child(node->child(0), QStringLiteral("leer")));
        QVERIFY(ChildTexts(node->child(1)).contains(QStringLiteral("zins")));

        m_mainForm->DataBaseTree->setCurrentItem(Child(node->child(0), QStringLiteral("kunden")));
        QTreeWidget* tree = window->EntryTree;
        QCOMPARE(TopLevelTexts(tree),
                 (QStringList{QStringLiteral("Felder"), QStringLiteral("Indizes")}));
        QCOMPARE(ChildTexts(Child(tree->topLevelItem(0), QStringLiteral("name"))),
                 (QStringList{QStringLiteral("Anzeigename: name"),
                              QStringLiteral("Typ: ") + FieldTypeText(TFieldType::ftString),
                              QStringLiteral("Größe: 50")}));
        // An integer column has no size line, so only the display name and the type are listed.
        QCOMPARE(ChildTexts(Child(tree->topLevelItem(0), QStringLiteral("nr"))).size(), 2);
        // The primary key's index is the first under Indizes; its name is read from the tree, not
        // assumed.
        QTreeWidgetItem* primary = tree->topLevelItem(1)->child(0);
        QCOMPARE(primary->child(0)->text(0), QStringLiteral("Aneigename: ") + primary->text(0));
        QCOMPARE(primary->child(1)->text(0), QStringLiteral("Felder: nr"));
        QCOMPARE(ChildTexts(Child(primary, QStringLiteral("Optionen"))),
                 (QStringList{QStringLiteral("0.) Primärindex"),
                              QStringLiteral("1.) eindeutige Werte")}));

        m_mainForm->DataBaseTree->setCurrentItem(Child(node->child(1), QStringLiteral("zins")));
        QCOMPARE(TopLevelTexts(tree), QStringList{QStringLiteral("Parameter")});
        QTreeWidgetItem* parameters = tree->topLevelItem(0);
        // RETURN_VALUE comes first, then the declared parameters in their order.
        QCOMPARE(ChildTexts(parameters),
                 (QStringList{QStringLiteral("RETURN_VALUE"), QStringLiteral("betrag"),
                              QStringLiteral("satz")}));
        // The integer parameter reports size 4 and the input direction.
        QCOMPARE(ChildTexts(parameters->child(1)),
                 (QStringList{QStringLiteral("Name: betrag"),
                              QStringLiteral("Typ: ") + FieldTypeText(TFieldType::ftInteger),
                              QStringLiteral("Größe: 4"), QStringLiteral("Weg: Eingabe")}));
        QCOMPARE(parameters->child(0)->child(0)->text(0), QStringLiteral("Name: RETURN_VALUE"));
        QCOMPARE(ChildTexts(parameters->child(0)).last(), QStringLiteral("Weg: Ergebnis"));

        // A procedure that is gone shows no parameters and no message.
        auto* gone = new QTreeWidgetItem(node->child(1), {QStringLiteral("gibt_es_nicht")});
        // The item was added by hand, so no such function exists on the server.
        m_mainForm->DataBaseTree->setCurrentItem(gone);
        QCOMPARE(tree->topLevelItemCount(), 0);
        QVERIFY(m_interaction->Requests().isEmpty());
        // Unlike a vanished table on SQLite in tmdichild_test, this raises no message and leaves
        // the connection open.
        QVERIFY(window->DatabaseConnection().isOpen());
    }

    // The window keeps its session between selections; one that the server ended meanwhile is
    // opened anew without a message.
    void sessionEndedByTheServerIsOpenedAnew() {
        test::PgTestDatabase db(kSchema);
        TMDIChild* window = OpenConnectionWindow(*m_mainForm, db.connectionString(), true);
        QVERIFY(window);
        QTreeWidgetItem* tables = m_mainForm->DataBaseTree->topLevelItem(0)->child(0);
        m_mainForm->DataBaseTree->setCurrentItem(Child(tables, QStringLiteral("leer")));
        QCOMPARE(ChildTexts(window->EntryTree->topLevelItem(0)), QStringList{QStringLiteral("x")});
        QVERIFY(window->DatabaseConnection().isOpen());

        // Ends every other session on this database, which includes the window's kept session but
        // not the one running this statement.
        db.run(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                              "datname = current_database() AND pid <> pg_backend_pid()"));
        // This selection meets the ended session and has to open a new one to list the three
        // fields.
        m_mainForm->DataBaseTree->setCurrentItem(Child(tables, QStringLiteral("kunden")));
        QCOMPARE(
            ChildTexts(window->EntryTree->topLevelItem(0)),
            (QStringList{QStringLiteral("nr"), QStringLiteral("name"), QStringLiteral("umsatz")}));
        QVERIFY(m_interaction->Requests().isEmpty());
        QVERIFY(window->DatabaseConnection().isOpen());
    }

    // A server that stops answering: the selection's read waits on a worker thread while the
    // window's events keep running, and choosing another object or closing the window ends it.
    // Without a command timeout nothing but the cancel can end the wait.
    void readOfAStoppedServerKeepsTheWindowResponsiveAndEndsWithTheCancel() {
        test::PgTestDatabase db(kSchema);
        TMDIChild* window = OpenConnectionWindow(
            *m_mainForm, db.connectionString() + QStringLiteral(";Command Timeout=0"), true);
        QVERIFY(window);
        QTreeWidgetItem* tables = m_mainForm->DataBaseTree->topLevelItem(0)->child(0);
        // This first read makes the window open its kept session, so a server process exists for
        // StoppedBackend to find.
        m_mainForm->DataBaseTree->setCurrentItem(Child(tables, QStringLiteral("leer")));
        QCOMPARE(ChildTexts(window->EntryTree->topLevelItem(0)), QStringList{QStringLiteral("x")});

        // Another object chosen while the read waits: that read ends, the other one is shown.
        QString firstPid;
        {
            // The pid is kept because after this cancel the window is served by a new process,
            // which the second block must find instead.
            StoppedBackend backend(db.name());
            QVERIFY2(backend.stopped(), "the window's server process could not be stopped");
            firstPid = backend.pid();
            SeenWhileReading seen;
            // The timer selects leer while the kunden read waits; that ends the kunden read and
            // shows leer.
            LookWhileReading(*m_mainForm, window, seen, [this, tables] {
                m_mainForm->DataBaseTree->setCurrentItem(Child(tables, QStringLiteral("leer")));
            });
            // This call returns only after the read ends, so the checks below see what the timer
            // recorded during the wait.
            m_mainForm->DataBaseTree->setCurrentItem(Child(tables, QStringLiteral("kunden")));
            QVERIFY(seen.timerRan);
            QVERIFY(seen.reading);
            QCOMPARE(seen.status, QStringLiteral("Lese \"kunden\" ... (ein anderes Objekt oder "
                                                 "Schließen des Fensters bricht ab)"));
            QVERIFY(seen.busyCursor);
        }
        // The block has sent SIGCONT; the window shows leer's field with the normal cursor and an
        // empty status bar.
        QVERIFY(!window->IsReading());
        QCOMPARE(TopLevelTexts(window->EntryTree), QStringList{QStringLiteral("Felder")});
        QCOMPARE(ChildTexts(window->EntryTree->topLevelItem(0)), QStringList{QStringLiteral("x")});
        QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(m_mainForm->StatusBar->currentMessage().isEmpty());
        QVERIFY(m_interaction->Requests().isEmpty());

        // The window closed while the read waits: the read ends, nothing is shown or left.
        {
            StoppedBackend backend(db.name(), firstPid);
            QVERIFY2(backend.stopped(), "the window's new server process could not be stopped");
            SeenWhileReading seen;
            // Closing the MDI subwindow from inside the wait ends the read along with the window.
            LookWhileReading(*m_mainForm, window, seen,
                             [window] { window->parentWidget()->close(); });
            m_mainForm->DataBaseTree->setCurrentItem(Child(tables, QStringLiteral("kunden")));
            QVERIFY(seen.timerRan);
            QVERIFY(seen.reading);
        }
        // Delivers pending deleteLater calls, so the closed window is destroyed before the
        // subwindows are counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(m_mainForm->MdiArea->subWindowList().size(), 0);
        QVERIFY(m_mainForm->BrowserWindows().isEmpty());
        QVERIFY(m_interaction->Requests().isEmpty());

        // The main window goes on: the database opens again and reads.
        window = OpenConnectionWindow(*m_mainForm, db.connectionString(), true);
        QVERIFY(window);
        // The closed window took its node with it, so the table branch is looked up again in the
        // new node.
        tables = m_mainForm->DataBaseTree->topLevelItem(0)->child(0);
        m_mainForm->DataBaseTree->setCurrentItem(Child(tables, QStringLiteral("leer")));
        QCOMPARE(ChildTexts(window->EntryTree->topLevelItem(0)), QStringList{QStringLiteral("x")});
    }

    void refusedServerLeavesNothingAndShowsNoPassword() {
        // A port nothing listens on makes the connection fail at once with a refusal rather than a
        // timeout.
        const quint16 port = UnusedLocalPort();
        QVERIFY(port != 0);
        const QString text = QStringLiteral("Provider=PostgreSQL;Data Source=127.0.0.1;Port=") +
                             QString::number(port) +
                             QStringLiteral(";Initial Catalog=x;User ID=u;Password=geheim");
        // The generic failure message holds no connection text, so the password appears in none of
        // the recorded messages.
        QCOMPARE(OpenConnectionWindow(*m_mainForm, text, true), nullptr);
        // Deferred deletes run first, so the counts below see what the failed open really left.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(m_interaction->MessageTexts(),
                 QStringList{
                     QStringLiteral("Fehlerhafte Auswahl.\rDas aktive Fenster wird geschlossen.")});
        QCOMPARE(m_mainForm->MdiArea->subWindowList().size(), 0);
        QCOMPARE(m_mainForm->DataBaseTree->topLevelItemCount(), 0);
        QVERIFY(m_mainForm->BrowserWindows().isEmpty());
    }

    void propertiesDialogTestsTheConnectionWithTheServersMessage() {
        test::PgTestDatabase db(kSchema);
        // The dialog takes the interaction by reference; m_interaction lives until cleanup, longer
        // than the dialog.
        TConnPropertiesForm form(*m_interaction);
        // Parsing the string selects the PostgreSQL kind and fills the database field with the
        // database name.
        form.SetConnectionString(db.connectionString());
        QCOMPARE(form.comboProvider->currentIndex(), int(ConnectionKind::PostgreSQL));
        QCOMPARE(form.edtDatabase->text(), db.name());
        form.cmdTest->click();
        QVERIFY2(form.lblTestResult->property("success").toBool(),
                 qPrintable(form.lblTestResult->text()));

        // A database that does not exist makes the next test click fail.
        form.edtDatabase->setText(db.name() + QStringLiteral("_fehlt"));
        form.cmdTest->click();
        QVERIFY(!form.lblTestResult->property("success").toBool());
        // The server names the missing database in its own words.
        QVERIFY2(form.lblTestResult->text().contains(db.name() + QStringLiteral("_fehlt")),
                 qPrintable(form.lblTestResult->text()));
        QVERIFY(m_interaction->Requests().isEmpty());
    }

private:
    // Created in init and destroyed in cleanup, one per test.
    std::unique_ptr<TMainForm> m_mainForm;
    // Passed to the main window as a shared pointer; tests read its recorded requests.
    std::shared_ptr<test::RecordingInteraction> m_interaction;
};

QTEST_MAIN(TMDIChildPgTest)
#include "tmdichild_pg_test.moc"
