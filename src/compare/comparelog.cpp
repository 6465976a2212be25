/*
 * Stores formatted log lines as UTF-8 in large byte blocks, each line recorded by its block,
 * offset and length. Lines are decoded back to QString only when read.
 */
#include "compare/comparelog.h"

#include <algorithm>

namespace skm {

namespace {

// 1 MiB per block; a longer line gets a block reserved to its own size.
constexpr qsizetype BlockSize = 1 << 20;

} // namespace

void CompareLog::AddLogLine(const QString& message) {
    AddFormattedLine(m_formatter.format(message));
}

void CompareLog::AddFormattedLine(const QString& line) {
    const QByteArray utf8 = line.toUtf8();
    // A new block starts when the line would exceed the reserved capacity, so appends never
    // reallocate a block and recorded offsets stay valid.
    if (m_blocks.empty() || m_blocks.back().size() + utf8.size() > m_blocks.back().capacity()) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(std::max(BlockSize, utf8.size()));
    }
    QByteArray& block = m_blocks.back();
    m_lines.push_back({static_cast<std::uint32_t>(m_blocks.size() - 1),
                       static_cast<std::uint32_t>(block.size()),
                       static_cast<std::uint32_t>(utf8.size())});
    block.append(utf8);
}

QString CompareLog::line(int index) const {
    const Place& place = m_lines[static_cast<std::size_t>(index)];
    return QString::fromUtf8(m_blocks[place.block].constData() + place.offset,
                             static_cast<qsizetype>(place.size));
}

void CompareLog::GetLogLines(QStringList& list) const {
    list.clear();
    list.reserve(LogLineCount());
    for (int i = 0; i < LogLineCount(); ++i)
        list.append(line(i));
}

} // namespace skm
