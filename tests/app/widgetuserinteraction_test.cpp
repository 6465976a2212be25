/*
 * Runs WidgetUserInteraction against real Qt dialogs and message boxes, each answered by a
 * zero-delay timer queued before the call that opens it. The timer fires inside the dialog's own
 * modal event loop, where it reads what is shown and closes or presses something. The tests cover
 * the caption, icon and buttons of each box kind, a cancelled save dialog, an open dialog whose
 * create question is first refused and then accepted, and the German texts that
 * InstallGermanTranslations gives to Qt's standard widgets.
 */
#include "app/germantranslations.h"
#include "app/widgetuserinteraction.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace skm;

// Drives the real message boxes: while a box is open, a timer reads its caption, icon and
// buttons and presses one of them.
class WidgetUserInteractionTest : public QObject {
    Q_OBJECT

private slots:
    void messageBoxes_data();
    void messageBoxes();
    void cancelledFileDialogGivesEmptyPath();
    void openDialogWithCreatePromptAsksForANewFile();
    void standardTextsAreGerman();
};

namespace {

// Holds what the answered box showed, filled in by the timer before the button is pressed so the
// test can compare it after the call returns.
struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Presses `press` on the next message box that opens and records what it showed.
void AnswerNextBox(SeenBox& seen, QMessageBox::StandardButton press) {
    // A zero timer runs at the next event loop pass. If no box is modal yet, it queues itself
    // again until one opens. `seen` is captured by reference, so it must outlive the box.
    QTimer::singleShot(0, [&seen, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            AnswerNextBox(seen, press); // not open yet
            return;
        }
        seen.caption = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        box->button(press)->click();
    });
}

} // namespace

void WidgetUserInteractionTest::messageBoxes_data() {
    QTest::addColumn<int>("call"); // 0 ShowInfo, 1 ShowError, 2 AskYesNo
    QTest::addColumn<int>("press");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<bool>("yes");

    // Each call has its own caption: ShowInfo uses "Skemora: Info" and ShowError "Fehler:
    // Skemora". AskYesNo takes its caption from its first argument, as the "Frage" rows show.
    QTest::newRow("info") << 0 << int(QMessageBox::Ok) << "Skemora: Info"
                          << int(QMessageBox::Information) << int(QMessageBox::Ok) << false;
    QTest::newRow("error") << 1 << int(QMessageBox::Ok) << "Fehler: Skemora"
                           << int(QMessageBox::Critical) << int(QMessageBox::Ok) << false;
    QTest::newRow("question yes") << 2 << int(QMessageBox::Yes) << "Frage"
                                  << int(QMessageBox::Question)
                                  << int(QMessageBox::Yes | QMessageBox::No) << true;
    QTest::newRow("question no") << 2 << int(QMessageBox::No) << "Frage"
                                 << int(QMessageBox::Question)
                                 << int(QMessageBox::Yes | QMessageBox::No) << false;
}

void WidgetUserInteractionTest::messageBoxes() {
    QFETCH(int, call);
    QFETCH(int, press);
    QFETCH(QString, caption);
    QFETCH(int, icon);
    QFETCH(int, buttons);
    QFETCH(bool, yes);

    WidgetUserInteraction interaction;
    SeenBox seen;
    AnswerNextBox(seen, QMessageBox::StandardButton(press));
    // The carriage returns check that the text reaches the box exactly as given.
    const QString text = QStringLiteral("Datei: \rx.skm\r nicht gefunden.");
    bool answeredYes = false;
    switch (call) {
    case 0:
        interaction.ShowInfo(text);
        break;
    case 1:
        interaction.ShowError(text);
        break;
    default:
        // The return value is true only when Yes was pressed, as the two question rows expect.
        answeredYes = interaction.AskYesNo(QStringLiteral("Frage"), text);
        break;
    }
    QCOMPARE(seen.caption, caption);
    QCOMPARE(seen.text, text);
    QCOMPARE(int(seen.icon), icon);
    QCOMPARE(int(seen.buttons), buttons);
    QCOMPARE(answeredYes, yes);
}

