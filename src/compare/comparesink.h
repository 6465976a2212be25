#pragma once

#include "compare/resultrow.h"

#include <QString>

namespace skm {

// How the compare engine talks to its owner (the compare window or the command line). The
// engine never touches a widget; every call comes from the thread that runs the engine.
class CompareSink {
public:
    enum class Bar { Passes = 1, Objects = 2, Entries = 3 };

    virtual ~CompareSink() = default;

    virtual void addResultRow(const ResultRow& row) = 0;
    // A finished log line: time stamp, " : " and the message.
    virtual void addLogLine(const QString& line) = 0;

    virtual void setProgressMaximum(Bar bar, int maximum) = 0;
    virtual void setProgressPosition(Bar bar, int position) = 0;
    virtual void advanceProgress(Bar bar) = 0;

    // Lets pending window messages run; nothing to do for a headless owner.
    virtual void yield() {}
    // Read at every progress step; true ends the run with "SKM-Abbruch".
    virtual bool cancelRequested() const { return false; }
};

} // namespace skm
