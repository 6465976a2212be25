/*
 * Stacks two pages between two fixed-height buttons and switches pages by sliding the second
 * button. SetCurrentPage records the target and either starts the timer, whose Step moves
 * m_position one unit per tick, or jumps straight to the goal. Step and resizeEvent both call
 * PlaceChildren, which derives every geometry from m_position and the current size.
 */
#include "app/toutlookbar.h"

#include <QPushButton>
#include <QTimer>

namespace skm {

TOutlookBar::TOutlookBar(const QString& firstCaption, QWidget* firstPage,
                         const QString& secondCaption, QWidget* secondPage, QWidget* parent)
    : QWidget(parent), m_pages{firstPage, secondPage}, m_timer(new QTimer(this)) {
    OBBtnDataBases = new QPushButton(firstCaption, this);
    OBBtnDataBases->setObjectName(QStringLiteral("OBBtnDataBases"));
    OBBtnCompare = new QPushButton(secondCaption, this);
    OBBtnCompare->setObjectName(QStringLiteral("OBBtnCompare"));
    for (QPushButton* button : {OBBtnDataBases, OBBtnCompare}) {
        button->setFixedHeight(ButtonHeight);
        button->setFocusPolicy(Qt::NoFocus);
    }
    for (QWidget* page : m_pages) {
        page->setParent(this);
    }
    m_pages[1]->hide();
    // The buttons are raised after the pages became children, so they are drawn above the pages
    // while the second button slides across them.
    OBBtnDataBases->raise();
    OBBtnCompare->raise();

    m_timer->setInterval(AnimationIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &TOutlookBar::Step);
    connect(OBBtnDataBases, &QPushButton::clicked, this, [this] { SetCurrentPage(0); });
    connect(OBBtnCompare, &QPushButton::clicked, this, [this] { SetCurrentPage(1); });
}

bool TOutlookBar::Animating() const {
    return m_timer->isActive();
}

void TOutlookBar::SetCurrentPage(int page, bool animate) {
    page = page == 0 ? 0 : 1;
    // Only a request for the settled current page is ignored; a new target during a slide lets the
    // running timer move back from the present position.
    if (page == m_targetPage && !Animating()) {
        return;
    }
    m_targetPage = page;
    m_pages[0]->show();
    m_pages[1]->show();
    if (animate) {
        m_timer->start();
    } else {
        m_position = page == 0 ? 0 : AnimationSteps;
        // Step finds the goal already reached, so it stops any running slide, hides the other page
        // and emits PageChanged at once.
        Step();
    }
}

void TOutlookBar::Step() {
    const int goal = m_targetPage == 0 ? 0 : AnimationSteps;
    if (m_position < goal) {
        ++m_position;
    } else if (m_position > goal) {
        --m_position;
    }
    if (m_position == goal) {
        m_timer->stop();
        m_pages[1 - m_targetPage]->hide();
        emit PageChanged(m_targetPage);
    }
    PlaceChildren();
}

void TOutlookBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceChildren();
}

void TOutlookBar::PlaceChildren() {
    const int w = width();
    const int h = height();
    const int bottom = std::max(ButtonHeight, h - ButtonHeight);
    // The second button slides between the bottom edge and the place below the first button.
    const int second = bottom - (bottom - ButtonHeight) * m_position / AnimationSteps;
    OBBtnDataBases->setGeometry(0, 0, w, ButtonHeight);
    OBBtnCompare->setGeometry(0, second, w, ButtonHeight);
    m_pages[0]->setGeometry(0, ButtonHeight, w, std::max(0, second - ButtonHeight));
    const int secondTop = second + ButtonHeight;
    m_pages[1]->setGeometry(0, secondTop, w, std::max(0, h - secondTop));
}

} // namespace skm
