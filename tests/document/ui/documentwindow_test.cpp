// Compare documents saved from and opened into the main window, on real SQLite databases and
// the throw-away PostgreSQL cluster.
#include "app/tmainform.h"
#include "compare/ui/compareactions.h"
#include "compare/ui/comparegrid.h"
#include "compare/ui/resultmodel.h"
#include "compare/ui/tmdicompwin.h"
#include "document/comparedocument.h"
#include "document/inifileio.h"
#include "document/ui/documentactions.h"
#include "document/ui/documentoperations.h"
#include "memorysecretstore.h"
#include "pgtestcluster.h"
#include "recordinginteraction.h"
#include "schema/connectiondescription.h"
#include "sqlitetestdatabase.h"
#include "windows/openconnectionwindow.h"
#include "windows/tmdichild.h"

#include <QAction>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

using namespace skm;
using skm::test::MemorySecretStore;
using skm::test::PgTestDatabase;
using skm::test::RecordingInteraction;
using skm::test::SqliteTestDatabase;

namespace {

// The two kunden tables differ in column size and in one column (ort against plz), and only A has
// the index; nur_a, tmp_a and nur_b exist on one side only, so the compare always produces rows.
const QString kSchemaA = QStringLiteral(R"(
    CREATE TABLE kunden (nr INTEGER, name VARCHAR(50), ort VARCHAR(30));
    CREATE INDEX ix_ort ON kunden (ort);
    CREATE TABLE nur_a (x INTEGER);
    CREATE TABLE tmp_a (x INTEGER);)");
const QString kSchemaB = QStringLiteral(R"(
    CREATE TABLE kunden (nr integer, name varchar(60), plz varchar(5));
    CREATE TABLE nur_b (y integer);)");
// A third database, used where a test needs more than two connections.
const QString kSchemaC = QStringLiteral("CREATE TABLE kunden (nr INTEGER);");

// The message each test expects once for every connection that could not be opened; it uses \r as
// the line separator.
const QString kNoConnection = QStringLiteral("Fehlerhafte Auswahl.\rDas aktive Fenster wird "
                                             "geschlossen.");

// Joins each result row's cells with '|', so the grid's rows and the CLI's tsv lines (tabs
// replaced by '|') can be compared as plain strings.
QStringList RowTexts(const TMDICompWin& window) {
    const ResultModel& model = *window.Grid()->resultModel();
    QStringList rows;
    for (int row = 0; row < model.resultCount(); ++row) {
        const ResultRow& cells = model.resultRow(row);
        rows << QStringList(cells.cells.begin(), cells.cells.end()).join(u'|');
    }
    return rows;
}

// Closed windows are deleted through posted DeferredDelete events, which processEvents alone does
// not deliver outside an event loop; sending them first makes the windows really go, and
// processEvents then handles whatever their deletion posted.
void DeleteClosedWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The QVERIFY only leaves this helper on failure; the bytes reach the disk when the QFile closes
// at scope end.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The section headers of an INI text in file order, read line by line.
QStringList SectionHeaders(const QByteArray& text) {
    QStringList headers;
    for (const QByteArray& line : text.split('\n'))
        if (line.startsWith('['))
            headers << QString::fromUtf8(line);
    return headers;
}

// A document of the running program with the given connections and compare sections.
QByteArray DocumentText(const QStringList& connections, const QByteArray& compares,
                        int compareCount) {
    // Connections are numbered from 1 and each is checked. For example, DocumentText({"X"}, "", 0)
    // gives
    // "[Skemora]\nSKM-Version=SKM.1\n[Database1]\nConnectionString=X\nChecked=1\n[Config]\nDBs=1\nCompares=0\n".
    // The compare count is passed separately from the compare text, so a test can declare compares
    // that are invalid.
    QByteArray text = "[Skemora]\nSKM-Version=SKM.1\n";
    for (int i = 0; i < connections.size(); ++i)
        text += "[Database" + QByteArray::number(i + 1) +
                "]\nConnectionString=" + connections.at(i).toUtf8() + "\nChecked=1\n";
    text += "[Config]\nDBs=" + QByteArray::number(connections.size()) +
            "\nCompares=" + QByteArray::number(compareCount) + "\n";
    return text + compares;
}

} // namespace

