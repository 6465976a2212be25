// The settings dialog TConfig on a real SKM.ini in a temporary folder.
#include "app/tmainform.h"
#include "document/documenttyperegistration.h"
#include "document/keychainsecretstore.h"
#include "document/ui/documentactions.h"
#include "document/ui/tconfig.h"
#include "memorysecretstore.h"
#include "recordinginteraction.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace skm;
using skm::test::MemorySecretStore;
using skm::test::RecordingInteraction;

namespace {

// Takes the place of the file-type registration and records each call in order. Tests can then
// check which call the dialog made, and also that it made none.
class RecordingRegistration final : public DocumentTypeRegistration {
public:
    void RegisterDocumentType() override { calls << QStringLiteral("register"); }
    void UnregisterDocumentType() override { calls << QStringLiteral("unregister"); }
    QStringList calls;
};

// Returns the whole file, or an empty array when the file cannot be opened, so a file that was
// never written compares as empty.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed open is reported through QVERIFY, which returns from this helper only; the calling test
// then goes on with whatever the file holds.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TConfigTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void firstStartShowsTheDefaultsAndOkRegisters();
    void storedValuesFillTheControls();
    void proxyFieldsAreDisabledButKept();
    void okWithoutChangeRegistersNothingAndCancelChangesNothing();
    void noPasswordInTheFileAndTheKeyringHoldsIt();
    void withoutKeyringThePasswordStaysInMemoryAndTheDialogSaysSo();
    void unwritableFileIsReportedAndTheValuesStayInEffect();
    void mainWindowActionReadsSettingsAndOpensTheDialog();
    void realKeyringWithoutServiceNeverWritesAFile();

private:
    // Builds a new dialog over the fixture's own settings, path, store and recorders. On OK the
    // dialog writes into m_settings, which the tests read afterwards. The two default printer
    // names make up the printer list, so a stored name outside them selects nothing.
    std::unique_ptr<TConfig> NewDialog(const QStringList& printers = {QStringLiteral("Etage 2"),
                                                                      QStringLiteral("PDF")}) {
        return std::make_unique<TConfig>(TConfigContext{m_settings,
                                                        {m_path, QString()},
                                                        m_store,
                                                        m_storeAnswers,
                                                        &m_registration,
                                                        m_interaction,
                                                        printers});
    }
    // Reloads m_settings from SKM.ini; with no file, as right after init, the defaults come back,
    // which is what the first-start test checks.
    void ReadFile() { m_settings = ReadProgramSettings(SettingsFile::Read({m_path, QString()})); }

    // Recreated in each init, so every test starts with an empty temporary folder that goes away
    // with the object.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Points into a subfolder that does not exist yet, so saving has to create it; one test blocks
    // that by putting a file of the same name there.
    QString m_path;
    ProgramSettings m_settings;
    MemorySecretStore m_store;
    // Passed to the dialog next to the store itself; a test that swaps in a silent store sets
    // both.
    bool m_storeAnswers = true;
    RecordingRegistration m_registration;
    RecordingInteraction m_interaction;
};

// Runs before every test slot and resets all shared fixture state, so no test sees values, calls
// or messages left by another.
void TConfigTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(QStringLiteral("skemora/SKM.ini"));
    m_store = MemorySecretStore();
    m_storeAnswers = true;
    m_registration.calls.clear();
    m_interaction.Clear();
    ReadFile();
}

