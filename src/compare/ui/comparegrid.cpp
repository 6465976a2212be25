#include "compare/ui/comparegrid.h"

#include "compare/rowtext.h"
#include "compare/ui/resultmodel.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <array>

namespace skm {

namespace {

constexpr std::array<int, 7> ColumnWidths{62, 77, 155, 93, 186, 115, 120};
constexpr int RowHeight = 18;

bool IsCopyKey(const QKeyEvent* event) {
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    return (mods == Qt::ControlModifier &&
            (key == Qt::Key_C || key == Qt::Key_Insert || key == Qt::Key_X)) ||
           (mods == Qt::ShiftModifier && key == Qt::Key_Delete);
}

bool IsPasteKey(const QKeyEvent* event) {
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    return (mods == Qt::ControlModifier && event->key() == Qt::Key_V) ||
           (mods == Qt::ShiftModifier && event->key() == Qt::Key_Insert);
}

} // namespace

CompareGrid::CompareGrid(QWidget* parent) : QTableView(parent), m_model(new ResultModel(this)) {
    setObjectName(QStringLiteral("CompareGrid"));
    setModel(m_model);
    setFrameShape(QFrame::NoFrame);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setShowGrid(true);
    setTextElideMode(Qt::ElideRight);

    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(RowHeight);

    QHeaderView* columns = horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setStretchLastSection(true);
    columns->setSectionsClickable(true);
    columns->setHighlightSections(false);
    // Columns 5 and 6 carry long connection titles: their beginning is what tells them apart.
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columns->setSortIndicatorShown(true);
    for (int column = 0; column < static_cast<int>(ColumnWidths.size()); ++column)
        setColumnWidth(column, ColumnWidths[static_cast<std::size_t>(column)]);
    showSortIndicator();
    connect(columns, &QHeaderView::sectionClicked, this, &CompareGrid::headerClicked);
}

void CompareGrid::headerClicked(int column) {
    if (m_sortState.click(column, m_model->resultCount()))
        m_model->sort(column, m_sortState.ascending() ? Qt::AscendingOrder : Qt::DescendingOrder);
    // The header turns its indicator by itself on every click; it shows ours instead.
    showSortIndicator();
}

void CompareGrid::showSortIndicator() {
    horizontalHeader()->setSortIndicator(
        m_sortState.column(), m_sortState.ascending() ? Qt::AscendingOrder : Qt::DescendingOrder);
}

bool CompareGrid::copySelectedRow() const {
    const QModelIndexList selected = selectionModel()->selectedRows();
    if (selected.isEmpty())
        return false;
    const ResultRow row = m_model->rowAt(selected.first().row());
    auto* mime = new QMimeData;
    mime->setText(RowText(row));
    mime->setHtml(RowHtml(row));
    QApplication::clipboard()->setMimeData(mime);
    return true;
}

void CompareGrid::keyPressEvent(QKeyEvent* event) {
    if (IsCopyKey(event)) {
        copySelectedRow();
        event->accept();
        return;
    }
    if (IsPasteKey(event)) {
        event->accept(); // read-only grid
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace skm
