#pragma once

#include "compare/loglineformatter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace skm {

// The log of one compare: time-stamped lines that only grow. Lives in memory with its owner and
// keeps its lines as UTF-8 in blocks of about a megabyte, a third of what a list of strings
// takes, so the log of a large compare (a quarter of a million lines) stays small.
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
    void GetLogLines(QStringList& list) const;
    QString line(int index) const;

    // What a window that keeps no log answers for LogLineCount.
    static constexpr int NoLog = -1;

private:
    struct Place {
        std::uint32_t block;
        std::uint32_t offset;
        std::uint32_t size;
    };

    LogLineFormatter m_formatter;
    std::vector<QByteArray> m_blocks;
    std::vector<Place> m_lines;
};

} // namespace skm