// Each slot gets a fresh temporary folder, recording interaction, visible main form and the two
// SQLite databases from init, and cleanup removes them again.
class DocumentWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void savedDocumentReopensWithTheSameRolesAndRunsInTheCli();
    void closedBrowserWindowDropsItsCompareWithoutAGap();
    void documentsThatCannotBeUsedCreateNothing();
    void commandLineQueueOpensDocumentsAndNoCompareSkipsTheRuns();
    void positionsReferToTheDocumentsOwnConnections();
    void failedConnectionSkipsOnlyItsCompares();
    void handEditedOptionsAreUsedAsStored();
    void titleCarriesDotsWhileComparesAreBuilt();
    void missingPasswordIsAskedOnceAndNeverSaved();
    void saveFailureKeepsThePreviousDocument();
    void openActionAppendsTheExtensionAndOpensOnlyExistingFiles();

private:
    // The argument list starts with the program name, followed by the test's command-line
    // arguments. Every form shares m_interaction, so queued answers and recorded messages carry
    // over when a test replaces the form. The settings path points into the temporary folder,
    // paired with an empty second path.
    std::unique_ptr<TMainForm> NewMainForm(const QStringList& arguments = {}) {
        auto form = std::make_unique<TMainForm>(QStringList{QStringLiteral("skemora")} + arguments,
                                                QStringLiteral("/usr/bin/skemora"));
        form->SetInteraction(m_interaction);
        InstallCompareActions(*form);
        InstallDocumentActions(*form, {m_dir->filePath(QStringLiteral("SKM.ini")), QString()},
                               std::make_unique<MemorySecretStore>(), nullptr);
        return form;
    }
    // Waiting for exposure lets later steps act on a form that is really on screen.
    void ShowMainForm() {
        m_mainForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_mainForm.get()));
    }
    // Returns the browser child for the connection; the first tests check the pointer before using
    // it.
    TMDIChild* OpenBrowser(const QString& connectionString) {
        return OpenConnectionWindow(*m_mainForm, connectionString, true);
    }
    // db1 takes the DB1 role, so argument order decides DB1 and DB2 in a saved document. The
    // window is added as an MDI child before RunCompare so it is already listed in
    // CompWinListView.
    TMDICompWin* RunCompare(TMDIChild* db1, TMDIChild* db2, const CompareOptions& options = {}) {
        auto* window = new TMDICompWin(m_mainForm.get());
        window->SourceWindow1 = db1;
        window->SourceWindow2 = db2;
        window->Options = options;
        m_mainForm->AddMdiChild(window)->showMaximized();
        window->RunCompare();
        return window;
    }
    // Follows the list view's order; qobject_cast gives nullptr for any listed window that is not
    // a TMDICompWin.
    QList<TMDICompWin*> CompareWindows() const {
        QList<TMDICompWin*> windows;
        for (int i = 0; i < m_mainForm->CompWinListView->topLevelItemCount(); ++i)
            windows << qobject_cast<TMDICompWin*>(
                TMainForm::WindowOfItem(m_mainForm->CompWinListView->topLevelItem(i)));
        return windows;
    }
    // Column 0 of each top-level DataBaseTree item, in tree order, which is the connection order a
    // document stores.
    QStringList ConnectionTitles() const {
        QStringList titles;
        for (int i = 0; i < m_mainForm->DataBaseTree->topLevelItemCount(); ++i)
            titles << m_mainForm->DataBaseTree->topLevelItem(i)->text(0);
        return titles;
    }
    // The queued name answers the save dialog that FileSave1 opens. The returned path is
    // CompareDocumentFileName of that name: "report" is expected to become ".../report.skm", while
    // "drei.SKM" keeps its own extension.
    QString Save(const QString& name) {
        m_interaction->QueueFileName(m_dir->filePath(name));
        m_mainForm->FileSave1->trigger();
        return CompareDocumentFileName(m_dir->filePath(name));
    }
    void Open(const QString& path) { m_mainForm->OpenCompareDocument(path); }
    QString DocumentPath(const QString& name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<RecordingInteraction> m_interaction;
    std::unique_ptr<TMainForm> m_mainForm;
    std::unique_ptr<SqliteTestDatabase> m_dbA;
    std::unique_ptr<SqliteTestDatabase> m_dbC;
};

