/*
 * Implements the compare window's read-only result grid, a QTableView over a ResultModel that the
 * grid creates as its child. A header click goes through GridSortState, which decides whether the
 * model is re-sorted, and the header's indicator is then always reset from that state. The copy
 * keys and the copy and cut slots put the selected row on the clipboard as plain text and HTML. A
 * tooltip appears only over a cell whose text is cut off. fitColumnsToContents recomputes every
 * width through FitColumnWidths.
 */
#include "compare/ui/comparegrid.h"

#include "compare/columnwidths.h"
#include "compare/rowtext.h"
#include "compare/ui/resultmodel.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QToolTip>
#include <array>

namespace skm {

namespace {

// Starting widths in pixels, one per model column in column order; the header also stretches the
// last column to fill the view.
constexpr std::array<int, 7> ColumnWidths{62, 77, 155, 93, 186, 115, 120};
constexpr int RowHeight = 18;

bool IsCopyKey(const QKeyEvent* event) {
    // The keypad flag is masked out, so Ins and Del on the numeric keypad count the same as the
    // main keys.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    // Ctrl+X counts as a copy as well, since nothing in the grid can be removed.
    return (mods == Qt::ControlModifier &&
            (key == Qt::Key_C || key == Qt::Key_Insert || key == Qt::Key_X)) ||
           (mods == Qt::ShiftModifier && key == Qt::Key_Delete);
}

bool IsPasteKey(const QKeyEvent* event) {
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    return (mods == Qt::ControlModifier && event->key() == Qt::Key_V) ||
           (mods == Qt::ShiftModifier && event->key() == Qt::Key_Insert);
}

bool IsValueColumn(int column) {
    return column == ResultModel::ValueDb1 || column == ResultModel::ValueDb2;
}

// The column headers: a text that does not fit loses its middle, so that both the connection
// type at the start and the database at the end of a connection title stay visible.
class ResultGridHeader final : public QHeaderView {
public:
    explicit ResultGridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        // Example: a 200-pixel section with a 4-pixel header margin leaves 192. If it is the sort
        // column and the mark is 16 pixels, 20 more go, leaving 172 for the text. std::max keeps a
        // very narrow section from passing a negative width.
        int room = sectionSize(logicalIndex) -
                   2 * style()->pixelMetric(QStyle::PM_HeaderMargin, option, this);
        if (isSortIndicatorShown() && sortIndicatorSection() == logicalIndex)
            room -= style()->pixelMetric(QStyle::PM_HeaderMarkSize, option, this) +
                    style()->pixelMetric(QStyle::PM_HeaderMargin, option, this);
        option->text = fontMetrics().elidedText(option->text, Qt::ElideMiddle, std::max(0, room));
    }
};

} // namespace

// The model is parented to the grid, so the grid's lifetime bounds it.
CompareGrid::CompareGrid(QWidget* parent) : QTableView(parent), m_model(new ResultModel(this)) {
    setObjectName(QStringLiteral("CompareGrid"));
    setHorizontalHeader(new ResultGridHeader(this));
    setModel(m_model);
    setFrameShape(QFrame::NoFrame);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setShowGrid(true);
    setTextElideMode(Qt::ElideRight);
    // Wide value columns are scrolled into view by the pixel, not a whole column at a time.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(RowHeight);

    QHeaderView* columns = horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setStretchLastSection(true);
    columns->setSectionsClickable(true);
    columns->setHighlightSections(false);
    // Columns 5 and 6 carry long connection titles: the type at their start and the database
    // at their end tell them apart.
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columns->setSortIndicatorShown(true);
    // Widths are set after setModel, because the header has no sections before the model gives it
    // seven columns.
    for (int column = 0; column < static_cast<int>(ColumnWidths.size()); ++column)
        setColumnWidth(column, ColumnWidths[static_cast<std::size_t>(column)]);
    // The first indicator comes from m_sortState, not from the header's own default.
    showSortIndicator();
    connect(columns, &QHeaderView::sectionClicked, this, &CompareGrid::headerClicked);
}

void CompareGrid::headerClicked(int column) {
    // GridSortState weighs the clicked column against the number of results and answers whether
    // the model needs sorting.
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
    // Selection is single and by whole rows, so the first selected row is the only one.
    const QModelIndexList selected = selectionModel()->selectedRows();
    if (selected.isEmpty())
        return false;
    const ResultRow row = m_model->rowAt(selected.first().row());
    auto* mime = new QMimeData;
    mime->setText(RowText(row));
    mime->setHtml(RowHtml(row));
    // QClipboard takes ownership of the mime data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(mime);
    return true;
}

void CompareGrid::fitColumnsToContents() {
    const int available = viewport()->width();
    QHeaderView* header = horizontalHeader();
    std::vector<ColumnNeed> needs;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const int headerWidth = header->sectionSizeHint(column);
        const int cells = sizeHintForColumn(column);
        ColumnNeed need;
        if (IsValueColumn(column)) {
            // A long connection title in the header does not widen the column by itself.
            need.maximum = std::max(300, available * 45 / 100);
            need.content = std::max(cells, std::min(headerWidth, need.maximum / 2));
            // The differences are what the grid is for: these cells stay whole (up to the
            // maximum); a narrow window scrolls to them instead.
            need.minimum = std::min(need.content, need.maximum);
            need.keep = true;
        } else {
            // Other columns never shrink below their header text.
            need.minimum = headerWidth;
            // Example: a 1000-pixel viewport and an 80-pixel header give a maximum of 300; content
            // is the wider of cells and header.
            need.maximum = std::max(headerWidth, available * 30 / 100);
            need.content = std::max(cells, headerWidth);
        }
        needs.push_back(need);
    }
    // FitColumnWidths answers one width per need, in column order.
    const std::vector<int> widths = FitColumnWidths(needs, available);
    for (int column = 0; column < static_cast<int>(widths.size()); ++column)
        setColumnWidth(column, widths[static_cast<std::size_t>(column)]);
}

QString CompareGrid::cutOffText(const QPoint& position) const {
    const QModelIndex index = indexAt(position);
    if (!index.isValid())
        return {};
    const QString text = index.data().toString();
    if (text.isEmpty())
        return {};
    // The option is set up as the view paints the cell, so the delegate measures with the same
    // font and decorations.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    const int needed = itemDelegateForIndex(index)->sizeHint(option, index).width();
    // Example: if the text needs 240 pixels in a 186-pixel cell, the whole text is returned; a
    // text that fits returns empty.
    return needed > option.rect.width() ? text : QString();
}

bool CompareGrid::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString text = cutOffText(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport(),
                               visualRect(indexAt(help->pos())));
        // The tooltip event is consumed in both cases, so the base view never shows a tooltip of
        // its own.
        return true;
    }
    return QTableView::viewportEvent(event);
}

void CompareGrid::keyPressEvent(QKeyEvent* event) {
    if (IsCopyKey(event)) {
        copySelectedRow();
        // Accepting the event keeps the key from reaching parent widgets.
        event->accept();
        return;
    }
    if (IsPasteKey(event)) {
        event->accept(); // read-only grid
        return;
    }
    // All other keys, such as navigation, keep the table view's behaviour.
    QTableView::keyPressEvent(event);
}

} // namespace skm
