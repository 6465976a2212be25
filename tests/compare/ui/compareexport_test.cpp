// Export and printing of a compare window after a real compare of two SQLite files: the main
// window's actions, the file dialog request, the files written (read back by the independent
// readers) and the printout into a PDF read back with pdftotext.
#include "app/tmainform.h"
#include "compare/exportformat.h"
#include "compare/htmlexport.h"
#include "compare/printlayout.h"
#include "compare/ui/compareactions.h"
#include "compare/ui/comparegrid.h"
#include "compare/ui/printpreview.h"
#include "compare/ui/resultmodel.h"
#include "compare/ui/tmdicompwin.h"
#include "officereader.h"
#include "recordinginteraction.h"
#include "sqlitetestdatabase.h"
#include "windows/mdilogform.h"
#include "windows/openconnectionwindow.h"
#include "windows/tmdichild.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace skm;
using skm::test::ReadOfficeFile;
using skm::test::RecordedRequest;
using skm::test::RecordingInteraction;
using skm::test::SqliteTestDatabase;

namespace {

// "<b>fett" starts with '<', which sorts before lowercase letters, so it comes first when sorted
// by name. It also shows whether markup in a name is printed literally. nur_eins exists only here,
// and kunden differs in name's size and in plz.
const QString kSchema1 = QStringLiteral(R"(
    CREATE TABLE kunden (nr INTEGER, name VARCHAR(50));
    CREATE TABLE "<b>fett" (x INTEGER);
    CREATE TABLE nur_eins (x INTEGER);)");
const QString kSchema2 = QStringLiteral(R"(
    CREATE TABLE kunden (nr INTEGER, name VARCHAR(60), plz VARCHAR(5));)");

// Prints into a PDF file instead of showing the dialog; counts the prints.
class PdfPrint final : public PrintPreview {
public:
    explicit PdfPrint(QString path) : m_path(std::move(path)) {}
    // Skips any dialog: it points the printer at the PDF file, paints, counts the call and reports
    // the print as done.
    bool Exec(QPrinter& printer, const std::function<void(QPrinter&)>& paint) override {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_path);
        paint(printer);
        ++prints;
        return true;
    }
    int prints = 0;

private:
    QString m_path;
};

// The text of each page of a PDF, as pdftotext reads it.
QStringList PdfPages(const QString& path) {
    QProcess process;
    // -layout keeps the columns side by side, and "-" sends the text to standard output.
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // A failure or a 60 s timeout gives an empty list, so the callers' page-count checks fail.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    // pdftotext ends each page with a form feed, so the split leaves an empty piece after the last
    // page, which is then dropped.
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString ManyTablesSql(int count) {
    QString sql;
    for (int i = 0; i < count; ++i)
        sql +=
            QStringLiteral("CREATE TABLE tabelle_%1 (x INTEGER);").arg(i, 3, 10, QLatin1Char('0'));
    return sql;
}

} // namespace

class CompareExportTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void exportActionsAskWithTheirFilterAndWriteTheGridInItsOrder();
    void windowsWaitWhileTheFileIsBuilt();
    void genericExportAndCancelWriteNothing();
    void exportFailureIsShownAsError();
    void printoutShowsTitleHeaderAndFooterOnEveryPage();
    void onePagePrintoutAndPrintingTwice();
    void columnsThatDoNotFitFollowOnTheNextPage();
    void printOnLogWindowOnlyTellsAndCancelledDialogPrintsNothing();