// The folder comes first because NewMainForm places the settings file in it.
void DocumentWindowTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_interaction = std::make_shared<RecordingInteraction>();
    m_mainForm = NewMainForm();
    ShowMainForm();
    m_dbA = std::make_unique<SqliteTestDatabase>(kSchemaA);
    m_dbC = std::make_unique<SqliteTestDatabase>(kSchemaC);
}

// The form and its deferred deletions go before the databases and the folder, so no window
// outlives the database files it was opened on.
void DocumentWindowTest::cleanup() {
    m_mainForm.reset();
    DeleteClosedWindows();
    m_dbA.reset();
    m_dbC.reset();
    m_dir.reset();
}

void DocumentWindowTest::savedDocumentReopensWithTheSameRolesAndRunsInTheCli() {
    PgTestDatabase dbB(kSchemaB);
    TMDIChild* a = OpenBrowser(m_dbA->connectionString());
    TMDIChild* b = OpenBrowser(dbB.connectionString());
    QVERIFY(a && b);
    // The second connection (b) is unchecked; it must be saved as Checked=0 in Database2 and come
    // back unchecked.
    m_mainForm->DataBaseTree->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    CompareOptions options;
    options.CheckSysTables = false;
    options.ExclusionPrefixes = {QStringLiteral("TMP_")};
    // b is DB1 and a is DB2. a was opened first, so it is connection 1 and b is 2, and the saved
    // compare must read DB1=2, DB2=1.
    const TMDICompWin* compare = RunCompare(b, a, options);
    const QStringList rows = RowTexts(*compare);
    QVERIFY(!rows.isEmpty());

    const QString path = Save(QStringLiteral("report"));
    QVERIFY(path.endsWith(QStringLiteral("/report.skm")));
    QVERIFY(m_interaction->MessageTexts().isEmpty());
    const QByteArray text = FileBytes(path);
    QCOMPARE(SectionHeaders(text),
             (QStringList{"[Skemora]", "[Database1]", "[Database2]", "[Config]", "[Compare1]"}));
    // Each exclusion prefix is written as Ausschluss1..n, followed by its count Ausschluesse;
    // CheckSysTables=0 reflects the options passed in.
    QVERIFY(text.contains("\n[Compare1]\nDB1=2\nDB2=1\nCheckTables=1\nCheckSysTables=0\n"
                          "CheckFields=1\nCheckIndizes=1\nCheckProcedures=1\nCheckParam=1\n"
                          "Ausschluss1=TMP_\nAusschluesse=1\n"));
    QVERIFY(text.contains("[Config]\nDBs=2\nCompares=1\n"));
    const QByteArray databaseB =
        "[Database2]\nConnectionString=" + dbB.connectionString().toUtf8() + "\nChecked=0\n";
    QVERIFY(text.contains(databaseB));

    // A program without open connections gets A and B back in this order and B as DB 1.
    const QString titleA = a->windowTitle();
    const QString titleB = b->windowTitle();
    // Assigning a new form destroys the old one with all its windows, so the document is opened
    // into an empty program.
    m_mainForm = NewMainForm();
    ShowMainForm();
    Open(path);
    QCOMPARE(ConnectionTitles(), (QStringList{titleA, titleB}));
    QCOMPARE(m_mainForm->DataBaseTree->topLevelItem(1)->checkState(0), Qt::Unchecked);
    const QList<TMDICompWin*> reopened = CompareWindows();
    QCOMPARE(reopened.size(), 1);
    // The reopened compare keeps b as DB1 and a as DB2, matched by window title.
    QCOMPARE(reopened.first()->SourceWindow1->windowTitle(), titleB);
    QCOMPARE(reopened.first()->SourceWindow2->windowTitle(), titleA);
    QCOMPARE(reopened.first()->Options.ExclusionPrefixes, QStringList{QStringLiteral("TMP_")});
    QCOMPARE(RowTexts(*reopened.first()), rows);
    QVERIFY(m_interaction->MessageTexts().isEmpty());

    // skemora-cli runs the same document to the same rows.
    QProcess cli;
    // SKEMORA_CLI_PATH names the command-line program; with the tsv format the test expects exit
    // code 1 for this document, whose compare has rows.
    cli.start(QStringLiteral(SKEMORA_CLI_PATH),
              {QStringLiteral("run"), path, QStringLiteral("--format"), QStringLiteral("tsv")});
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 1);
    QStringList lines = QString::fromUtf8(cli.readAllStandardOutput()).split(u'\n');
    // The block title names DB1 first: "Vergleich" followed by b's title, "mit" and a's title.
    QCOMPARE(lines.takeFirst(),
             QStringLiteral("Vergleich ") + titleB + QStringLiteral(" mit ") + titleA);
    lines.removeFirst(); // the header line of the tsv block
    // Drops empty strings, such as the one after the final newline, so only data lines are left.
    lines.removeAll(QString());
    QStringList cliRows;
    for (const QString& line : lines)
        cliRows << QString(line).replace(u'\t', u'|');
    QCOMPARE(cliRows, rows);
}

