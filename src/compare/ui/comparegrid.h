#pragma once

#include "compare/gridsortstate.h"

#include <QTableView>

namespace skm {

class ResultModel;

// The result grid of a compare window: seven resizable columns over a ResultModel, whole-row
// single selection, read-only. A click on a column header sorts the result rows (see
// GridSortState); Ctrl+C, Ctrl+Ins, Ctrl+X and Shift+Del copy the selected row as TAB-separated
// text ended by CR LF (and as an HTML row); Ctrl+V and Shift+Ins change nothing.
class CompareGrid final : public QTableView {
    Q_OBJECT
public:
    explicit CompareGrid(QWidget* parent = nullptr);

    ResultModel* resultModel() const { return m_model; }
    const GridSortState& sortState() const { return m_sortState; }

    // Puts the selected row on the clipboard; false when no row is selected.
    bool copySelectedRow() const;

public slots:
    // The main window's "&Kopieren" and "&Ausschneiden": both copy, the grid is read-only.
    void copy() { copySelectedRow(); }
    void cut() { copySelectedRow(); }

public:
    // Sizes the columns to their texts within bounds (FitColumnWidths), the two value columns
    // first; called when a run has ended.
    void fitColumnsToContents();
    // The whole text of the cell at a viewport position when the cell cuts it off, else empty.
    QString cutOffText(const QPoint& position) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void headerClicked(int column);
    void showSortIndicator();

    ResultModel* m_model;
    GridSortState m_sortState;
};

} // namespace skm