private:
    // A compare of two new browser windows; short titles replace the long connection titles
    // (the captions of the two value columns) when given.
    TMDICompWin* RunCompare(const SqliteTestDatabase& db1, const SqliteTestDatabase& db2,
                            bool shortTitles = false) {
        // The true argument asks for a browser window. If either cannot be opened, no compare
        // window is built.
        auto* browser1 = OpenConnectionWindow(*m_mainForm, db1.connectionString(), true);
        auto* browser2 = OpenConnectionWindow(*m_mainForm, db2.connectionString(), true);
        if (browser1 == nullptr || browser2 == nullptr)
            return nullptr;
        if (shortTitles) {
            browser1->setWindowTitle(QStringLiteral("DB Eins"));
            browser2->setWindowTitle(QStringLiteral("DB Zwei"));
        }
        auto* window = new TMDICompWin(m_mainForm.get());
        window->SourceWindow1 = browser1;
        window->SourceWindow2 = browser2;
        // Index and procedure checks are off, so the result holds only the table and field rows
        // the schemas differ in.
        window->Options.CheckIndizes = false;
        window->Options.CheckProcedures = false;
        m_mainForm->AddMdiChild(window)->showMaximized();
        window->RunCompare();
        window->FitConnectionInfo();
        // The compare window is made the active subwindow and the action list is refreshed, so the
        // main window's export and print actions act on it and are enabled.
        m_mainForm->MdiArea->setActiveSubWindow(
            qobject_cast<QMdiSubWindow*>(window->parentWidget()));
        m_mainForm->ActionListUpdate();
        return window;
    }
    QString target(const char* name) const { return m_dir->filePath(QLatin1String(name)); }

    std::unique_ptr<TMainForm> m_mainForm;
    std::shared_ptr<RecordingInteraction> m_interaction;
    std::unique_ptr<SqliteTestDatabase> m_db1;
    std::unique_ptr<SqliteTestDatabase> m_db2;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void CompareExportTest::init() {
    // A fresh main window for each test. The recording interaction answers file dialogs from its
    // queue and records every request and message instead of showing them.
    m_mainForm = std::make_unique<TMainForm>(QStringList{QStringLiteral("skemora")},
                                             QStringLiteral("/usr/bin/skemora"));
    m_interaction = std::make_shared<RecordingInteraction>();
    m_mainForm->SetInteraction(m_interaction);
    InstallCompareActions(*m_mainForm);
    m_mainForm->show();
    // Waits until the window is shown, so the actions and dialogs behave as they would on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_mainForm.get()));
    m_db1 = std::make_unique<SqliteTestDatabase>(kSchema1);
    m_db2 = std::make_unique<SqliteTestDatabase>(kSchema2);
    m_dir = std::make_unique<QTemporaryDir>();
}

void CompareExportTest::cleanup() {
    // The main window goes first and the deferred deletions are carried out, so its child windows
    // and their connections are gone before the database files are removed. The temporary
    // directory is replaced by the next init.
    m_mainForm.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_db1.reset();
    m_db2.reset();
}