// a, b and c are connections 1, 2 and 3, with compares a-b, a-c and c-a. Closing b drops a-b and
// moves c from 3 to 2, so the save holds two connections and compares (1,2) and (2,1), with no
// Compare3 and no gap.
void DocumentWindowTest::closedBrowserWindowDropsItsCompareWithoutAGap() {
    SqliteTestDatabase dbB(kSchemaB);
    TMDIChild* a = OpenBrowser(m_dbA->connectionString());
    TMDIChild* b = OpenBrowser(dbB.connectionString());
    TMDIChild* c = OpenBrowser(m_dbC->connectionString());
    RunCompare(a, b);
    RunCompare(a, c);
    RunCompare(c, a);
    // The MDI subwindow around b is closed, and its deferred deletion runs before saving so b is
    // really gone.
    b->parentWidget()->close();
    DeleteClosedWindows();
    const QString path = Save(QStringLiteral("drei.SKM"));
    QVERIFY(path.endsWith(QStringLiteral("/drei.SKM")));
    const IniFile document = ReadIniFile(path);
    QCOMPARE(DocumentConnectionCount(document), 2);
    QCOMPARE(DocumentCompareCount(document), 2);
    QCOMPARE(ReadDocumentCompare(document, 1).db1, 1);
    QCOMPARE(ReadDocumentCompare(document, 1).db2, 2);
    QCOMPARE(ReadDocumentCompare(document, 2).db1, 2);
    QCOMPARE(ReadDocumentCompare(document, 2).db2, 1);
    QVERIFY(!document.HasSection(QStringLiteral("Compare3")));
    QCOMPARE(ConnectionWindowAt(*m_mainForm, 2), c);
    QCOMPARE(ConnectionWindowAt(*m_mainForm, 3), nullptr);
}

// Three unusable inputs: a missing file, a document whose version is written "skm.1" instead of
// "SKM.1", and a folder. The latter two count as damaged, and each gives one Info message.
void DocumentWindowTest::documentsThatCannotBeUsedCreateNothing() {
    const QString missing = DocumentPath(QStringLiteral("fehlt.skm"));
    const QString older = DocumentPath(QStringLiteral("alt.skm"));
    WriteFile(older, DocumentText({m_dbA->connectionString()}, {}, 0).replace("SKM.1", "skm.1"));
    Open(missing);
    Open(older);
    Open(m_dir->path());
    QCOMPARE(
        m_interaction->MessageTexts(),
        (QStringList{QStringLiteral("Datei: \r") + missing + QStringLiteral("\r nicht gefunden."),
                     DocumentDamagedMessage(older), DocumentDamagedMessage(m_dir->path())}));
    for (const auto& request : m_interaction->Requests())
        QCOMPARE(request.caption, QStringLiteral("Skemora: Info"));
    // Nothing is added, the title stays "SKM", and no wait cursor is left set after the failures.
    QCOMPARE(m_mainForm->DataBaseTree->topLevelItemCount(), 0);
    QCOMPARE(m_mainForm->windowTitle(), QStringLiteral("SKM"));
    QVERIFY(!QApplication::overrideCursor());
}

