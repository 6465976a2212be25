/*
 * Keeps the result rows, keeps log lines only when asked to, and forwards the progress of passes
 * and objects to an optional terminal display. Each counter change redraws both counters, while
 * entry progress is dropped.
 */
#include "cli/clicomparesink.h"

#include "cli/terminalprogress.h"

namespace skm::cli {

void CliCompareSink::addLogLine(const QString& line) {
    if (m_keepLog)
        m_logLines.append(line);
}

void CliCompareSink::setProgressMaximum(Bar bar, int maximum) {
    if (Counter* c = counter(bar)) {
        c->maximum = maximum;
        // Both counters are sent on every change, so the display always shows the current pair.
        show();
    }
}

void CliCompareSink::setProgressPosition(Bar bar, int position) {
    if (Counter* c = counter(bar)) {
        c->position = position;
        show();
    }
}

void CliCompareSink::advanceProgress(Bar bar) {
    if (Counter* c = counter(bar)) {
        ++c->position;
        show();
    }
}

// Showing does nothing here; the next counter change redraws the display.
void CliCompareSink::showProgress(bool visible) {
    if (!visible && m_progress)
        m_progress->clear();
}

// The entries of one object pass too quickly to be worth showing; only passes and objects are.
CliCompareSink::Counter* CliCompareSink::counter(Bar bar) {
    switch (bar) {
    case Bar::Passes:
        return &m_passes;
    case Bar::Objects:
        return &m_objects;
    case Bar::Entries:
        // A null counter makes every caller ignore entry updates.
        return nullptr;
    }
    // Reached only for a value outside the enum.
    return nullptr;
}

void CliCompareSink::show() {
    if (!m_progress)
        return;
    m_progress->setPasses(m_passes.position, m_passes.maximum);
    m_progress->setObjects(m_objects.position, m_objects.maximum);
}

} // namespace skm::cli