void CompareExportTest::exportActionsAskWithTheirFilterAndWriteTheGridInItsOrder() {
    TMDICompWin* window = RunCompare(*m_db1, *m_db2);
    QVERIFY(window);
    QVERIFY(m_mainForm->ExtrasExportHTML->isEnabled());
    // Sorted by "Bezeichnung": every export follows the grid's order.
    CompareGrid* grid = window->Grid();
    // Emitting the header's click sorts the grid by column 2, "Bezeichnung". The table read next
    // is in that sorted order.
    emit grid->horizontalHeader()->sectionClicked(2);
    const ResultTable table = grid->resultModel()->Table();
    QCOMPARE(table.rows.front()[2], QStringLiteral("<b>fett"));

    struct Case {
        QAction* action;
        const char* file;
        QString filter;
    };
    // "ergebnis" has no extension, to show that the file is written under exactly the chosen name.
    const Case cases[] = {
        {m_mainForm->ExtrasExportHTML, "ergebnis", "HTML-Dateien (*.htm);;HTML-Dateien (*.html)"},
        {m_mainForm->ExtrasExportXLS, "ergebnis.xlsx",
         "Excel-Arbeitsmappe (*.xlsx);;Excel-Dateien (*.xls)"},
        {m_mainForm->ExtrasExportDOC, "ergebnis.doc",
         "Worddokument (*.docx);;Worddokument (*.doc)"},
    };
    // Each action must ask exactly one save-file question, with its own filter, an overwrite
    // prompt and no caption, and must then write the queued file.
    for (const Case& c : cases) {
        m_interaction->Clear();
        m_interaction->QueueFileName(target(c.file));
        c.action->trigger();
        QCOMPARE(m_interaction->Requests().size(), 1);
        const RecordedRequest& request = m_interaction->Requests().first();
        QCOMPARE(int(request.kind), int(RecordedRequest::Kind::OpenFile));
        QCOMPARE(request.fileRequest.filter, c.filter);
        QVERIFY(request.fileRequest.createPrompt);
        QVERIFY(request.fileRequest.caption.isEmpty());
        QVERIFY2(QFileInfo::exists(target(c.file)), c.file); // the name exactly as chosen
    }
    // The HTML file must equal byte for byte what HtmlExport gives for the grid's table.
    QCOMPARE(ReadFile(target("ergebnis")), HtmlExport(table));
    // Exactly the three chosen files exist, and nothing else was written beside them.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 3);

    // Header first, then the rows in grid order. Both office files must give back this list
    // exactly.
    QList<QStringList> expected;
    expected << QStringList(table.header.cells.begin(), table.header.cells.end());
    for (const ResultRow& row : table.rows)
        expected << QStringList(row.cells.begin(), row.cells.end());
    QCOMPARE(skm::test::SheetRows(ReadOfficeFile(target("ergebnis.xlsx"))), expected);
    // The Word file is a .docx whatever the name says.
    const QString docx = target("ergebnis-kopie.docx");
    QVERIFY(QFile::copy(target("ergebnis.doc"), docx));
    QCOMPARE(skm::test::DocumentTableRows(ReadOfficeFile(docx)), expected);
    QVERIFY(m_interaction->MessageTexts().isEmpty());
}

void CompareExportTest::windowsWaitWhileTheFileIsBuilt() {
    TMDICompWin* window = RunCompare(*m_db1, *m_db2);
    QVERIFY(window);
    bool busySeen = false;
    bool closeRefused = false;
    QAction* html = m_mainForm->ExtrasExportHTML;
    // Runs whenever the HTML action's state changes. The first time it is seen disabled, during
    // the export, it records whether the main window reports a running job with printing disabled,
    // and whether closing the compare window was refused.
    connect(html, &QAction::changed, this, [&] {
        if (html->isEnabled() || busySeen)
            return;
        busySeen = m_mainForm->CompareRunning() && !m_mainForm->FilePrint1->isEnabled();
        closeRefused = !window->parentWidget()->close();
    });
    m_interaction->QueueFileName(target("r.xlsx"));
    m_mainForm->ExtrasExportXLS->trigger();
    QVERIFY(busySeen);
    QVERIFY(closeRefused);
    // After the export, everything is enabled again and the file is not empty.
    QVERIFY(!m_mainForm->CompareRunning());
    QVERIFY(html->isEnabled());
    QVERIFY(QFileInfo(target("r.xlsx")).size() > 0);
    QVERIFY(window->parentWidget()->close()); // afterwards the window closes again
}

