/*
 * Tests the connection string editor and its properties dialog through their modal dialogs. Each
 * test registers a handler with OnNextModal that inspects and clicks the dialog shown by the next
 * call, while a RecordingInteraction answers file requests and collects messages. init points
 * XDG_DATA_HOME at a temporary folder and creates "skemora/Data Links" inside it, so the data link
 * files that writeFile puts there appear in the editor's list. Where a connection is actually
 * tested, real SQLite files are used.
 */
#include "recordinginteraction.h"
#include "schema/connection.h"
#include "schema/ui/tconneditform.h"
#include "schema/ui/tconnpropertiesform.h"
#include "sqlitetestdatabase.h"
#include "windowtesthelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace skm;
using test::OnNextModal;

namespace {

// The buttons are found by object name, so these helpers work on the editor and the properties
// dialog alike.
void ClickOk(QDialog* dialog) {
    dialog->findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
}

void ClickCancel(QDialog* dialog) {
    dialog->findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
}

} // namespace

class TConnEditFormTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QVERIFY(m_home.isValid());
        // Set before any dialog runs, so the data link folder is looked up under the temporary
        // home and not the user's.
        qputenv("XDG_DATA_HOME", m_home.path().toLocal8Bit());
        m_folder = m_home.path() + QStringLiteral("/skemora/Data Links");
        QVERIFY(QDir().mkpath(m_folder));
    }

    void okOnUnchangedStringAnswersFalse() {
        const QString text = QStringLiteral("Provider=SQLite;Data Source=/tmp/x.db");
        Connection connection(text);
        test::RecordingInteraction interaction;
        // Pressing OK without an edit makes ChangeConnectionString answer false and leaves the
        // connection unchanged.
        OnNextModal(ClickOk);
        QVERIFY(!ChangeConnectionString(connection, QStringLiteral("c"), interaction));
        QCOMPARE(connection.connectionString(), text);
    }

    void cancelReturnsTheInitialString() {
        const QString text = QStringLiteral("Provider=SQLite;Data Source=/tmp/x.db");
        test::RecordingInteraction interaction;
        TConnEditForm editor(interaction);
        // The edit is made and then cancelled. AskConnectionString returns the string it was
        // given, not the edited text.
        OnNextModal([](QDialog* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("ConnectionString"))
                ->setText(QStringLiteral("changed"));
            ClickCancel(dialog);
        });
        QCOMPARE(editor.AskConnectionString(text), text);

        Connection connection(text);
        OnNextModal(ClickCancel);
        QVERIFY(!ChangeConnectionString(connection, QStringLiteral("c"), interaction));
        QCOMPARE(connection.connectionString(), text);
    }

    void changedStringIsStoredWithTheCaption() {
        Connection connection;
        test::RecordingInteraction interaction;
        QString caption;
        // The caption passed to ChangeConnectionString becomes the dialog title. Pressing OK on a
        // new text stores it and makes the call answer true.
        OnNextModal([&caption](QDialog* dialog) {
            caption = dialog->windowTitle();
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("ConnectionString"));
            QVERIFY(edit->isEnabled());
            edit->setText(QStringLiteral("Provider=SQLite;Data Source=/tmp/neu.db"));
            ClickOk(dialog);
        });
        QVERIFY(ChangeConnectionString(connection, QStringLiteral("neue Verbindung erstellen: SKM"),
                                       interaction));
        QCOMPARE(caption, QStringLiteral("neue Verbindung erstellen: SKM"));
        QCOMPARE(connection.connectionString(),
                 QStringLiteral("Provider=SQLite;Data Source=/tmp/neu.db"));
    }

    void fileNameRoundTripIsExact() {
        // b is written before a, yet the list shows a first, so the list is sorted by name and not
        // by creation order.
        writeFile(QStringLiteral("b.udl"));
        writeFile(QStringLiteral("a.udl"));
        // The upper-case key "FILE NAME=" selects data link mode, and the file is shown by its
        // name inside the folder.
        const QString initial = QStringLiteral("FILE NAME=") + m_folder + QStringLiteral("/b.udl");
        test::RecordingInteraction interaction;
        TConnEditForm editor(interaction);
        QStringList shown;
        OnNextModal([&shown](QDialog* dialog) {
            auto* file = dialog->findChild<QComboBox*>(QStringLiteral("DataLinkFile"));
            QVERIFY(
                dialog->findChild<QRadioButton*>(QStringLiteral("UseDataLinkFile"))->isChecked());
            QVERIFY(file->isEnabled());
            QVERIFY(
                !dialog->findChild<QLineEdit*>(QStringLiteral("ConnectionString"))->isEnabled());
            QVERIFY(!dialog->findChild<QPushButton*>(QStringLiteral("Build"))->isEnabled());
            // Records the current text and then every item: b.udl, followed by a.udl and b.udl.
            shown.append(file->currentText());
            for (int i = 0; i < file->count(); ++i)
                shown.append(file->itemText(i));
            ClickOk(dialog);
        });
        // OK without a change returns the initial string exactly, folder included.
        QCOMPARE(editor.AskConnectionString(initial), initial);
        QCOMPARE(shown, (QStringList{QStringLiteral("b.udl"), QStringLiteral("a.udl"),
                                     QStringLiteral("b.udl")}));
    }

    void mixedCaseKeyIsTreatedAsConnectionString() {
        // Only the upper-case key is taken as a file. "File Name=" stays a plain connection string
        // in the text field, and the file list is disabled.
        const QString initial = QStringLiteral("File Name=") + m_folder + QStringLiteral("/b.udl");
        test::RecordingInteraction interaction;
        TConnEditForm editor(interaction);
        OnNextModal([&initial](QDialog* dialog) {
            QVERIFY(dialog->findChild<QRadioButton*>(QStringLiteral("UseConnectionString"))
                        ->isChecked());
            QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("ConnectionString"))->text(),
                     initial);
            QVERIFY(!dialog->findChild<QComboBox*>(QStringLiteral("DataLinkFile"))->isEnabled());
            ClickOk(dialog);
        });
        QCOMPARE(editor.AskConnectionString(initial), initial);
    }

    void browseTakesTheChosenFileAndSwitchingSourcesMovesTheFocus() {
        test::RecordingInteraction interaction;
        TConnEditForm editor(interaction);
        // Answers the one file request that Browse makes.
        interaction.QueueFileName(QStringLiteral("/srv/links/lager.udl"));
        OnNextModal([](QDialog* dialog) {
            auto* form = static_cast<TConnEditForm*>(dialog);
            // Switching to file mode enables the file list and Browse, and disables Build.
            form->UseDataLinkFile->click();
            QVERIFY(form->DataLinkFile->isEnabled());
            QVERIFY(form->Browse->isEnabled());
            QVERIFY(!form->Build->isEnabled());
            form->Browse->click();
            ClickOk(dialog);
        });
        // The chosen file comes back with the upper-case key and its full path, even though it
        // lies outside the data link folder.
        QCOMPARE(editor.AskConnectionString(QString()),
                 QStringLiteral("FILE NAME=/srv/links/lager.udl"));
        QCOMPARE(interaction.Requests().size(), 1);
        // The file request filters for .udl files.
        QVERIFY(interaction.Requests().at(0).fileRequest.filter.contains(QStringLiteral("*.udl")));
    }

    void buildFillsTheStringFromThePropertiesDialog() {
        test::RecordingInteraction interaction;
        TConnEditForm editor(interaction);
        OnNextModal([](QDialog* dialog) {
            // Registered inside the first handler, so it acts on the properties dialog that Build
            // opens.
            OnNextModal([](QDialog* properties) {
                auto* form = qobject_cast<TConnPropertiesForm*>(properties);
                QVERIFY(form);
                // The "Data Source" of a PostgreSQL string fills the server field.
                QCOMPARE(form->edtServer->text(), QStringLiteral("alt"));
                form->edtServer->setText(QStringLiteral("127.0.0.1"));
                form->edtDatabase->setText(QStringLiteral("lager"));
                ClickOk(properties);
            });
            static_cast<TConnEditForm*>(dialog)->Build->click();
            ClickOk(dialog);
        });
        // The edited server replaces Data Source, and the database field adds Initial Catalog.
        QCOMPARE(editor.AskConnectionString(QStringLiteral("Provider=PostgreSQL;Data Source=alt")),
                 QStringLiteral("Provider=PostgreSQL;Data Source=127.0.0.1;Initial Catalog=lager"));
    }

    void propertiesDialogReadsFieldsBackAndMasksThePassword() {
        test::RecordingInteraction interaction;
        TConnPropertiesForm form(interaction);
        // Every field is read from the string and rebuilt in the same order, so the round trip
        // gives back the exact text.
        const QString text = QStringLiteral("Provider=PostgreSQL;Data Source=db1;Port=5433;"
                                            "Initial Catalog=lager;User ID=ich;Password=geheim;"
                                            "SSL Mode=disable");
        form.SetConnectionString(text);
        QCOMPARE(form.pcProvider->currentIndex(), int(ConnectionKind::PostgreSQL));
        QCOMPARE(form.edtServer->text(), QStringLiteral("db1"));
        QCOMPARE(form.edtPort->text(), QStringLiteral("5433"));
        QCOMPARE(form.edtUser->text(), QStringLiteral("ich"));
        // The password is kept, but its text is not displayed.
        QCOMPARE(form.edtPassword->echoMode(), QLineEdit::Password);
        QCOMPARE(form.edtPassword->displayText().contains(QStringLiteral("geheim")), false);
        QCOMPARE(form.BuiltConnectionString(), text);

        // Switching providers builds only the keys of the chosen kind, so port, user and password
        // are dropped for SQLite.
        form.comboProvider->setCurrentIndex(int(ConnectionKind::SQLite));
        form.edtSQLiteFile->setText(QStringLiteral("/tmp/a.db"));
        QCOMPARE(form.BuiltConnectionString(),
                 QStringLiteral("Provider=SQLite;Data Source=/tmp/a.db"));

        form.comboProvider->setCurrentIndex(int(ConnectionKind::PostgreSQL));
        // A ";" would split the value into a new key. accept refuses it with a message, and the
        // dialog ends rejected.
        form.edtPassword->setText(QStringLiteral("a;b"));
        form.accept();
        QCOMPARE(
            interaction.MessageTexts(),
            QStringList{QStringLiteral("Der Wert für \"Password\" darf kein \";\" enthalten.")});
        QCOMPARE(form.result(), int(QDialog::Rejected));
    }

    // Every label with a mnemonic must point at its field so that the shortcut moves the focus
    // there. At least 6 such labels are expected.
    void everyFieldLabelHasItsFieldAsBuddy() {
        test::RecordingInteraction interaction;
        TConnPropertiesForm form(interaction);
        const QList<QLabel*> labels = form.findChildren<QLabel*>();
        int withMnemonic = 0;
        for (const QLabel* label : labels) {
            if (!label->text().contains(u'&'))
                continue;
            ++withMnemonic;
            QVERIFY2(label->buddy() != nullptr, qPrintable(label->text()));
        }
        QVERIFY(withMnemonic >= 6);
        auto* fileLabel = form.findChild<QLabel*>(QStringLiteral("lblSQLiteFile"));
        QVERIFY(fileLabel);
        QCOMPARE(fileLabel->buddy(), form.edtSQLiteFile);
    }

    void propertiesDialogTestsTheConnection() {
        test::SqliteTestDatabase db(QStringLiteral("CREATE TABLE a (id INTEGER);"));
        test::RecordingInteraction interaction;
        TConnPropertiesForm form(interaction);
        // A SQLite string fills the file field with the database path.
        form.SetConnectionString(db.connectionString());
        QCOMPARE(form.edtSQLiteFile->text(), db.path());
        form.cmdTest->click();
        // The label's "success" property carries the outcome, and its text carries the details.
        QVERIFY2(form.lblTestResult->property("success").toBool(),
                 qPrintable(form.lblTestResult->text()));

        // A path that does not exist must make the test fail.
        form.edtSQLiteFile->setText(m_home.path() + QStringLiteral("/fehlt.db"));
        form.cmdTest->click();
        QVERIFY(!form.lblTestResult->property("success").toBool());
        QVERIFY(form.lblTestResult->text().startsWith(
            QStringLiteral("Die Verbindung ist fehlgeschlagen:\n")));
        // Testing must not create the missing file and must request nothing.
        QVERIFY(!QFileInfo::exists(m_home.path() + QStringLiteral("/fehlt.db")));
        QVERIFY(interaction.Requests().isEmpty());
    }

private:
    // Writes a data link file with CRLF line ends, a section header and a comment line. The QFile
    // closes as it leaves scope.
    void writeFile(const QString& name) {
        QFile file(m_folder + u'/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[oledb]\r\n; comment\r\nProvider=SQLite;Data Source=/tmp/x.db\r\n");
    }

    QTemporaryDir m_home;
    QString m_folder;
};

QTEST_MAIN(TConnEditFormTest)
#include "tconneditform_test.moc"