// With no file present, every control shows its default. The file link is checked, no printer is
// selected, the default update address and no dial-up are shown, and the proxy fields are disabled
// and empty.
void TConfigTest::firstStartShowsTheDefaultsAndOkRegisters() {
    auto dialog = NewDialog();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Einstellungen ..."));
    QCOMPARE(dialog->pcOptions->currentIndex(), 0);
    QCOMPARE(dialog->pcOptions->tabText(0), QStringLiteral("Allgemein"));
    QCOMPARE(dialog->pcOptions->tabText(1), QStringLiteral("Web Update"));
    QVERIFY(dialog->cbAutoSKMFileLink->isChecked());
    QCOMPARE(dialog->cbAutoSKMFileLink->text(),
             QStringLiteral("SKM-Dateien mit Skemora verknüpfen ?"));
    QCOMPARE(dialog->comboPrinter->count(), 2);
    // No printer is stored, so neither listed name is selected.
    QCOMPARE(dialog->comboPrinter->currentIndex(), -1);
    QCOMPARE(dialog->comboPrinter->currentText(), QString());
    QCOMPARE(dialog->edtURL->text(), DefaultUpdateAddress());
    QVERIFY(!dialog->cbAutoUpdate->isChecked());
    QCOMPARE(dialog->comboConnection->count(), 5);
    QCOMPARE(dialog->comboConnection->currentText(),
             QStringLiteral("keine DFÜ-Verbindung aufbauen"));
    QCOMPARE(dialog->comboConnection->itemText(4),
             QStringLiteral("automatisch verbinden und automatisch auflegen"));
    QVERIFY(!dialog->cbUseProxy->isChecked());
    for (QLineEdit* field : {dialog->edtProxyName, dialog->edtProxyUser, dialog->edtProxyPassWd}) {
        QVERIFY(!field->isEnabled());
        QVERIFY(field->text().isEmpty());
    }
    QCOMPARE(dialog->edtProxyPassWd->echoMode(), QLineEdit::Password);
    // The keyring note stays hidden while the store answers.
    QVERIFY(dialog->lbKeyringNote->isHidden());

    // Nothing was stored for the file link, so accepting with the box checked counts as a change
    // and registers once. The file then holds every key in a fixed section order, with an empty
    // PassWd.
    QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(m_registration.calls, QStringList{QStringLiteral("register")});
    QCOMPARE(
        FileBytes(m_path),
        "[Settings]\nSKM-File=1\nPrinter=\n[WebUpdate]\nURL=" + DefaultUpdateAddress().toUtf8() +
            "\nAuto-Update=0\nConnection=0\nUseProxy=0\n[Proxy]\nName=\nUser=\nPassWd=\n");
}

// Stored values fill the controls, and values the dialog cannot show are dropped on OK. The
// printer is not in the list and Connection=7 lies beyond the five entries, so both are unselected
// and written back as empty and -1.
void TConfigTest::storedValuesFillTheControls() {
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    WriteFile(m_path, "[Settings]\nSKM-File=0\nPrinter=Abgebaut\n[WebUpdate]\nURL=https://h/a\n"
                      "Auto-Update=1\nConnection=7\n");
    ReadFile();
    auto dialog = NewDialog();
    QVERIFY(!dialog->cbAutoSKMFileLink->isChecked());
    QCOMPARE(dialog->comboPrinter->currentIndex(), -1); // no longer installed
    QCOMPARE(dialog->edtURL->text(), QStringLiteral("https://h/a"));
    QVERIFY(dialog->cbAutoUpdate->isChecked());
    QCOMPARE(dialog->comboConnection->currentIndex(), -1);
    dialog->cmdOKClick();
    QCOMPARE(m_settings.DialUpChoice, -1);
    QCOMPARE(m_settings.PrinterName, QString());
    QVERIFY(FileBytes(m_path).contains("Connection=-1\n"));
    QVERIFY(FileBytes(m_path).contains("Printer=\n"));
    // SKM-File=0 was stored and the box stays unchecked, so neither registration call is made.
    QVERIFY(m_registration.calls.isEmpty());

    // A stored name that is in the list is selected.
    m_settings.PrinterName = QStringLiteral("PDF");
    auto again = NewDialog();
    QCOMPARE(again->comboPrinter->currentText(), QStringLiteral("PDF"));
}