void CompareExportTest::genericExportAndCancelWriteNothing() {
    // The database is compared with itself, so the result has no difference rows.
    TMDICompWin* window = RunCompare(*m_db1, *m_db1);
    QVERIFY(window);
    // Ctrl+E: a dialog without filter, nothing written.
    m_interaction->QueueFileName(target("egal.htm"));
    m_mainForm->ExtrasExport->trigger();
    QCOMPARE(m_interaction->Requests().size(), 1);
    QVERIFY(m_interaction->Requests().first().fileRequest.filter.isEmpty());
    // A cancelled dialog: nothing written, no message.
    m_mainForm->ExtrasExportHTML->trigger();
    QCOMPARE(m_interaction->Requests().size(), 2);
    // The directory being empty proves that neither the generic export nor the cancelled one wrote
    // a file.
    QVERIFY(QDir(m_dir->path()).isEmpty());
    QVERIFY(m_interaction->MessageTexts().isEmpty());
    // An empty compare exports its header and one empty row.
    m_interaction->QueueFileName(target("leer.htm"));
    m_mainForm->ExtrasExportHTML->trigger();
    // The empty row is written as cells of this exact form, seven of them.
    QCOMPARE(ReadFile(target("leer.htm")).count("<td nowrap><br></td>"), 7);
}

void CompareExportTest::exportFailureIsShownAsError() {
    QVERIFY(RunCompare(*m_db1, *m_db2));
    // The folder "kein" does not exist, so the file cannot be created.
    const QString missing = target("kein/Ordner.htm");
    m_interaction->QueueFileName(missing);
    m_mainForm->ExtrasExportHTML->trigger();
    QCOMPARE(m_interaction->MessageTexts(),
             QStringList{QStringLiteral("Cannot create file ") + missing});
    // The error is reported through a request with the error caption, not as a plain message.
    QCOMPARE(m_interaction->Requests().last().caption, ErrorCaption);
}

void CompareExportTest::printoutShowsTitleHeaderAndFooterOnEveryPage() {
    // About 150 result rows: three pages.
    const SqliteTestDatabase many(ManyTablesSql(150));
    const SqliteTestDatabase none(QStringLiteral("CREATE TABLE kunden (nr INTEGER);"));
    // Short titles keep the value columns narrow, so every column fits on one page and only rows
    // spill over.
    TMDICompWin* window = RunCompare(many, none, true);
    QVERIFY(window);
    QVERIFY(m_mainForm->FilePrint1->isEnabled());
    auto print = std::make_unique<PdfPrint>(target("druck.pdf"));
    // The raw pointer is kept before ownership moves to the window, to read the print count later.
    PdfPrint* printer = print.get();
    window->SetPrintPreview(std::move(print));
    m_mainForm->FilePrint1->trigger();
    QCOMPARE(printer->prints, 1);

    const QStringList pages = PdfPages(target("druck.pdf"));
    QCOMPARE(pages.size(), 3);
    const QStringList title = window->PrintTitle();
    QCOMPARE(title.size(), 8);
    QCOMPARE(title[0], QStringLiteral("Verbindung 1: ") + window->SourceWindow1->windowTitle());
    QCOMPARE(title[4], QStringLiteral("Verbindung 2: ") + window->SourceWindow2->windowTitle());
    const QString date = PrintDateText(
        QDate::currentDate(), DateSeparatorOf(QLocale::system().dateFormat(QLocale::ShortFormat)));
    for (int page = 0; page < pages.size(); ++page) {
        const QString& text = pages[page];
        for (const QString& line : title)
            if (!line.isEmpty())
                QVERIFY2(text.contains(line.left(60)), qPrintable(line));
        QVERIFY(text.contains(QStringLiteral("Level")) &&
                text.contains(QStringLiteral("Bezeichnung")));
        QVERIFY(text.contains(date));
        QVERIFY(text.contains(PageNumberText(page + 1, 3)));
    }
    QVERIFY(pages[1].contains(QStringLiteral("Seite: 2/3")));
    // Every result row is printed once, in the grid's order.
    int printedRows = 0;
    // Only the result rows contain "tabelle_", so a total of 150 means each row was printed
    // exactly once.
    for (const QString& text : pages)
        printedRows += int(text.count(QStringLiteral("tabelle_")));
    QCOMPARE(printedRows, 150);
    QVERIFY(pages[0].indexOf(QStringLiteral("tabelle_000")) <
            pages[0].indexOf(QStringLiteral("tabelle_001")));
}

