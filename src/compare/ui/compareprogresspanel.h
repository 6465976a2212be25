#pragma once

#include "compare/comparesink.h"

#include <QFrame>

class QLabel;
class QProgressBar;

namespace skm {

// The progress display at the bottom of a compare window: passes ("Schritte:"), objects of
// the current pass ("Objekte:") and entries of the current object. Hidden until a run starts.
class CompareProgressPanel final : public QFrame {
    Q_OBJECT
public:
    explicit CompareProgressPanel(QWidget* parent = nullptr);

    QProgressBar* bar(CompareSink::Bar bar) const;
    // Shows or hides the two labels and the three bars together.
    void ShowProgress(bool visible);

private:
    QLabel* m_lblSteps;
    QLabel* m_lblObjects;
    QProgressBar* m_bars[3];
};

} // namespace skm