// "/NC" before the path opens the document without running its compares; the same path given twice
// opens it twice, giving 4 connections and 2 compare windows.
void DocumentWindowTest::commandLineQueueOpensDocumentsAndNoCompareSkipsTheRuns() {
    SqliteTestDatabase dbB(kSchemaB);
    const QString path = DocumentPath(QStringLiteral("queue.skm"));
    WriteFile(path, DocumentText({m_dbA->connectionString(), dbB.connectionString()},
                                 "[Compare1]\nDB1=1\nDB2=2\n", 1));
    for (const bool noCompare : {true, false}) {
        // The old form is destroyed and its windows deleted before the next one is built, so each
        // round counts only its own windows.
        m_mainForm.reset();
        DeleteClosedWindows();
        m_mainForm =
            noCompare ? NewMainForm({QStringLiteral("/NC"), path}) : NewMainForm({path, path});
        ShowMainForm();
        const int connections = noCompare ? 2 : 4;
        // The QTRY_ macros wait because the command-line documents are opened after the form
        // starts, not inside its constructor.
        QTRY_COMPARE(m_mainForm->DataBaseTree->topLevelItemCount(), connections);
        QTRY_VERIFY(!m_mainForm->DocumentLoading());
        QCOMPARE(CompareWindows().size(), noCompare ? 0 : 2);
    }
    QVERIFY(m_interaction->MessageTexts().isEmpty());
}

// C is already open in the tree when the document is opened. Its DB1=2 and DB2=1 must refer to the
// document's own list (A=1, B=2), not to tree positions, so the compare is B against A.
void DocumentWindowTest::positionsReferToTheDocumentsOwnConnections() {
    SqliteTestDatabase dbB(kSchemaB);
    TMDIChild* before = OpenBrowser(m_dbC->connectionString());
    QVERIFY(before);
    const QString path = DocumentPath(QStringLiteral("ab.skm"));
    WriteFile(path, DocumentText({m_dbA->connectionString(), dbB.connectionString()},
                                 "[Compare1]\nDB1=2\nDB2=1\n", 1));
    Open(path);
    const QList<TMDICompWin*> compares = CompareWindows();
    QCOMPARE(compares.size(), 1);
    QCOMPARE(compares.first()->SourceWindow1->ConnectionString(), dbB.connectionString());
    QCOMPARE(compares.first()->SourceWindow2->ConnectionString(), m_dbA->connectionString());
}

void DocumentWindowTest::failedConnectionSkipsOnlyItsCompares() {
    SqliteTestDatabase dbB(kSchemaB);
    // A SQLite path in the temporary folder that does not exist, so this connection is expected to
    // fail.
    const QString gone =
        QStringLiteral("Provider=SQLite;Data Source=") + DocumentPath(QStringLiteral("weg.db"));
    const QString path = DocumentPath(QStringLiteral("lücke.skm"));
    // Connection 1 fails, so Compare1 (1,2) is skipped. Compare3 points at position 9, past the
    // three connections, and is skipped too. Only Compare2 (B against A) is built, and the single
    // message comes from the failed connection.
    WriteFile(path, DocumentText({gone, m_dbA->connectionString(), dbB.connectionString()},
                                 "[Compare1]\nDB1=1\nDB2=2\n[Compare2]\nDB1=3\nDB2=2\n"
                                 "[Compare3]\nDB1=2\nDB2=9\n",
                                 3));
    Open(path);
    QCOMPARE(m_interaction->MessageTexts(), QStringList{kNoConnection});
    QCOMPARE(m_mainForm->DataBaseTree->topLevelItemCount(), 2);
    const QList<TMDICompWin*> compares = CompareWindows();
    QCOMPARE(compares.size(), 1);
    QCOMPARE(compares.first()->SourceWindow1->ConnectionString(), dbB.connectionString());
    QCOMPARE(compares.first()->SourceWindow2->ConnectionString(), m_dbA->connectionString());

    // A server that refuses is reported once, without a password question.
    m_interaction->Clear();
    const QString refused = DocumentPath(QStringLiteral("refused.skm"));
    // Port 1 on the local host refuses the connection; the test expects one message and no
    // password question.
    WriteFile(refused, DocumentText({QStringLiteral("Provider=PostgreSQL;Data Source=127.0.0.1:1;"
                                                    "Initial Catalog=x;User ID=u")},
                                    {}, 0));
    Open(refused);
    QCOMPARE(m_interaction->MessageTexts(), QStringList{kNoConnection});
    QVERIFY(m_interaction->PasswordPrompts().isEmpty());
}