// Turning the proxy off disables its fields but keeps their text, and the hidden values are still
// saved next to UseProxy=0.
void TConfigTest::proxyFieldsAreDisabledButKept() {
    m_settings.UseProxy = true;
    m_settings.ProxyHost = QStringLiteral("proxy:3128");
    m_settings.ProxyUser = QStringLiteral("ich");
    auto dialog = NewDialog();
    QVERIFY(dialog->edtProxyName->isEnabled());
    // Shown and switched to the second tab, so the checkbox is on screen and can take focus, keys
    // and clicks.
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    dialog->pcOptions->setCurrentIndex(1);
    dialog->cbUseProxy->setFocus();
    QTest::keyClick(dialog->cbUseProxy, Qt::Key_Space);
    QVERIFY(!dialog->cbUseProxy->isChecked());
    QVERIFY(!dialog->edtProxyName->isEnabled());
    QVERIFY(!dialog->edtProxyUser->isEnabled());
    QVERIFY(!dialog->edtProxyPassWd->isEnabled());
    QCOMPARE(dialog->edtProxyName->text(), QStringLiteral("proxy:3128"));
    // The click lands at (5, 5), near the left edge where the box is drawn; the second click
    // leaves the proxy off again.
    QTest::mouseClick(dialog->cbUseProxy, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(dialog->edtProxyUser->isEnabled());
    QTest::mouseClick(dialog->cbUseProxy, Qt::LeftButton, {}, QPoint(5, 5));
    dialog->cmdOKClick();
    QVERIFY(!m_settings.UseProxy);
    QCOMPARE(m_settings.ProxyHost, QStringLiteral("proxy:3128"));
    QVERIFY(FileBytes(m_path).contains("UseProxy=0\n[Proxy]\nName=proxy:3128\nUser=ich\n"));
}

// Registration follows only a change of the file-link box, and Escape leaves m_settings and the
// file as they were, even after an edit.
void TConfigTest::okWithoutChangeRegistersNothingAndCancelChangesNothing() {
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    WriteFile(m_path, "[Settings]\nSKM-File=1\n");
    ReadFile();
    // The box shows the stored 1 unchanged, so OK calls neither register nor unregister.
    NewDialog()->cmdOKClick();
    QVERIFY(m_registration.calls.isEmpty());

    auto dialog = NewDialog();
    dialog->cbAutoSKMFileLink->setChecked(false);
    dialog->cmdOKClick();
    QCOMPARE(m_registration.calls, QStringList{QStringLiteral("unregister")});

    const QByteArray before = FileBytes(m_path);
    const ProgramSettings settings = m_settings;
    auto cancelled = NewDialog();
    cancelled->show();
    cancelled->edtURL->setText(QStringLiteral("https://anders"));
    // Escape rejects the dialog; the edited URL must reach neither the settings nor the file.
    QTest::keyClick(cancelled.get(), Qt::Key_Escape);
    QCOMPARE(cancelled->result(), int(QDialog::Rejected));
    QCOMPARE(m_settings, settings);
    QCOMPARE(FileBytes(m_path), before);
}

// An old plain password from the file is shown in the field. On OK the new one goes to the store
// only, and PassWd is written empty, which also removes the old text.
void TConfigTest::noPasswordInTheFileAndTheKeyringHoldsIt() {
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    WriteFile(m_path, "[Proxy]\nPassWd=klartext-alt\n");
    ReadFile();
    auto dialog = NewDialog();
    QCOMPARE(dialog->edtProxyPassWd->text(), QStringLiteral("klartext-alt"));
    dialog->edtProxyPassWd->setText(QStringLiteral("Geheim-99"));
    dialog->cmdOKClick();
    QCOMPARE(m_store.secret, QStringLiteral("Geheim-99"));
    const QByteArray file = FileBytes(m_path);
    QVERIFY(!file.contains("Geheim-99"));
    QVERIFY(!file.contains("klartext-alt"));
    QVERIFY(file.contains("PassWd=\n"));
}

// When the store does not answer, the dialog shows a note and keeps the password in m_settings
// only. It never writes the password to the file, and a second dialog fills it from memory.
void TConfigTest::withoutKeyringThePasswordStaysInMemoryAndTheDialogSaysSo() {
    m_store = MemorySecretStore(false);
    m_storeAnswers = false;
    auto dialog = NewDialog();
    QVERIFY(!dialog->lbKeyringNote->isHidden());
    QVERIFY(dialog->lbKeyringNote->text().contains(QStringLiteral("Programmende")));
    dialog->edtProxyPassWd->setText(QStringLiteral("Nur-im-Speicher"));
    dialog->cmdOKClick();
    QCOMPARE(m_settings.ProxyPassWd, QStringLiteral("Nur-im-Speicher"));
    QVERIFY(!FileBytes(m_path).contains("Nur-im-Speicher"));
    QCOMPARE(NewDialog()->edtProxyPassWd->text(), QStringLiteral("Nur-im-Speicher"));
}

// A file named like the settings folder makes SKM.ini unwritable. The dialog still closes as
// accepted, reports the path once, and the new value stays in m_settings.
void TConfigTest::unwritableFileIsReportedAndTheValuesStayInEffect() {
    WriteFile(m_dir->filePath(QStringLiteral("skemora")), "eine Datei statt des Ordners");
    auto dialog = NewDialog();
    dialog->cbAutoUpdate->setChecked(true);
    dialog->cmdOKClick();
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(m_interaction.MessageTexts(),
             QStringList{QStringLiteral("nach %1 kann nicht geschrieben werden").arg(m_path)});
    QVERIFY(m_settings.AutoUpdate);
    // On the first start the same defaults registered, so here registration is skipped once the
    // file cannot be written.
    QVERIFY(m_registration.calls.isEmpty());
}

// The main window's options action reads SKM.ini through the installed document host and opens the
// dialog on those values.
void TConfigTest::mainWindowActionReadsSettingsAndOpensTheDialog() {
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    WriteFile(m_path, "[WebUpdate]\nAuto-Update=1\nURL=https://intern/skm.inf\n");
    TMainForm mainForm(QStringList{QStringLiteral("skemora")}, QStringLiteral("/usr/bin/skemora"));
    auto interaction = std::make_shared<RecordingInteraction>();
    mainForm.SetInteraction(interaction);
    // Installs the actions on the main window with a memory store and no registration, reading the
    // file given here.
    DocumentHost* host = InstallDocumentActions(mainForm, {m_path, QString()},
                                                std::make_unique<MemorySecretStore>(), nullptr);
    int searches = 0;
    // Set before show, so the test can count that showing the window starts exactly one search.
    mainForm.StartSearch = [&] { ++searches; };
    mainForm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainForm));
    QCOMPARE(searches, 1);
    QCOMPARE(host->Settings().UpdateAddress, QStringLiteral("https://intern/skm.inf"));
    QCOMPARE(DocumentHost::Of(mainForm), host);

    bool seen = false;
    // The action runs the dialog modally, so this zero timer fires inside the dialog's loop. It
    // checks the URL and rejects, which lets trigger return; a failed check leaves seen false.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TConfig*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        seen = dialog->edtURL->text() == QStringLiteral("https://intern/skm.inf");
        dialog->reject();
    });
    mainForm.ExtrasOptions->trigger();
    QVERIFY(seen);
}

void TConfigTest::realKeyringWithoutServiceNeverWritesAFile() {
    // Without a session bus no keyring answers: nothing is stored, and no file appears.
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_dir->filePath("kein-bus").toUtf8());
    // The folder listing before and after shows that the failed store created no entry.
    const QStringList before =
        QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    KeychainSecretStore store;
    QVERIFY(!store.Write(QStringLiteral("Geheim")));
    QVERIFY(!store.Read().answered);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
}

QTEST_MAIN(TConfigTest)
#include "tconfig_test.moc"
