/*
 * Hosts one compare, stacked top to bottom: a connection info bar, a thin strip that toggles it,
 * the result grid and a progress panel. RunCompare hands this window to a BackgroundCompare. The
 * lowercase methods take the run's output: they append rows to the grid model, add lines to m_log,
 * move the progress bars and set captions. m_run is set only while a run lasts and m_exporting
 * only while an export is being built; closeEvent refuses to close during either, and cancels a
 * run instead. Export and print both work from a ResultTable copied out of the grid's model.
 */
#include "compare/ui/tmdicompwin.h"

#include "app/tmainform.h"
#include "compare/backgroundcompare.h"
#include "compare/exportformat.h"
#include "compare/printlayout.h"
#include "compare/ui/comparegrid.h"
#include "compare/ui/compareprogresspanel.h"
#include "compare/ui/conninfobar.h"
#include "compare/ui/printpreview.h"
#include "compare/ui/resultmodel.h"
#include "compare/ui/resultprinter.h"
#include "schema/connectiondescription.h"
#include "schema/skmerror.h"
#include "windows/tmdichild.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QEventLoop>
#include <QLocale>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>

namespace skm {

namespace {

// A missing source window gives an empty side; otherwise the side holds the window's connection
// string and title.
CompareSide SideOf(const TMDIChild* window) {
    if (window == nullptr)
        return {};
    return {window->ConnectionString(), window->windowTitle()};
}

// The hourglass while an export or a printout is being made.
class BusyCursor {
public:
    // Set in the constructor and restored in the destructor, so the cursor comes back even when an
    // export or a printout throws.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// The date is written with the separator found in the system's short date format.
QString TodayText() {
    return PrintDateText(QDate::currentDate(),
                         DateSeparatorOf(QLocale::system().dateFormat(QLocale::ShortFormat)));
}

} // namespace

TMDICompWin::TMDICompWin(TMainForm* mainForm, QWidget* parent)
    : QWidget(parent), m_mainForm(mainForm), m_connInfo(new ConnInfoBar(this)),
      m_dummyToolWindow(new QFrame(this)), m_grid(new CompareGrid(this)),
      m_statusPanel(new CompareProgressPanel(this)),
      m_printPreview(std::make_unique<PrintPreviewDialogRunner>(this)) {
    setObjectName(QStringLiteral("TMDICompWin"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Untergeordnetes MDI"));

    m_dummyToolWindow->setObjectName(QStringLiteral("DummyToolWindow"));
    m_dummyToolWindow->setFixedHeight(12);
    m_dummyToolWindow->setToolTip(QStringLiteral("Verbindungsinformationen ein- oder ausblenden"));
    // The strip has no click signal, so the event filter turns a mouse release on it into
    // DummyToolWindowMouseUp.
    m_dummyToolWindow->installEventFilter(this);

    auto* tablePanel = new QFrame(this);
    tablePanel->setObjectName(QStringLiteral("TablePanel"));
    tablePanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* tableLayout = new QVBoxLayout(tablePanel);
    tableLayout->setContentsMargins(1, 1, 1, 1);
    tableLayout->addWidget(m_grid);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_connInfo);
    layout->addWidget(m_dummyToolWindow);
    layout->addWidget(tablePanel, 1);
    layout->addWidget(m_statusPanel);

    // When the main window cancels running work, the cancel reaches this window's run.
    if (mainForm != nullptr)
        connect(mainForm, &TMainForm::CancelRunningWork, this, &TMDICompWin::CancelCompare);
}

TMDICompWin::~TMDICompWin() = default;

void TMDICompWin::RunCompare() {
    // Reset, so a cancel from an earlier run does not close the window after this one.
    m_cancelRequested = false;
    m_side1 = SideOf(SourceWindow1);
    m_side2 = SideOf(SourceWindow2);
    // The run lives in this stack frame, and m_run points at it only until Run returns, so
    // CancelCompare and closeEvent never reach it afterwards.
    BackgroundCompare run(m_side1, m_side2, Options, *this);
    m_run = &run;
    const CompareOutcome outcome = run.Run();
    m_run = nullptr;
    // Columns are fitted once all rows are in, also after a cancel or a failure.
    m_grid->fitColumnsToContents();
    // Also a close asked for during the run ends here: the run has ended, the window may go.
    if (outcome.cancelRequested || m_cancelRequested)
        CloseWindow();
    // The failure is thrown after any closing, for the caller (the selection dialog's OKBtnClick)
    // to show.
    if (outcome.status == CompareOutcome::Status::Failed)
        throw SkmError(outcome.message);
}

void TMDICompWin::CancelCompare() {
    // The flag makes RunCompare close the window after the run even when the outcome reports no
    // cancel; without a run, only the flag is set.
    m_cancelRequested = true;
    if (m_run != nullptr)
        m_run->Cancel();
}

void TMDICompWin::FitConnectionInfo() {
    m_connInfo->FitConnectionInfo();
}

void TMDICompWin::ExportResult(const QString& actionName) {
    if (m_mainForm == nullptr)
        return;
    UserInteraction& interaction = m_mainForm->Interaction();
    const ExportFormat format = ExportFormatOfAction(actionName);
    FileDialogRequest request;
    request.filter = ExportFilter(format);
    request.createPrompt = true;
    const QString fileName = interaction.OpenFileName(request);
    // A cancelled file dialog gives an empty name; an action without an export format also ends
    // here, after the dialog was shown.
    if (fileName.isEmpty() || format == ExportFormat::None)
        return;
    try {
        // The busy cursor covers building and writing the file, and is gone before an error is
        // shown.
        BusyCursor busy;
        WriteExportFile(fileName, ExportInBackground(format));
    } catch (const SkmError& error) {
        interaction.ShowError(error.message());
    }
}

QByteArray TMDICompWin::ExportInBackground(ExportFormat format) {
    // A large grid takes seconds to write: the file is built on a worker thread from a copy of
    // the grid while this thread keeps painting. User input waits until the file is built, and
    // the main window counts as busy, so that neither the grid nor the windows change meanwhile.
    const ResultTable table = m_grid->resultModel()->Table();
    QByteArray bytes;
    std::optional<SkmError> failure;
    // The lambda captures bytes and failure by reference; both are read only after wait(), once
    // the thread is done.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            // Exceptions are caught inside the thread and carried out in failure, because one
            // escaping the thread function would not reach this caller.
            bytes = ExportBytes(format, table);
        } catch (const SkmError& error) {
            failure = error;
        } catch (const std::exception& error) {
            failure = SkmError(QString::fromLocal8Bit(error.what()));
        }
    }));
    QEventLoop loop;
    // Connected before start, so even a worker that finishes at once ends the loop.
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    m_exporting = true;
    if (m_mainForm != nullptr)
        m_mainForm->SetCompareRunning(true);
    worker->start();
    // Painting and timers keep running, while clicks and keys wait until the loop ends.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The thread must have fully stopped before its captured locals are read and the QThread is
    // destroyed.
    worker->wait();
    m_exporting = false;
    if (m_mainForm != nullptr)
        m_mainForm->SetCompareRunning(false);
    // Thrown on this thread, after the busy state has been cleared.
    if (failure)
        throw *failure;
    return bytes;
}

