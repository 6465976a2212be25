/*
 * Builds the progress strip at the bottom of a compare window: two captions and three bars in one
 * row, hidden until ShowProgress(true). Callers reach a bar by its CompareSink::Bar value through
 * bar(), which turns the enum into an array position.
 */
#include "compare/ui/compareprogresspanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace skm {

namespace {

// A width of 0 leaves the bar without a fixed width; the third bar uses this and takes the
// layout's stretch instead.
QProgressBar* ProgressBar(QWidget* parent, const char* name, int maximum, int width) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setRange(0, maximum);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setFixedHeight(19);
    if (width > 0)
        bar->setFixedWidth(width);
    return bar;
}

} // namespace

CompareProgressPanel::CompareProgressPanel(QWidget* parent)
    : QFrame(parent), m_lblSteps(new QLabel(QStringLiteral("Schritte:"), this)),
      m_lblObjects(new QLabel(QStringLiteral("Objekte:"), this)),
      m_bars{ProgressBar(this, "ProgressBar1", 100, 119),
             ProgressBar(this, "ProgressBar2", 500, 153),
             ProgressBar(this, "ProgressBar3", 500, 0)} {
    setObjectName(QStringLiteral("StatusPanel"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setFixedHeight(23);
    m_lblSteps->setObjectName(QStringLiteral("lblSteps"));
    m_lblObjects->setObjectName(QStringLiteral("lblObjects"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 1, 10, 1);
    layout->setSpacing(4);
    layout->addWidget(m_lblSteps);
    layout->addWidget(m_bars[0]);
    layout->addWidget(m_lblObjects);
    layout->addWidget(m_bars[1]);
    // Stretch factor 1 gives the third bar all the width left over in the row.
    layout->addWidget(m_bars[2], 1);
    // Everything starts hidden until a run starts.
    ShowProgress(false);
}

QProgressBar* CompareProgressPanel::bar(CompareSink::Bar bar) const {
    // The Bar values are taken as numbered from 1: value 1 gives m_bars[0] and value 3 gives
    // m_bars[2]. Only the values 1 to 3 map to a bar.
    return m_bars[static_cast<int>(bar) - 1];
}

void CompareProgressPanel::ShowProgress(bool visible) {
    m_lblSteps->setVisible(visible);
    m_lblObjects->setVisible(visible);
    for (QProgressBar* bar : m_bars)
        bar->setVisible(visible);
}

} // namespace skm
