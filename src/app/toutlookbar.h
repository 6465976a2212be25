#pragma once

#include <QWidget>

class QPushButton;
class QTimer;

namespace skm {

// A two-page outlook bar: the page buttons stack at the top and bottom, the selected page fills
// the space between them, and a page change slides the second button across in a few steps.
class TOutlookBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int ButtonHeight = 20;
    static constexpr int AnimationSteps = 7;
    static constexpr int AnimationIntervalMs = 1;

    TOutlookBar(const QString& firstCaption, QWidget* firstPage, const QString& secondCaption,
                QWidget* secondPage, QWidget* parent = nullptr);

    QPushButton* OBBtnDataBases = nullptr; // selects the first page
    QPushButton* OBBtnCompare = nullptr;   // selects the second page

    int CurrentPage() const { return m_targetPage; }
    bool Animating() const;
    // Shows the page, sliding over unless animate is false.
    void SetCurrentPage(int page, bool animate = true);

signals:
    void PageChanged(int page);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Step();
    void PlaceChildren();

    QWidget* m_pages[2] = {nullptr, nullptr};
    QTimer* m_timer = nullptr;
    int m_targetPage = 0;
    // How far the second button has moved up: 0 = at the bottom (first page), AnimationSteps =
    // at the top below the first button (second page).
    int m_position = 0;
};

} // namespace skm