void WidgetUserInteractionTest::cancelledFileDialogGivesEmptyPath() {
    WidgetUserInteraction interaction;
    QString caption;
    // Closing the dialog counts as a cancel and gives an empty path. A failed QVERIFY here returns
    // from the lambda only, while the failure is still recorded for the test.
    QTimer::singleShot(0, [&caption] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog != nullptr);
        caption = dialog->windowTitle();
        dialog->close();
    });
    FileDialogRequest request;
    request.caption = QStringLiteral("Speichern unter");
    request.filter = QStringLiteral("Vergleichsdatei (*.skm)");
    request.defaultSuffix = QStringLiteral("skm");
    QCOMPARE(interaction.SaveFileName(request), QString());
    QCOMPARE(caption, QStringLiteral("Speichern unter"));
}

void WidgetUserInteractionTest::openDialogWithCreatePromptAsksForANewFile() {
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("neu.htm"));
    WidgetUserInteraction interaction;
    // First answer No to the question (back to the dialog), then choose again and answer Yes.
    QStringList questions;
    int dialogs = 0;
    // On each pass the test checks that an open-mode file dialog is showing, chooses the file and
    // accepts. It then answers the create question that follows. The first pass answers No, and
    // the test expects a second dialog, so `dialogs` ends at 2 and two questions are seen.
    std::function<void(bool)> step = [&](bool yes) {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        ++dialogs;
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
        // This is queued before the accept, so it runs inside the question box's modal loop once
        // that box opens.
        QTimer::singleShot(0, [&, yes] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            questions << box->text();
            if (!yes)
                QTimer::singleShot(0, [&] { step(true); });
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        dialog->selectFile(chosen);
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept checks the name
    };
    QTimer::singleShot(0, [&] { step(false); });
    FileDialogRequest request;
    request.filter = QStringLiteral("HTML-Dateien (*.htm);;HTML-Dateien (*.html)");
    request.createPrompt = true;
    QCOMPARE(interaction.OpenFileName(request), chosen);
    QCOMPARE(dialogs, 2);
    QCOMPARE(questions.size(), 2);
    QVERIFY(questions[0].contains(QStringLiteral("Soll sie erstellt werden?")));
    QVERIFY(!QFileInfo::exists(chosen)); // the dialog only chooses
}

void WidgetUserInteractionTest::standardTextsAreGerman() {
    // Whatever the locale the program runs under (the tests run under C.UTF-8).
    QVERIFY(InstallGermanTranslations(*QCoreApplication::instance()));
    QCOMPARE(QLocale().language(), QLocale::German);

    QLineEdit field(QStringLiteral("Text"));
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList items;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            items << action->text().remove(u'&').section(u'\t', 0, 0);
    QVERIFY2(items.contains(QStringLiteral("Ausschneiden")), qPrintable(items.join(u'|')));
    QVERIFY(items.contains(QStringLiteral("Kopieren")));
    QVERIFY(items.contains(QStringLiteral("Einfügen")));

    // The file dialog's own labels and buttons.
    QStringList texts;
    // Every button and label text of the open file dialog is collected, and the dialog is then
    // rejected, which gives the empty path checked below.
    QTimer::singleShot(0, [&texts] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            texts << button->text().remove(u'&');
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            texts << label->text().remove(u'&');
        dialog->reject();
    });
    WidgetUserInteraction interaction;
    FileDialogRequest request;
    request.caption = QStringLiteral("Öffnen");
    request.filter = QStringLiteral("Vergleichsdatei (*.skm)");
    QCOMPARE(interaction.OpenFileName(request), QString());
    QVERIFY2(texts.contains(QStringLiteral("Abbrechen")), qPrintable(texts.join(u'|')));
    QVERIFY2(texts.contains(QStringLiteral("Dateiname:")), qPrintable(texts.join(u'|')));
}

QTEST_MAIN(WidgetUserInteractionTest)
#include "widgetuserinteraction_test.moc"
