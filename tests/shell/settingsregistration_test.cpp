// The settings dialog's association box registers and removes the document type on a desktop
// of its own (temporary XDG folders), checked with the real xdg-mime.
#include "document/ui/tconfig.h"
#include "memorysecretstore.h"
#include "recordinginteraction.h"
#include "shell/desktopdocumenttype.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace skm;

class SettingsRegistrationTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test. The XDG variables point into a fresh folder, so both the dialog's
    // registration and the xdg-mime child use it, and XDG_CURRENT_DESKTOP is removed so xdg-mime
    // takes its generic path.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("data"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_DIRS", "/usr/share");
        qunsetenv("XDG_CURRENT_DESKTOP");
        m_program = m_dir->filePath(QStringLiteral("skemora"));
        QVERIFY(QFile::copy(QStringLiteral("/bin/true"), m_program));
        m_document = m_dir->filePath(QStringLiteral("a.skm"));
        QFile document(m_document);
        QVERIFY(document.open(QIODevice::WriteOnly));
        document.write("[Config]\n");
        // Cleared so each test sees only the messages it caused.
        m_interaction.Clear();
    }

    void tickedBoxRegistersAndClearedBoxRemoves() {
        DesktopDocumentTypeRegistration registration(m_program);
        const QString before = FileType();
        // The system must not already map the document to the program's type, or the round trip
        // would prove nothing.
        QVERIFY(before != QStringLiteral("application/x-skm.file.1"));

        ConfirmDialog(registration, true);
        QCOMPARE(FileType(), QStringLiteral("application/x-skm.file.1"));
        QCOMPARE(Query({QStringLiteral("default"), QStringLiteral("application/x-skm.file.1")}),
                 QStringLiteral("skemora-skm.file.1.desktop"));

        // Clearing the box removes the type again, and no message may be shown on the way.
        ConfirmDialog(registration, false);
        QCOMPARE(FileType(), before);
        QCOMPARE(m_interaction.MessageTexts(), QStringList());
    }

    void refusedRegistrationIsShownAndTheSettingsAreSaved() {
        // A folder at mimeapps.list makes registration fail. The failure must appear as one
        // message naming that file, the file type must stay unchanged, and the settings must still
        // be saved.
        QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("config/mimeapps.list"))));
        DesktopDocumentTypeRegistration registration(m_program);
        const QString before = FileType();
        ConfirmDialog(registration, true);
        QCOMPARE(m_interaction.MessageTexts().size(), 1);
        QVERIFY(m_interaction.MessageTexts().first().contains(QStringLiteral("mimeapps.list")));
        QCOMPARE(FileType(), before);
        QVERIFY(QFile::exists(SettingsPath()));
    }

private:
    QString SettingsPath() const { return m_dir->filePath(QStringLiteral("SKM.ini")); }

    // Builds the settings dialog on settings read from SKM.ini in the temporary folder, sets the
    // association box and clicks OK; the click is what triggers registering or removing and
    // saving.
    void ConfirmDialog(DocumentTypeRegistration& registration, bool associate) {
        ProgramSettings settings = ReadProgramSettings(SettingsFile::Read({SettingsPath(), {}}));
        test::MemorySecretStore store;
        TConfig dialog(TConfigContext{
            settings, {SettingsPath(), QString()}, store, true, &registration, m_interaction, {}});
        dialog.cbAutoSKMFileLink->setChecked(associate);
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    }

    // Inherits the environment set in init, so answers come from the temporary desktop; on a
    // timeout a fixed marker text is returned, so the comparison fails instead of the test
    // hanging.
    QString Query(const QStringList& arguments) const {
        QProcess process;
        process.start(QStringLiteral("xdg-mime"), QStringList{QStringLiteral("query")} + arguments);
        if (!process.waitForFinished(60000)) {
            return QStringLiteral("(xdg-mime hängt)");
        }
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }
    QString FileType() const { return Query({QStringLiteral("filetype"), m_document}); }

    // Replaced in each init, which deletes the previous test's folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_program;
    QString m_document;
    test::RecordingInteraction m_interaction;
};

QTEST_MAIN(SettingsRegistrationTest)
#include "settingsregistration_test.moc"