void CompareExportTest::onePagePrintoutAndPrintingTwice() {
    TMDICompWin* window = RunCompare(*m_db1, *m_db2, true);
    QVERIFY(window);
    window->SetPrintPreview(std::make_unique<PdfPrint>(target("eins.pdf")));
    m_mainForm->FilePrint1->trigger();
    const QStringList first = window->PrintTitle();
    const QStringList firstPages = PdfPages(target("eins.pdf"));
    // The same file is printed a second time: the title and the pages must come out unchanged.
    m_mainForm->FilePrint1->trigger();
    QCOMPARE(window->PrintTitle(), first);
    const QStringList pages = PdfPages(target("eins.pdf"));
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages, firstPages);
    // A one-page printout shows its page number without a total.
    QVERIFY(pages[0].contains(QStringLiteral("Seite: 1")));
    QVERIFY(!pages[0].contains(QStringLiteral("Seite: 1/")));
    QVERIFY(pages[0].contains(QStringLiteral("<b>fett")));
    QCOMPARE(pages[0].count(QStringLiteral("Verbindung 1: ")), 1);
}

void CompareExportTest::columnsThatDoNotFitFollowOnTheNextPage() {
    // The long connection titles make the two value columns wider than the page's rest.
    TMDICompWin* window = RunCompare(*m_db1, *m_db2);
    QVERIFY(window);
    window->SetPrintPreview(std::make_unique<PdfPrint>(target("breit.pdf")));
    m_mainForm->FilePrint1->trigger();
    const QStringList pages = PdfPages(target("breit.pdf"));
    QCOMPARE(pages.size(), 2);
    QVERIFY(pages[0].contains(QStringLiteral("Bezeichnung")) &&
            pages[0].contains(QStringLiteral("Größe: 50")) &&
            !pages[0].contains(QStringLiteral("Größe: 60")));
    // The second page carries just the overflowing value column, without the name column.
    QVERIFY(!pages[1].contains(QStringLiteral("Bezeichnung")) &&
            pages[1].contains(QStringLiteral("Größe: 60")));
    QVERIFY(pages[1].contains(window->SourceWindow2->windowTitle()));
    QVERIFY(pages[1].contains(QStringLiteral("Seite: 2/2")));
}

void CompareExportTest::printOnLogWindowOnlyTellsAndCancelledDialogPrintsNothing() {
    TMDICompWin* window = RunCompare(*m_db1, *m_db2);
    QVERIFY(window);
    // The real dialog, cancelled: nothing printed, no message.
    bool sawDialog = false;
    // The timer fires once the print dialog's modal loop runs. It checks the dialog by its object
    // name and cancels it, which lets trigger() return.
    QTimer::singleShot(0, [&sawDialog] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        sawDialog = dialog != nullptr &&
                    dialog->objectName() == QStringLiteral("CompareGridPrintSettingsDialog");
        if (dialog != nullptr)
            dialog->reject();
    });
    m_mainForm->FilePrint1->trigger();
    QVERIFY(sawDialog);
    QVERIFY(m_interaction->MessageTexts().isEmpty());

    // With the log window active, printing stays enabled while exporting is disabled. Printing
    // there only shows a message.
    m_mainForm->ExtrasLogfile->trigger();
    QVERIFY(qobject_cast<TMDILogForm*>(m_mainForm->ActiveMdiChild()));
    m_mainForm->ActionListUpdate();
    QVERIFY(m_mainForm->FilePrint1->isEnabled());
    QVERIFY(!m_mainForm->ExtrasExportHTML->isEnabled());
    m_mainForm->FilePrint1->trigger();
    QCOMPARE(m_interaction->MessageTexts(),
             QStringList{QStringLiteral("Zur Zeit ist kein Druck eingebunden.")});
}

// Creates the application and runs every private slot, with init before and cleanup after each
// one.
QTEST_MAIN(CompareExportTest)
#include "compareexport_test.moc"
