/*
 * Keeps the latest pass and object positions and rewrites a single terminal line in place, using a
 * carriage return and the erase-to-end-of-line escape. Object steps within one pass redraw at most
 * once per RedrawIntervalMs. A changed pass, a changed object maximum or a position that moves
 * backwards redraws at once, so a switch is never hidden. clear erases the line only if something
 * was drawn, and the destructor calls it.
 */
#include "cli/terminalprogress.h"

#include <algorithm>

namespace skm::cli {
namespace {
constexpr int BarWidth = 30;
constexpr qint64 RedrawIntervalMs = 100;
} // namespace

void TerminalProgress::setPasses(int position, int maximum) {
    const bool changed = position != m_passPosition || maximum != m_passMaximum;
    m_passPosition = position;
    m_passMaximum = maximum;
    redraw(changed);
}

void TerminalProgress::setObjects(int position, int maximum) {
    // A changed maximum or a falling position means the object count restarted for a new pass.
    const bool newPass = maximum != m_objectMaximum || position < m_objectPosition;
    m_objectPosition = position;
    m_objectMaximum = maximum;
    redraw(newPass);
}

void TerminalProgress::clear() {
    if (!m_drawn)
        return;
    std::fputs("\r\033[K", m_terminal);
    std::fflush(m_terminal);
    m_drawn = false;
}

void TerminalProgress::redraw(bool force) {
    if (!force && m_drawn && m_sinceDraw.isValid() && m_sinceDraw.elapsed() < RedrawIntervalMs)
        return;
    const QByteArray text = line().toUtf8();
    std::fprintf(m_terminal, "\r\033[K%s", text.constData());
    std::fflush(m_terminal);
    m_drawn = true;
    m_sinceDraw.start();
}

QString TerminalProgress::line() const {
    const int maximum = std::max(m_objectMaximum, 0);
    const int position = std::clamp(m_objectPosition, 0, maximum);
    // 15 of 60 objects with BarWidth 30 fill 15*30/60 = 7 cells; the qint64 product keeps large
    // counts from overflowing int.
    const int filled = maximum > 0 ? static_cast<int>(qint64(position) * BarWidth / maximum) : 0;
    const int pass = std::clamp(m_passPosition, 0, std::max(m_passMaximum - 1, 0));
    // Without a name at that index the fallback is generic: pass index 2 of 4 reads "Durchgang
    // 3/4".
    const QString name = m_passNames.value(
        pass, QStringLiteral("Durchgang %1/%2").arg(pass + 1).arg(std::max(m_passMaximum, 1)));
    return QStringLiteral("%1 [%2%3] %4/%5")
        .arg(name, QString(filled, u'#'), QString(BarWidth - filled, u'.'))
        .arg(position)
        .arg(maximum);
}

// Two passes per checked kind, tables before procedures; the pass position given to setPasses
// indexes this list.
QStringList TerminalProgress::PassNames(const CompareOptions& options) {
    QStringList names;
    if (options.CheckTables)
        names << QStringLiteral("Tabellen (1 - 2)") << QStringLiteral("Tabellen (2 - 1)");
    if (options.CheckProcedures)
        names << QStringLiteral("Proceduren (1 - 2)") << QStringLiteral("Proceduren (2 - 1)");
    return names;
}

} // namespace skm::cli
