/*
 * Holds a compare window's result rows as a Qt table model with seven columns and always at least
 * one row: while there are no results, a single empty row stands in. appendRows fills that row
 * first and inserts the rest. sort reorders the rows through SortedRowOrder and moves the
 * persistent indexes (selection, current row) with them. setConnectionCaptions supplies the
 * headers of the two value columns, and Table bundles header and rows.
 */
#include "compare/ui/resultmodel.h"

#include "compare/resultsort.h"
#include "compare/rowband.h"

#include <QGuiApplication>
#include <QPalette>

namespace skm {

ResultModel::ResultModel(QObject* parent) : QAbstractTableModel(parent) {}

ResultRow ResultModel::rowAt(int row) const {
    // Out-of-range rows, including the placeholder row 0 while there are no results, give an empty
    // ResultRow.
    return row >= 0 && row < resultCount() ? resultRow(row) : ResultRow{};
}

ResultTable ResultModel::Table() const {
    return MakeResultTable(ResultHeader(m_caption1, m_caption2), m_rows);
}

void ResultModel::appendRows(const std::vector<ResultRow>& rows) {
    if (rows.empty())
        return;
    auto next = rows.begin();
    // Example: appending 3 rows to an empty model puts the first into row 0 and signals
    // dataChanged for it. The other two are inserted as rows 1 to 2, because first is 1 and the
    // last is 1 + 2 - 1.
    if (m_rows.empty()) {
        // The first result takes the place of the empty row.
        m_rows.push_back(*next++);
        emit dataChanged(index(0, 0), index(0, ResultRow::ColumnCount - 1));
    }
    if (next == rows.end())
        return;
    const int first = resultCount();
    beginInsertRows({}, first, first + static_cast<int>(rows.end() - next) - 1);
    m_rows.insert(m_rows.end(), next, rows.end());
    endInsertRows();
}

void ResultModel::setConnectionCaptions(const QString& caption1, const QString& caption2) {
    m_caption1 = caption1;
    m_caption2 = caption2;
    // Only the headers of the two value columns change.
    emit headerDataChanged(Qt::Horizontal, ValueDb1, ValueDb2);
}

int ResultModel::rowCount(const QModelIndex& parent) const {
    // max(1, ...) keeps the placeholder row visible while there are no results.
    return parent.isValid() ? 0 : std::max(1, resultCount());
}

int ResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ResultRow::ColumnCount;
}

QVariant ResultModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // The placeholder row shows empty text in every column.
        return index.row() < resultCount() ? resultRow(index.row())[index.column()] : QString();
    case Qt::BackgroundRole:
        // The band follows the row's position, not its content, so banding stays in place after a
        // sort.
        return QGuiApplication::palette().brush(
            BandOfPosition(index.row()) == RowBand::Info ? QPalette::ToolTipBase : QPalette::Base);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    // The header shortens long connection titles; the tooltip shows them whole.
    switch (section) {
    case Level:
        return QStringLiteral("Level");
    case Objekt:
        return QStringLiteral("Objekt");
    case Bezeichnung:
        return QStringLiteral("Bezeichnung");
    case Eintrag:
        return QStringLiteral("Eintrag");
    case Name:
        return QStringLiteral("Name");
    case ValueDb1:
        return m_caption1;
    case ValueDb2:
        return m_caption2;
    default:
        return {};
    }
}

Qt::ItemFlags ResultModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void ResultModel::sort(int column, Qt::SortOrder order) {
    // Fewer than two results leave nothing to reorder; this also keeps the placeholder row out of
    // the sort.
    if (resultCount() < 2 || column < 0 || column >= ResultRow::ColumnCount)
        return;
    const std::vector<int> newOrder = SortedRowOrder(m_rows, column, order == Qt::AscendingOrder);

    // The signal must come before any row moves, so that views can record their persistent indexes
    // while those still point at the old rows.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newPosition(newOrder.size());
    std::vector<ResultRow> sorted;
    sorted.reserve(m_rows.size());
    for (std::size_t position = 0; position < newOrder.size(); ++position) {
        const auto oldRow = static_cast<std::size_t>(newOrder[position]);
        // newPosition maps each old row to its new one. Example: newOrder {2, 0, 1} gives
        // newPosition[2] = 0, newPosition[0] = 1 and newPosition[1] = 2.
        newPosition[oldRow] = static_cast<int>(position);
        sorted.push_back(std::move(m_rows[oldRow]));
    }
    m_rows = std::move(sorted);

    // Selection and current row follow their rows.
    const QModelIndexList oldIndexes = persistentIndexList();
    QModelIndexList newIndexes;
    newIndexes.reserve(oldIndexes.size());
    for (const QModelIndex& old : oldIndexes)
        newIndexes << index(newPosition[static_cast<std::size_t>(old.row())], old.column());
    changePersistentIndexList(oldIndexes, newIndexes);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace skm
