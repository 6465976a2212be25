/*
 * Qt Test checks for the log window. ShowLog replaces the window title and the read-only memo's
 * text with a copy of the given lines, and Lines reports what is shown. A carriage return inside a
 * message is split into a further line that repeats the message's time stamp. Closing the window
 * deletes it, and long lines wrap, so only the vertical scroll bar can appear.
 */
#include "windows/mdilogform.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QtTest>

using namespace skm;

class TMDILogFormTest : public QObject {
    Q_OBJECT
private slots:
    void showsSnapshotAndIsDestroyedOnClose();
    void scrollBarsOnlyWhenNeeded();
};

// One short line fits without scroll bars. Two hundred long lines then need the vertical bar, but
// because they wrap at the edge they never need the horizontal one.
void TMDILogFormTest::scrollBarsOnlyWhenNeeded() {
    TMDILogForm form;
    auto* memo = form.findChild<QPlainTextEdit*>(QStringLiteral("Memo"));
    form.ShowLog(QStringLiteral("Logfile: kurz"), {QStringLiteral("eine Zeile")});
    form.show();
    // Scroll bar visibility is only meaningful once the window is laid out and exposed, so the
    // check waits for that first.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(!memo->verticalScrollBar()->isVisible());
    QVERIFY(!memo->horizontalScrollBar()->isVisible());

    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("24.12.2001 09:05:07 : Tabelle t%1 lesen, ein recht langer Text, "
                                "der am Rand umbricht statt zu rollen")
                     .arg(i);
    form.ShowLog(QStringLiteral("Logfile: lang"), lines);
    // QTRY_VERIFY retries for a while, since the bar may only appear after the event loop has laid
    // out the new text.
    QTRY_VERIFY(memo->verticalScrollBar()->isVisible());
    QVERIFY(!memo->horizontalScrollBar()->isVisible()); // long lines wrap
}

void TMDILogFormTest::showsSnapshotAndIsDestroyedOnClose() {
    // The form is created on the heap because closing it deletes it, and QPointer turns null on
    // deletion, which is how the final check sees that.
    QPointer<TMDILogForm> form = new TMDILogForm;
    auto* memo = form->findChild<QPlainTextEdit*>(QStringLiteral("Memo"));
    QVERIFY(memo);
    QVERIFY(memo->isReadOnly());
    QCOMPARE(memo->toPlainText(), QString());
    QCOMPARE(form->Lines(), QStringList());

    // The second line has an empty message and the third holds markup; Lines gives all three back
    // unchanged and the memo shows them as three text blocks.
    QStringList lines{QStringLiteral("24.12.2001 09:05:07 : Vergleich starten"),
                      QStringLiteral("24.12.2001 09:05:07 : "),
                      QStringLiteral("24.12.2001 09:05:08 : <b>nicht fett</b>")};
    form->ShowLog(QStringLiteral("Logfile: Vergleich a mit b"), lines);
    lines << QStringLiteral("später"); // a snapshot: later lines do not reach the window
    QCOMPARE(form->windowTitle(), QStringLiteral("Logfile: Vergleich a mit b"));
    QCOMPARE(form->Lines(), lines.mid(0, 3));
    QCOMPARE(memo->document()->blockCount(), 3);

    // A line break inside a message shows as a line of its own with the line's stamp.
    form->ShowLog(QStringLiteral("Logfile"),
                  {QStringLiteral("24.12.2001 09:05:09 : Fehler \"t\" in V\rFehlertext: kaputt")});
    QCOMPARE(form->Lines(),
             QStringList({QStringLiteral("24.12.2001 09:05:09 : Fehler \"t\" in V"),
                          QStringLiteral("24.12.2001 09:05:09 : Fehlertext: kaputt")}));

    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->close();
    // Deletion happens after close returns, so the pointer is polled until it becomes null.
    QTRY_VERIFY(form.isNull());
}

QTEST_MAIN(TMDILogFormTest)
#include "mdilogform_test.moc"
