#pragma once

#include "compare/resultrow.h"
#include "compare/resulttable.h"

#include <QAbstractTableModel>
#include <vector>

namespace skm {

// The rows of the result grid. Without results it shows one empty row, so the grid never
// looks broken; the first result replaces that row. Rows keep the order they were appended in
// until sort() moves them. Cells are plain text. Bands are coloured by row position.
// GUI thread only.
class ResultModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Level, Objekt, Bezeichnung, Eintrag, Name, ValueDb1, ValueDb2 };

    explicit ResultModel(QObject* parent = nullptr);

    int resultCount() const { return static_cast<int>(m_rows.size()); }
    const ResultRow& resultRow(int row) const { return m_rows[static_cast<std::size_t>(row)]; }
    // The row at a grid position: a result row, or the empty row of an empty result.
    ResultRow rowAt(int row) const;

    // The grid's header and rows in their current order, as export and print take them.
    ResultTable Table() const;

    void appendRows(const std::vector<ResultRow>& rows);
    // Headers of columns 5 and 6: the captions of the two compared connections.
    void setConnectionCaptions(const QString& caption1, const QString& caption2);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Stable sort of the result rows; does nothing with fewer than two of them.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    std::vector<ResultRow> m_rows;
    QString m_caption1;
    QString m_caption2;
};

} // namespace skm
