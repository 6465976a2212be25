#pragma once

#include "app/mdichildinfo.h"
#include "compare/comparelog.h"
#include "compare/compareoptions.h"
#include "compare/compareside.h"
#include "compare/comparesink.h"
#include "compare/exportformat.h"

#include <QPageLayout>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>

namespace skm {

class BackgroundCompare;
class CompareGrid;
class CompareProgressPanel;
class ConnInfoBar;
class PrintPreview;
class TMainForm;
class TMDIChild;

// The window of one compare: information bar, toggle strip, result grid, progress display and
// the log. The creator sets SourceWindow1, SourceWindow2 and Options, calls RunCompare once
// and then FitConnectionInfo. The run works on a worker thread; this window receives its rows,
// log lines and progress on the user-interface thread (it is the run's sink).
//
// Closing the window while its run is going on cancels the run; the window closes when the
// run has ended. Everything here runs on the user-interface thread.
class TMDICompWin final : public QWidget, public MdiChildInfo, private CompareSink {
    Q_OBJECT
public:
    explicit TMDICompWin(TMainForm* mainForm, QWidget* parent = nullptr);
    ~TMDICompWin() override;

    QPointer<TMDIChild> SourceWindow1;
    QPointer<TMDIChild> SourceWindow2;
    CompareOptions Options;
    // The baseline file a compare document names for this compare, kept for the next save.
    QString BaselineFile;

    // Runs the compare and returns when it has ended, keeping the windows responsive
    // meanwhile. A cancelled run closes the window. Throws SkmError with the failure's message
    // when a name list could not be read (the closing steps have run).
    void RunCompare();
    // Asks a running compare to stop at its next progress step.
    void CancelCompare();
    void FitConnectionInfo();

    // Export of the grid in its current order (main window export actions): a file dialog with
    // the filter of the action, then the format of the action written under the name exactly
    // as chosen. Ctrl+E ("ExtrasExport") shows the dialog without filter and writes nothing.
    // Failures are shown as error messages.
    void ExportResult(const QString& actionName);
    // Builds the title, shows the print settings dialog with its preview and prints the whole
    // grid from there. The page set-up chosen stays for the next print of this window.
    void PrintResult();
    // Replaces the print title by the eight lines of the two compared connections.
    void BuildPrintTitle();
    const QStringList& PrintTitle() const { return m_printTitle; }
    // The print settings dialog; tests put a printer into a PDF in its place.
    void SetPrintPreview(std::unique_ptr<PrintPreview> preview);

    bool IsRunning() const { return m_run != nullptr; }
    bool CancelRequested() const { return m_cancelRequested; }
    int ResultCount() const { return m_resultCount; }

    ChildKind kind() const override { return ChildKind::Compare; }
    int LogLineCount() const override { return m_log.LogLineCount(); }
    void GetLogLines(QStringList& list) const { m_log.GetLogLines(list); }

    CompareGrid* Grid() const { return m_grid; }
    ConnInfoBar* ConnInfo() const { return m_connInfo; }
    CompareProgressPanel* StatusPanel() const { return m_statusPanel; }
    QWidget* DummyToolWindow() const { return m_dummyToolWindow; }

signals:
    // The main window's CompareRunning was set (true) or cleared (false) for this window's run.
    void compareRunningChanged(bool running);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DummyToolWindowMouseUp();
    QByteArray ExportInBackground(ExportFormat format);
    void CloseWindow();

    // CompareSink, called on this thread by the run.
    void addResultRow(const ResultRow& row) override;
    void addResultRows(const std::vector<ResultRow>& rows) override;
    void addLogLine(const QString& line) override;
    void setProgressMaximum(Bar bar, int maximum) override;
    void setProgressPosition(Bar bar, int position) override;
    void advanceProgress(Bar bar) override;
    void showProgress(bool visible) override;
    void setCompareRunning(bool running) override;
    void setValueCaptions(const QString& title1, const QString& title2) override;
    void setCompareCaption(const QString& caption) override;
    void registerCompare() override;
    void showConnectionInfo(const QString& connectionString1,
                            const QString& connectionString2) override;
    void showErrorMessage(const QString& message) override;

    QPointer<TMainForm> m_mainForm;
    ConnInfoBar* m_connInfo;
    QWidget* m_dummyToolWindow;
    CompareGrid* m_grid;
    CompareProgressPanel* m_statusPanel;
    CompareLog m_log;
    int m_resultCount = 0;
    bool m_cancelRequested = false;
    bool m_exporting = false;
    BackgroundCompare* m_run = nullptr;
    CompareSide m_side1;
    CompareSide m_side2;
    QStringList m_printTitle;
    std::optional<QPageLayout> m_pageLayout; // after the first print: the set-up chosen
    std::unique_ptr<PrintPreview> m_printPreview;
};

} // namespace skm
