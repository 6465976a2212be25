/*
 * Tests CompareGrid and the ResultModel it owns with Qt Test. The tests cover the empty-result
 * layout, appending rows, sorting by model call and by header click, row banding, and the copy and
 * paste keys. Three helpers support them: Row builds a result row, Column reads one column as
 * text, and ClickHeader clicks a header section the way a user would. Each test makes a fresh grid
 * or model, so no state carries from one test to the next. Rows are appended first and then
 * sorted, and the checks read the model after each step.
 */
#include "compare/ui/comparegrid.h"
#include "compare/ui/resultmodel.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMimeData>
#include <QPalette>
#include <QtTest>

using namespace skm;

namespace {

// Always fills level "Fehler" and kind "Tabelle"; the entry column gets "Feld" only when a name is
// given. Row("a", {}) is therefore an object-level row with columns 3 and 4 empty.
ResultRow Row(const QString& objekt, const QString& name, const QString& db1 = {},
              const QString& db2 = {}) {
    ResultRow row;
    row[0] = QStringLiteral("Fehler");
    row[1] = QStringLiteral("Tabelle");
    row[2] = objekt;
    row[3] = name.isEmpty() ? QString() : QStringLiteral("Feld");
    row[4] = name;
    row[5] = db1;
    row[6] = db2;
    return row;
}

// Reads every model row, including the placeholder row of an empty result, so an empty model
// yields one empty string.
QStringList Column(const ResultModel& model, int column) {
    QStringList cells;
    for (int row = 0; row < model.rowCount(); ++row)
        cells << model.index(row, column).data().toString();
    return cells;
}

// Aims at the middle of the section in viewport coordinates, so a scrolled header still gets the
// click on the right section.
void ClickHeader(CompareGrid& grid, int column) {
    QHeaderView* header = grid.horizontalHeader();
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

} // namespace

class CompareGridTest : public QObject {
    Q_OBJECT
private slots:
    void emptyResultShowsHeadersAndOneEmptyRow();
    void appendingAndSortingKeepModelConsistent();
    void headerClicksSortRows();
    void bandsFollowPositions();
    void copiesSelectedRowAndIgnoresPaste();
};

// An empty result still shows one placeholder row with seven columns; the two value headers stay
// empty until connection captions are set.
void CompareGridTest::emptyResultShowsHeadersAndOneEmptyRow() {
    CompareGrid grid;
    const ResultModel& model = *grid.resultModel();
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.columnCount(), 7);
    QCOMPARE(Column(model, 2), QStringList{QString()});
    const QStringList headers{QStringLiteral("Level"),
                              QStringLiteral("Objekt"),
                              QStringLiteral("Bezeichnung"),
                              QStringLiteral("Eintrag"),
                              QStringLiteral("Name"),
                              QString(),
                              QString()};
    for (int column = 0; column < 7; ++column)
        QCOMPARE(model.headerData(column, Qt::Horizontal).toString(), headers[column]);
    // Only six widths are fixed; the seventh column takes the remaining space because the last
    // section stretches.
    const int widths[] = {62, 77, 155, 93, 186, 115};
    for (int column = 0; column < 6; ++column)
        QCOMPARE(grid.columnWidth(column), widths[column]);
    QVERIFY(grid.horizontalHeader()->stretchLastSection());
    QCOMPARE(grid.horizontalHeader()->sectionResizeMode(2), QHeaderView::Interactive);
    QCOMPARE(grid.selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(grid.selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
    // The grid starts with "Objekt" marked as sorted ascending, so the first click on that header
    // flips the order instead of choosing it.
    QCOMPARE(grid.horizontalHeader()->sortIndicatorSection(), 1);
    QCOMPARE(grid.horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);

    // Sorting an empty result does nothing.
    ClickHeader(grid, 1);
    // The click on a result without rows leaves the order ascending rather than flipping it.
    QCOMPARE(grid.sortState().ascending(), true);
    QCOMPARE(grid.horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
}

// The model is used without a grid. QAbstractItemModelTester checks every index and signal it
// produces against the item-model rules and fails the test on a violation.
void CompareGridTest::appendingAndSortingKeepModelConsistent() {
    ResultModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    model.appendRows({Row(QStringLiteral("B"), QStringLiteral("f"))});
    QCOMPARE(model.rowCount(), 1); // the first result takes the empty row's place
    // The first result replaces the placeholder, so the row count stays at 1 and no rowsInserted
    // is sent.
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("B"));

    model.appendRows({Row(QStringLiteral("a"), {}), Row(QStringLiteral("C"), {})});
    // An empty append sends nothing, so the single rowsInserted counted comes from the two-row
    // append.
    model.appendRows({});
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(Column(model, 2),
             (QStringList{QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("C")}));

    // The captions become the headers of the two value columns, 5 and 6.
    model.setConnectionCaptions(QStringLiteral("eins.db"), QStringLiteral("zwei.db"));
    QCOMPARE(model.headerData(5, Qt::Horizontal).toString(), QStringLiteral("eins.db"));
    QCOMPARE(model.headerData(6, Qt::Horizontal).toString(), QStringLiteral("zwei.db"));

    // A persistent index shows that sort moves whole rows. After the case-insensitive ascending
    // sort "a","B","C", row "B" sits at 1 and its column 4 still reads "f".
    const QPersistentModelIndex followed = model.index(0, 4); // row "B"
    model.sort(2, Qt::AscendingOrder);
    QCOMPARE(Column(model, 2),
             (QStringList{QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("C")}));
    QCOMPARE(followed.row(), 1);
    QCOMPARE(followed.data().toString(), QStringLiteral("f"));
    // Descending reverses the same case-insensitive order, giving "C","B","a".
    model.sort(2, Qt::DescendingOrder);
    QCOMPARE(Column(model, 2),
             (QStringList{QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("a")}));
}

void CompareGridTest::headerClicksSortRows() {
    // The grid is shown and exposed so the header sections have geometry the clicks can hit.
    CompareGrid grid;
    grid.resize(900, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    ResultModel& model = *grid.resultModel();

    model.appendRows({Row(QStringLiteral("Orders"), QStringLiteral("id"))});
    ClickHeader(grid, 1); // one result row: nothing
    QCOMPARE(grid.sortState().ascending(), true);

    model.appendRows({Row(QStringLiteral("Kunde"), QStringLiteral("nr9")),
                      Row(QStringLiteral("artikel"), QStringLiteral("nr10"))});
    // A row built by hand with no name and only a second-side value. Its markup-like object text
    // must come back unchanged, and its empty name must sort first.
    model.appendRows({ResultRow{{QStringLiteral("Fehler"),
                                 QStringLiteral("Procedure"),
                                 QStringLiteral("<b>x"),
                                 {},
                                 {},
                                 {},
                                 QStringLiteral("fehlt")}}});
    const QStringList appended = Column(model, 2);

    ClickHeader(grid, 1); // first click on "Objekt": descending
    QCOMPARE(grid.horizontalHeader()->sortIndicatorSection(), 1);
    QCOMPARE(grid.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    // Descending by kind: the three "Tabelle" rows come before "Procedure".
    QCOMPARE(Column(model, 1).first(), QStringLiteral("Tabelle"));
    QCOMPARE(Column(model, 1).last(), QStringLiteral("Procedure"));
    ClickHeader(grid, 1);
    QCOMPARE(Column(model, 1).first(), QStringLiteral("Procedure"));
    QCOMPARE(grid.horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);

    ClickHeader(grid, 2); // another column: ascending, case ignored, cell text kept as it is
    // "<b>x" is expected first, and "artikel" and "Kunde" are ordered by letter regardless of
    // case.
    QCOMPARE(Column(model, 2), (QStringList{QStringLiteral("<b>x"), QStringLiteral("artikel"),
                                            QStringLiteral("Kunde"), QStringLiteral("Orders")}));
    QCOMPARE(grid.horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);

    ClickHeader(grid, 4); // digits inside names compare by value
    // Names compare digit runs by value: "nr9" precedes "nr10", where a plain character compare
    // would put "nr10" first. The empty name comes first.
    QCOMPARE(Column(model, 4), (QStringList{QString(), QStringLiteral("id"), QStringLiteral("nr9"),
                                            QStringLiteral("nr10")}));
    // A second click on the same column reverses the order, so "nr10" moves to the top.
    ClickHeader(grid, 4);
    QCOMPARE(Column(model, 4).first(), QStringLiteral("nr10"));

    // Sorting moves whole rows: every row is still the one that was appended.
    QStringList sortedObjects = Column(model, 2);
    QStringList original = appended;
    sortedObjects.sort();
    original.sort();
    QCOMPARE(sortedObjects, original);
    // Pairs each row's object with its name to check that no cells were separated from their row.
    for (int row = 0; row < model.rowCount(); ++row) {
        const QString objekt = model.index(row, 2).data().toString();
        const QString name = model.index(row, 4).data().toString();
        const QString expected = objekt == QStringLiteral("Orders")    ? QStringLiteral("id")
                                 : objekt == QStringLiteral("Kunde")   ? QStringLiteral("nr9")
                                 : objekt == QStringLiteral("artikel") ? QStringLiteral("nr10")
                                                                       : QString();
        QCOMPARE(name, expected);
    }
}

// Row background bands depend on a row's position after sorting, not on which row it is.
void CompareGridTest::bandsFollowPositions() {
    CompareGrid grid;
    ResultModel& model = *grid.resultModel();
    const QColor info = QGuiApplication::palette().color(QPalette::ToolTipBase);
    const QColor window = QGuiApplication::palette().color(QPalette::Base);
    // The check is meaningless if the palette gives both roles the same colour, so the test
    // requires they differ.
    QVERIFY(info != window);
    auto colour = [&](int row) {
        return model.index(row, 3).data(Qt::BackgroundRole).value<QBrush>().color();
    };
    QCOMPARE(colour(0), info); // also the empty row of an empty result
    model.appendRows(
        {Row(QStringLiteral("c"), {}), Row(QStringLiteral("b"), {}), Row(QStringLiteral("a"), {})});
    // Sorting by column 2 ascending (the default order) moves "a" from position 2 to 0. The
    // colours are then read by position: even rows banded, odd rows plain.
    model.sort(2);
    QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("a"));
    QCOMPARE(colour(0), info);
    QCOMPARE(colour(1), window);
    QCOMPARE(colour(2), info);
}

void CompareGridTest::copiesSelectedRowAndIgnoresPaste() {
    CompareGrid grid;
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    ResultModel& model = *grid.resultModel();
    model.appendRows({Row(QStringLiteral("Orders"), QStringLiteral("Preis"),
                          QStringLiteral("Größe: 10"), QStringLiteral("Größe: 12")),
                      Row(QStringLiteral("<b>x"), {}, {}, QStringLiteral("fehlt"))});
    QClipboard* clipboard = QApplication::clipboard();
    // Sentinel text: if it survives a key press, that press copied nothing.
    clipboard->setText(QStringLiteral("vorher"));

    grid.clearSelection();
    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier); // nothing selected
    QCOMPARE(clipboard->text(), QStringLiteral("vorher"));

    grid.selectRow(1);
    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
    // Cells are joined by tabs and end in CRLF, and empty cells keep their tabs, so seven cells
    // give six tabs. The HTML flavour escapes the markup-like text.
    QCOMPARE(clipboard->text(), QStringLiteral("Fehler\tTabelle\t<b>x\t\t\t\tfehlt\r\n"));
    QVERIFY(clipboard->mimeData()->html().contains(QStringLiteral("&lt;b&gt;x")));

    grid.selectRow(0);
    // Ctrl+Insert is a second copy shortcut and gives the same text as Ctrl+C.
    QTest::keyClick(&grid, Qt::Key_Insert, Qt::ControlModifier);
    const QString first = QStringLiteral("Fehler\tTabelle\tOrders\tFeld\tPreis\tGröße: 10\t"
                                         "Größe: 12\r\n");
    QCOMPARE(clipboard->text(), first);

    // A full seven-cell row on the clipboard. Neither Ctrl+V nor Shift+Insert may add it or
    // overwrite the rows.
    clipboard->setText(QStringLiteral("a\tb\tc\td\te\tf\tg\r\n"));
    QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&grid, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(model.resultCount(), 2);
    QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("Orders"));
    QCOMPARE(model.index(1, 2).data().toString(), QStringLiteral("<b>x"));

    // Cut keys copy and remove nothing.
    QTest::keyClick(&grid, Qt::Key_X, Qt::ControlModifier);
    // Ctrl+X leaves the earlier copy of row 0 on the clipboard and removes no row.
    QCOMPARE(clipboard->text(), first);
    QCOMPARE(model.resultCount(), 2);
}

QTEST_MAIN(CompareGridTest)
#include "comparegrid_test.moc"