void TMDICompWin::BuildPrintTitle() {
    // Built from the two sides that RunCompare stored.
    m_printTitle = PrintTitleLines(m_side1.title, m_side1.connectionString, m_side2.title,
                                   m_side2.connectionString);
}

void TMDICompWin::SetPrintPreview(std::unique_ptr<PrintPreview> preview) {
    m_printPreview = std::move(preview);
}

void TMDICompWin::PrintResult() {
    BuildPrintTitle();
    const ResultTable table = m_grid->resultModel()->Table();
    const ResultPrinter printout(table, m_printTitle, TodayText());
    // Uses the default printer at high resolution, with the page layout kept from an earlier
    // accepted preview, or portrait when there is none.
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    if (m_pageLayout)
        printer.setPageLayout(*m_pageLayout);
    else
        printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(QString());
    QString failure;
    // Errors are caught inside paint and shown only after the preview has returned.
    const auto paint = [&](QPrinter& target) {
        try {
            BusyCursor busy;
            printout.Print(target);
        } catch (const SkmError& error) {
            failure = error.message();
        }
    };
    // Only when Exec answers true is the printer's page layout kept for the next printout.
    if (m_printPreview->Exec(printer, paint))
        m_pageLayout = printer.pageLayout();
    if (!failure.isEmpty() && m_mainForm != nullptr)
        m_mainForm->Interaction().ShowError(failure);
}

