/*
 * Qt Test checks for the exclusion dialog, where a line edit, a one-column table and add, change
 * and delete buttons edit a list of entries that Prefixes returns in table order. Adding takes the
 * edit's text and leaves it in place, and duplicates are allowed. Selecting a row copies its text
 * into the edit, and change and delete act on the current row. OK accepts, while Cancel and Escape
 * reject.
 */
#include "compare/ui/tausschlussdlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace skm;

namespace {

// Reads column 0 of every table row, so the tests can compare what the user sees with Prefixes();
// it expects an item in column 0 of each row.
QStringList ListEntries(const TAusschlussDlg& dialog) {
    const auto* list = dialog.findChild<QTableWidget*>(QStringLiteral("ListView"));
    QStringList entries;
    for (int row = 0; row < list->rowCount(); ++row)
        entries << list->item(row, 0)->text();
    return entries;
}

} // namespace

class TAusschlussDlgTest : public QObject {
    Q_OBJECT
private slots:
    void editsEntries();
    void okAndCancelCloseWithTheirResult();
};

void TAusschlussDlgTest::editsEntries() {
    TAusschlussDlg dialog;
    dialog.show();
    // The dialog must be active before asking which widget has focus; the edit must start focused.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Skemora - Ausschluss"));
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("edtEntry"));
    auto* list = dialog.findChild<QTableWidget*>(QStringLiteral("ListView"));
    auto* add = dialog.findChild<QPushButton*>(QStringLiteral("cmdAdd"));
    auto* change = dialog.findChild<QPushButton*>(QStringLiteral("cmdChange"));
    auto* remove = dialog.findChild<QPushButton*>(QStringLiteral("cmdDel"));
    QVERIFY(edit && list && add && change && remove);
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(list->horizontalHeaderItem(0)->text(), QStringLiteral("Ausschlüsse"));

    QTest::mouseClick(add, Qt::LeftButton); // empty edit field: nothing
    QCOMPARE(list->rowCount(), 0);

    // The second "tmp" is added again, so the list keeps repeated entries in the order they were
    // added.
    for (const char* text : {"tmp", "alt", "tmp"}) {
        edit->setText(QString::fromUtf8(text));
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(edit->text(), QString::fromUtf8(text)); // the field keeps its text
    }
    QCOMPARE(ListEntries(dialog),
             (QStringList{QStringLiteral("tmp"), QStringLiteral("alt"), QStringLiteral("tmp")}));

    // Selecting row 1 makes it current and copies "alt" into the edit; change then overwrites only
    // that row.
    list->selectRow(1);
    QCOMPARE(edit->text(), QStringLiteral("alt"));
    edit->setText(QStringLiteral("neu"));
    QTest::mouseClick(change, Qt::LeftButton);
    QCOMPARE(ListEntries(dialog),
             (QStringList{QStringLiteral("tmp"), QStringLiteral("neu"), QStringLiteral("tmp")}));
    QCOMPARE(dialog.Prefixes(), ListEntries(dialog));

    edit->clear();
    QTest::mouseClick(change, Qt::LeftButton); // empty text changes nothing
    QCOMPARE(ListEntries(dialog)[1], QStringLiteral("neu"));

    // Delete removes the current row 1 ("neu"), leaving the two "tmp" rows.
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(ListEntries(dialog), (QStringList{QStringLiteral("tmp"), QStringLiteral("tmp")}));
    QTest::mouseClick(remove, Qt::LeftButton); // no current entry any more
    QCOMPARE(ListEntries(dialog), (QStringList{QStringLiteral("tmp"), QStringLiteral("tmp")}));
    QCOMPARE(dialog.Prefixes(), ListEntries(dialog));

    // Selecting another entry: the one losing the selection is reported first, the newly
    // selected one last, so the field shows the new one.
    edit->setText(QStringLiteral("erste"));
    // The list is now "tmp", "tmp", "erste".
    QTest::mouseClick(add, Qt::LeftButton);
    list->selectRow(0);
    list->selectRow(2);
    QCOMPARE(edit->text(), QStringLiteral("erste"));
    list->clearSelection(); // losing the selection makes it current as well
    list->selectRow(0);
    // After the clear, row 0 is still current, so the change below writes "x" into row 0, while
    // rows 1 and 2 keep "tmp" and "erste".
    list->clearSelection();
    edit->setText(QStringLiteral("x"));
    QTest::mouseClick(change, Qt::LeftButton);
    QCOMPARE(ListEntries(dialog),
             (QStringList{QStringLiteral("x"), QStringLiteral("tmp"), QStringLiteral("erste")}));
}

void TAusschlussDlgTest::okAndCancelCloseWithTheirResult() {
    // Each button is tried on a fresh dialog. The dialog must end hidden, with Accepted for OKBtn
    // and Rejected for CancelBtn.
    for (const char* button : {"OKBtn", "CancelBtn"}) {
        TAusschlussDlg dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QString::fromLatin1(button)),
                          Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(),
                 qstrcmp(button, "OKBtn") == 0 ? QDialog::Accepted : QDialog::Rejected);
    }
    TAusschlussDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Escape goes through QDialog's reject path, so it gives Rejected just like Cancel.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(dialog.result(), QDialog::Rejected);
}

QTEST_MAIN(TAusschlussDlgTest)
#include "tausschlussdlg_test.moc"