void DocumentWindowTest::handEditedOptionsAreUsedAsStored() {
    SqliteTestDatabase dbB(kSchemaB);
    const QString path = DocumentPath(QStringLiteral("hand.skm"));
    // Ausschluss2 is missing although Ausschluesse=3, and the prefixes are expected to read as A
    // and C with no empty entry. CheckTables=0 is honoured, so no row may contain a "Tabelle"
    // cell.
    WriteFile(path, DocumentText({m_dbA->connectionString(), dbB.connectionString()},
                                 "[Compare1]\nDB1=1\nDB2=2\nCheckTables=0\nCheckFields=1\n"
                                 "Ausschluss1=A\nAusschluss3=C\nAusschluesse=3\n",
                                 1));
    Open(path);
    const QList<TMDICompWin*> compares = CompareWindows();
    QCOMPARE(compares.size(), 1);
    QVERIFY(!compares.first()->Options.CheckTables);
    QVERIFY(compares.first()->Options.CheckFields);
    QCOMPARE(compares.first()->Options.ExclusionPrefixes,
             (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    for (const QString& row : RowTexts(*compares.first()))
        QVERIFY2(!row.contains(QStringLiteral("|Tabelle|")), qPrintable(row));
}

void DocumentWindowTest::titleCarriesDotsWhileComparesAreBuilt() {
    SqliteTestDatabase dbB(kSchemaB);
    const QString path = DocumentPath(QStringLiteral("punkte.skm"));
    // Compare1 uses position 0, which is not a connection, so only Compare2 and Compare3 are
    // expected in the list.
    WriteFile(path, DocumentText({m_dbA->connectionString(), dbB.connectionString()},
                                 "[Compare1]\nDB1=0\nDB2=1\n[Compare2]\nDB1=1\nDB2=2\n"
                                 "[Compare3]\nDB1=2\nDB2=1\n",
                                 3));
    QApplication::setApplicationDisplayName(QStringLiteral("Skemora"));
    QStringList titles;
    // Records the display name each time a compare window is added to the list. The expectation is
    // that the first is added while ".." is appended and the second after the name is restored.
    connect(m_mainForm->CompWinListView->model(), &QAbstractItemModel::rowsInserted, this,
            [&] { titles << QApplication::applicationDisplayName(); });
    Open(path);
    QCOMPARE(titles, (QStringList{QStringLiteral("Skemora.."), QStringLiteral("Skemora")}));
    QCOMPARE(QApplication::applicationDisplayName(), QStringLiteral("Skemora"));
    QVERIFY(!m_mainForm->DocumentLoading());

    // The application title of a program that never set a display name: the dots appear with
    // the application name and go again with it.
    QApplication::setApplicationDisplayName(QString());
    titles.clear();
    Open(path);
    const QString name = QApplication::applicationName();
    QCOMPARE(titles, (QStringList{name + QStringLiteral(".."), name}));
    QCOMPARE(QApplication::applicationDisplayName(), QString());
}

void DocumentWindowTest::missingPasswordIsAskedOnceAndNeverSaved() {
    // With PGPASSWORD unset and PGPASSFILE pointing at a file that does not exist, libpq finds no
    // password, so the program has to ask.
    qunsetenv("PGPASSWORD");
    qputenv("PGPASSFILE", DocumentPath(QStringLiteral("keine.pgpass")).toUtf8());
    PgTestDatabase db(QStringLiteral("CREATE TABLE t (id integer);"
                                     "GRANT SELECT ON t TO skm_password;"));
    QString stored = db.connectionString();
    // The stored connection uses the skm_password role instead of the cluster's own user.
    stored.replace(QRegularExpression(QStringLiteral("User ID=[^;]*")),
                   QStringLiteral("User ID=skm_password"));
    const QString path = DocumentPath(QStringLiteral("pw.skm"));
    WriteFile(path, DocumentText({stored}, {}, 0));
    const QString prompt = QStringLiteral("Passwort für ") + ConnectionTitle(stored);

    // Cancelled: the connection is reported as not opened.
    Open(path);
    QCOMPARE(m_interaction->PasswordPrompts(), QStringList{prompt});
    QCOMPARE(m_interaction->MessageTexts(), QStringList{kNoConnection});
    QCOMPARE(m_mainForm->DataBaseTree->topLevelItemCount(), 0);

    // Given: the connection opens, and a second opening uses it without a question.
    m_interaction->Clear();
    m_interaction->QueuePassword(QStringLiteral("Richtig-2026"));
    Open(path);
    // The second opening adds the connection again (two tree items) but must not ask a second
    // time; the prompt list still holds one entry.
    Open(path);
    QCOMPARE(m_interaction->PasswordPrompts(), QStringList{prompt});
    QVERIFY(m_interaction->MessageTexts().isEmpty());
    QCOMPARE(m_mainForm->DataBaseTree->topLevelItemCount(), 2);

    // The saved document must contain neither the entered password nor a Password key.
    const QString saved = Save(QStringLiteral("ohne"));
    QVERIFY(!FileBytes(saved).contains("Richtig-2026"));
    QVERIFY(!FileBytes(saved).contains("Password"));
    qunsetenv("PGPASSFILE");
}

void DocumentWindowTest::saveFailureKeepsThePreviousDocument() {
    TMDIChild* a = OpenBrowser(m_dbA->connectionString());
    QVERIFY(a);
    const QString path = Save(QStringLiteral("bleibt.skm"));
    const QByteArray before = FileBytes(path);
    QVERIFY(before.contains("DBs=1"));
    // A folder in the way of the temporary file's rename cannot be replaced by a file.
    const QString blocked = DocumentPath(QStringLiteral("ordner.skm"));
    // A non-empty folder with the target's name, so the save must fail with a message that names
    // that path.
    QVERIFY(QDir().mkpath(blocked + QStringLiteral("/inhalt")));
    Save(QStringLiteral("ordner.skm"));
    QCOMPARE(m_interaction->MessageTexts(),
             QStringList{QStringLiteral("nach %1 kann nicht geschrieben werden").arg(blocked)});
    // Both the folder and the earlier document must be left untouched.
    QVERIFY(QFileInfo(blocked + QStringLiteral("/inhalt")).isDir());
    QCOMPARE(FileBytes(path), before);
}

void DocumentWindowTest::openActionAppendsTheExtensionAndOpensOnlyExistingFiles() {
    const QString path = DocumentPath(QStringLiteral("bericht.skm"));
    WriteFile(path, DocumentText({m_dbA->connectionString()}, {}, 0));
    // A name with no existing file opens nothing and shows no message.
    m_interaction->QueueFileName(DocumentPath(QStringLiteral("nicht-da")));
    m_mainForm->FileOpen2->trigger();
    QCOMPARE(m_mainForm->DataBaseTree->topLevelItemCount(), 0);
    // "bericht" gets ".skm" appended and finds the file written above.
    m_interaction->QueueFileName(DocumentPath(QStringLiteral("bericht")));
    m_mainForm->FileOpen2->trigger();
    QCOMPARE(m_mainForm->DataBaseTree->topLevelItemCount(), 1);
    // Each trigger asks for one file name, and both requests use the Skemora file filter.
    QCOMPARE(m_interaction->Requests().size(), 2);
    QCOMPARE(m_interaction->Requests().at(0).fileRequest.filter,
             QStringLiteral("Skemora-Dateien (*.skm)"));
    QVERIFY(m_interaction->MessageTexts().isEmpty());
}

// The test class is declared in this .cpp file with Q_OBJECT, so its moc output is included below.
QTEST_MAIN(DocumentWindowTest)
#include "documentwindow_test.moc"
