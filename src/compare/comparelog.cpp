#include "compare/comparelog.h"

namespace skm {

void CompareLog::AddLogLine(const QString& message) {
    m_lines.append(m_formatter.format(message));
}

void CompareLog::AddFormattedLine(const QString& line) {
    m_lines.append(line);
}

} // namespace skm
