#pragma once

#include "compare/loglineformatter.h"

#include <QString>
#include <QStringList>

namespace skm {

// The log of one compare: time-stamped lines that only grow. Lives in memory with its owner.
// Not thread-safe; the compare window fills it on the user-interface thread from the lines the
// engine hands to its sink.
class CompareLog {
public:
    // Formats a line from the current local time and the message and appends it.
    void AddLogLine(const QString& message);
    // Appends a line that was already formatted (stamped at the moment it was written).
    void AddFormattedLine(const QString& line);
    int LogLineCount() const { return static_cast<int>(m_lines.size()); }
    // Replaces the caller's list by a copy of the lines, in order.
    void GetLogLines(QStringList& list) const { list = m_lines; }
    const QStringList& lines() const { return m_lines; }

    // What a window that keeps no log answers for LogLineCount.
    static constexpr int NoLog = -1;

private:
    LogLineFormatter m_formatter;
    QStringList m_lines;
};

} // namespace skm
