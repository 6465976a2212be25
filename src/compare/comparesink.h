#pragma once

#include "compare/resultrow.h"

#include <QString>
#include <memory>
#include <vector>

namespace skm {

class ReadCancel;

// How the compare engine talks to its owner (the compare window or the command line). The
// engine never touches a widget and knows no thread: every call below is made on the thread
// that runs CompareEngine::RunCompare, in the order the run produces them. An owner that runs
// the engine on a worker thread forwards the calls to its user-interface thread itself (queued,
// so the order is kept); only cancelRequested() is read from the engine's thread while the owner
// may set it from another one, so back it with an atomic.
//
// Order of the calls in a run:
//   setCompareRunning(true), yield(), setValueCaptions, setCompareCaption, registerCompare,
//   then either showErrorMessage(provider's message) and setCompareRunning(false) when a
//   connection cannot be opened (nothing else follows),
//   or showProgress(true), the log lines, showConnectionInfo, the passes (rows, log lines,
//   progress, yields), showErrorMessage("Vergleich durch Benutzer abgebrochen.") when the run
//   was cancelled, the log line "Vergleich beenden", showProgress(false),
//   setCompareRunning(false).
class CompareSink {
public:
    // ProgressBar1 counts passes, ProgressBar2 the objects of a pass, ProgressBar3 the fields,
    // indexes or parameters of an object.
    enum class Bar { Passes = 1, Objects = 2, Entries = 3 };

    virtual ~CompareSink() = default;

    virtual void addResultRow(const ResultRow& row) = 0;
    // Several rows in the order found; an owner that receives rows in batches (from a worker
    // thread) gets them this way. Stores each row by default.
    virtual void addResultRows(const std::vector<ResultRow>& rows) {
        for (const ResultRow& row : rows)
            addResultRow(row);
    }
    // False when the owner drops every log line: the run then does not build them.
    virtual bool keepsLogLines() const { return true; }
    // A finished log line: the time stamp of the moment it was written ("dd.mm.yyyy hh:nn:ss : ")
    // followed by the message. Store it as it is (CompareLog::AddFormattedLine).
    virtual void addLogLine(const QString& line) = 0;

    virtual void setProgressMaximum(Bar bar, int maximum) = 0;
    virtual void setProgressPosition(Bar bar, int position) = 0;
    virtual void advanceProgress(Bar bar) = 0;
    // Shows or hides the progress display (labels and the three bars).
    virtual void showProgress(bool /*visible*/) {}

    // Lets pending window messages run; nothing to do for a headless owner or a worker thread.
    virtual void yield() {}
    // Read after every progress step; true ends the run with the signal "SKM-Abbruch". The
    // owner clears its request before it starts the run.
    virtual bool cancelRequested() const { return false; }
    // What the owner fires together with its cancel request, from any thread, so that a wait for
    // a server ends at once; none when the owner cancels only between objects.
    virtual std::shared_ptr<ReadCancel> readCancel() const { return nullptr; }

    // The main window's CompareRunning: true at the start, false at the end of every run.
    virtual void setCompareRunning(bool /*running*/) {}
    // Header captions of the result columns 5 and 6: the titles of DB 1 and DB 2.
    virtual void setValueCaptions(const QString& /*title1*/, const QString& /*title2*/) {}
    // The window caption "Vergleich " + title 1 + " mit " + title 2.
    virtual void setCompareCaption(const QString& /*caption*/) {}
    // The moment to register the compare with the main window (after its caption is set).
    virtual void registerCompare() {}
    // Both connections are open: fill and show the connection information bar from the two
    // connection strings (passwords already masked; DescribeConnection needs none).
    virtual void showConnectionInfo(const QString& /*connectionString1*/,
                                    const QString& /*connectionString2*/) {}
    // A message box with the caption "Fehler: Skemora", the error icon and an OK button: a
    // connection that cannot be opened, or a cancelled run. The run goes on when it returns.
    virtual void showErrorMessage(const QString& /*message*/) {}
};

} // namespace skm
