#pragma once

#include "compare/compareoptions.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <cstdio>

namespace skm::cli {

// A one-line progress bar over the objects of the current pass, redrawn in place on a
// terminal, headed by the name of the pass. Redraws are limited to a few per second so that a large
// compare does not spend its time writing to the terminal.
class TerminalProgress {
public:
    // passNames: the passes the compare will run, in order ("Tabellen (1 - 2)", ...).
    TerminalProgress(std::FILE* terminal, QStringList passNames)
        : m_terminal(terminal), m_passNames(std::move(passNames)) {}
    ~TerminalProgress() { clear(); }
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    void setPasses(int position, int maximum);
    void setObjects(int position, int maximum);
    // Removes the bar so that later output starts on a clean line.
    void clear();

    // The passes a compare with these options runs, named as its log names them.
    static QStringList PassNames(const CompareOptions& options);

private:
    void redraw(bool force);
    QString line() const;

    std::FILE* m_terminal;
    QStringList m_passNames;
    QElapsedTimer m_sinceDraw;
    bool m_drawn = false;
    int m_passPosition = 0;
    int m_passMaximum = 0;
    int m_objectPosition = 0;
    int m_objectMaximum = 0;
};

} // namespace skm::cli