void TMDICompWin::closeEvent(QCloseEvent* event) {
    if (m_exporting) {
        // The export reads this window's grid until it has ended.
        event->ignore();
        return;
    }
    if (m_run != nullptr) {
        // The run still writes into this window: stop it first, RunCompare closes afterwards.
        CancelCompare();
        event->ignore();
        return;
    }
    // Only a close that goes through is unregistered from the main window.
    if (m_mainForm != nullptr)
        m_mainForm->UnregisterCompareWindow(this);
    event->accept();
}

void TMDICompWin::CloseWindow() {
    // Inside an MDI area the subwindow is closed; a stand-alone widget closes itself.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

bool TMDICompWin::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_dummyToolWindow && event->type() == QEvent::MouseButtonRelease)
        DummyToolWindowMouseUp();
    return QWidget::eventFilter(watched, event);
}

void TMDICompWin::DummyToolWindowMouseUp() {
    // Shows the info bar when hidden and hides it when shown.
    m_connInfo->setVisible(m_connInfo->isHidden());
}

void TMDICompWin::addResultRow(const ResultRow& row) {
    addResultRows({row});
}

void TMDICompWin::addResultRows(const std::vector<ResultRow>& rows) {
    // m_resultCount adds up every row passed in, batch by batch.
    m_resultCount += static_cast<int>(rows.size());
    m_grid->resultModel()->appendRows(rows);
}

void TMDICompWin::addLogLine(const QString& line) {
    m_log.AddFormattedLine(line);
}

void TMDICompWin::setProgressMaximum(Bar bar, int maximum) {
    // A range of 0 to 0 would show a busy bar; an empty object shows an empty one instead.
    m_statusPanel->bar(bar)->setRange(0, std::max(1, maximum));
}

void TMDICompWin::setProgressPosition(Bar bar, int position) {
    m_statusPanel->bar(bar)->setValue(position);
}

void TMDICompWin::advanceProgress(Bar bar) {
    QProgressBar* progress = m_statusPanel->bar(bar);
    progress->setValue(progress->value() + 1);
}

void TMDICompWin::showProgress(bool visible) {
    m_statusPanel->ShowProgress(visible);
}

void TMDICompWin::setCompareRunning(bool running) {
    if (m_mainForm != nullptr)
        m_mainForm->SetCompareRunning(running);
    // The signal goes out whether or not a main form exists.
    emit compareRunningChanged(running);
}

void TMDICompWin::setValueCaptions(const QString& title1, const QString& title2) {
    m_grid->resultModel()->setConnectionCaptions(title1, title2);
}

void TMDICompWin::setCompareCaption(const QString& caption) {
    setWindowTitle(caption);
}

void TMDICompWin::registerCompare() {
    if (m_mainForm != nullptr)
        m_mainForm->RegisterCompareWindow(this);
}

void TMDICompWin::showConnectionInfo(const QString& connectionString1,
                                     const QString& connectionString2) {
    // Both connection strings are described in expanded form, and the bar is shown even if the
    // user had hidden it.
    m_connInfo->ShowDescriptions(DescribeConnectionExpanded(connectionString1),
                                 DescribeConnectionExpanded(connectionString2));
    m_connInfo->show();
}

void TMDICompWin::showErrorMessage(const QString& message) {
    if (m_mainForm != nullptr)
        m_mainForm->Interaction().ShowError(message);
}

} // namespace skm
