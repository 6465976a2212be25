#pragma once

#include <QElapsedTimer>
#include <QString>
#include <cstdio>

namespace skm::cli {

// A one-line progress bar over the objects of the current pass, redrawn in place on a
// terminal. Redraws are limited to a few per second so that a large compare does not spend
// its time writing to the terminal.
class TerminalProgress {
public:
    explicit TerminalProgress(std::FILE* terminal) : m_terminal(terminal) {}
    ~TerminalProgress() { clear(); }
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    void setPasses(int position, int maximum);
    void setObjects(int position, int maximum);
    // Removes the bar so that later output starts on a clean line.
    void clear();

private:
    void redraw(bool force);
    QString line() const;

    std::FILE* m_terminal;
    QElapsedTimer m_sinceDraw;
    bool m_drawn = false;
    int m_passPosition = 0;
    int m_passMaximum = 0;
    int m_objectPosition = 0;
    int m_objectMaximum = 0;
};

} // namespace skm::cli
