/*
 * Checks how SettingsLocation::ForProgramFolder chooses the settings file to write and an optional
 * defaults file, and how SettingsFile::Read, ReadProgramSettings, WriteProgramSettings and
 * AssociationChanged use that choice. Each test runs in a private temporary folder whose config
 * subfolder is made the XDG configuration home, so the per-user file lands at
 * config/skemora/SKM.ini. A file beside the program is the write target when its folder is
 * writable; otherwise it only supplies defaults under the user file. Failed writes are expected to
 * surface as SkmError carrying a German message that names the path.
 */
#include "document/inifileio.h"
#include "document/settingsfile.h"
#include "schema/skmerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace skm;

namespace {

// Parent folders are created first because the user file lies below config/skemora, which SetUp
// does not create; the ASSERT_TRUE only leaves this helper, so the calling test goes on.
void WriteText(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A file that cannot be opened reads as an empty array, so a missing file never equals an expected
// non-empty text.
QByteArray ReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A program folder and a configuration home in one temporary folder; XDG_CONFIG_HOME points
// into it for the test's lifetime.
class SettingsFolders : public testing::Test {
protected:
    // The temporary folder is checked before anything uses it. The old XDG_CONFIG_HOME is saved
    // before it is overridden so TearDown can put it back. Only the program folder is created, so
    // a test starts with no user file and no skemora folder.
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        m_savedConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", configHome().toUtf8());
        QDir().mkpath(programFolder());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", m_savedConfigHome); }

    QString programFolder() const { return m_root.filePath(QStringLiteral("program")); }
    QString configHome() const { return m_root.filePath(QStringLiteral("config")); }
    // The per-user path the tests expect ForProgramFolder to choose whenever the program folder
    // offers no writable SKM.ini.
    QString userFile() const { return configHome() + QStringLiteral("/skemora/SKM.ini"); }
    QString besideProgram() const { return programFolder() + QStringLiteral("/SKM.ini"); }

    // Holds both the program and the config folder; destroying it removes the whole tree after
    // each test.
    QTemporaryDir m_root;
    QByteArray m_savedConfigHome;
};

// With no file anywhere, the result must equal a default ProgramSettings whose only change is the
// address from DefaultUpdateAddress(), and association is on.
TEST_F(SettingsFolders, FirstStartWithoutAnyFileGivesTheDefaults) {
    const SettingsLocation location = SettingsLocation::ForProgramFolder(programFolder());
    EXPECT_EQ(location.path, userFile());
    EXPECT_TRUE(location.defaultsPath.isEmpty());
    const ProgramSettings settings = ReadProgramSettings(SettingsFile::Read(location));
    ProgramSettings expected;
    expected.UpdateAddress = DefaultUpdateAddress();
    EXPECT_EQ(settings, expected);
    EXPECT_TRUE(settings.AssociateFiles);
    EXPECT_TRUE(settings.UpdateAddress.startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(
        settings.UpdateAddress.endsWith(QStringLiteral("/Support/Download/WebUpdate/skm.inf")));
    // The registration counts as changed: the first confirmation registers the document type.
    EXPECT_TRUE(AssociationChanged(SettingsFile::Read(location), settings));
}

// The user file uses lower-case "[settings]" and "printer" yet overrides "[Settings]" and
// "Printer" from the defaults file, so lookups ignore case; URL and Auto-Update, absent from the
// user file, come from the defaults file.
TEST_F(SettingsFolders, FileBesideTheProgramSuppliesDefaultsTheUserFileOverrides) {
    WriteText(besideProgram(), "[WebUpdate]\nURL=https://intern/skm.inf\nAuto-Update=1\n"
                               "[Settings]\nPrinter=Etage 2\n");
    WriteText(userFile(), "[settings]\nprinter=Keller\n");
    // Built by hand, so the user file and the defaults file are both used regardless of folder
    // permissions.
    const SettingsLocation location{userFile(), besideProgram()};
    const ProgramSettings settings = ReadProgramSettings(SettingsFile::Read(location));
    EXPECT_EQ(settings.UpdateAddress, QStringLiteral("https://intern/skm.inf"));
    EXPECT_TRUE(settings.AutoUpdate);
    EXPECT_EQ(settings.PrinterName, QStringLiteral("Keller"));
}

TEST_F(SettingsFolders, ReadOnlyProgramFolderSendsWritingToTheUserFile) {
    // Permission bits do not stop root from writing, so the read-only folder would still count as
    // writable.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write into every folder";
    WriteText(besideProgram(), "[WebUpdate]\nAuto-Update=1\n");
    // Write permission is taken from the program folder only for the ForProgramFolder call and is
    // restored before any check, so the temporary folder can still be removed afterwards.
    QFile::setPermissions(programFolder(), QFile::ReadOwner | QFile::ExeOwner);
    const SettingsLocation location = SettingsLocation::ForProgramFolder(programFolder());
    QFile::setPermissions(programFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(location.path, userFile());
    EXPECT_EQ(location.defaultsPath, besideProgram());
}

// A writable SKM.ini beside the program becomes the write target itself, with no separate defaults
// file; its Connection=3 reads back as DialUpChoice 3.
TEST_F(SettingsFolders, WritableFileBesideTheProgramIsAPortableInstall) {
    WriteText(besideProgram(), "[WebUpdate]\nConnection=3\n");
    const SettingsLocation location = SettingsLocation::ForProgramFolder(programFolder());
    EXPECT_EQ(location.path, besideProgram());
    EXPECT_TRUE(location.defaultsPath.isEmpty());
    EXPECT_EQ(ReadProgramSettings(SettingsFile::Read(location)).DialUpChoice, 3);
}

// With no file beside the program the write goes to the user file. The expected text fixes the
// order: Settings (SKM-File, Printer), WebUpdate (URL, Auto-Update, Connection, UseProxy), Proxy
// (Name, User, PassWd). Booleans are written as 0 or 1, and PassWd is written empty although the
// settings hold a password.
TEST_F(SettingsFolders, WritesTheNineKeysInOrderWithoutThePassword) {
    const SettingsLocation location = SettingsLocation::ForProgramFolder(programFolder());
    ProgramSettings settings;
    settings.AssociateFiles = false;
    settings.PrinterName = QStringLiteral("PDF");
    settings.UpdateAddress = QStringLiteral("https://h/skm.inf");
    settings.AutoUpdate = true;
    settings.DialUpChoice = -1;
    settings.UseProxy = false;
    settings.ProxyHost = QStringLiteral("proxy:3128");
    settings.ProxyUser = QStringLiteral("ich");
    settings.ProxyPassWd = QStringLiteral("geheim");
    WriteProgramSettings(location, settings);
    EXPECT_EQ(ReadText(userFile()), QByteArray("[Settings]\nSKM-File=0\nPrinter=PDF\n"
                                               "[WebUpdate]\nURL=https://h/skm.inf\n"
                                               "Auto-Update=1\nConnection=-1\nUseProxy=0\n"
                                               "[Proxy]\nName=proxy:3128\nUser=ich\nPassWd=\n"));
    // Only the password is lost on the round trip; copying it back must make the remaining fields
    // compare equal.
    ProgramSettings readBack = ReadProgramSettings(SettingsFile::Read(location));
    EXPECT_TRUE(readBack.ProxyPassWd.isEmpty());
    readBack.ProxyPassWd = settings.ProxyPassWd;
    EXPECT_EQ(readBack, settings);
}

// A clear-text PassWd is still read, but a rewrite must blank it. PublicKey is not one of the
// written keys and must survive the rewrite, and it is found with all-lower-case names. URL keeps
// the value that was read.
TEST_F(SettingsFolders, RewritingKeepsForeignKeysAndClearsAnOldClearTextPassword) {
    WriteText(userFile(), "[WebUpdate]\nPublicKey=abc\nURL=alt\n[Proxy]\nPassWd=klartext\n");
    const SettingsLocation location = SettingsLocation::ForProgramFolder(programFolder());
    ProgramSettings settings = ReadProgramSettings(SettingsFile::Read(location));
    EXPECT_EQ(settings.ProxyPassWd, QStringLiteral("klartext"));
    WriteProgramSettings(location, settings);
    const QByteArray written = ReadText(userFile());
    EXPECT_FALSE(written.contains("klartext")) << written.constData();
    const SettingsFile file = SettingsFile::Read(location);
    EXPECT_EQ(file.ReadString(QStringLiteral("webupdate"), QStringLiteral("publickey")),
              QStringLiteral("abc"));
    EXPECT_EQ(file.ReadString(QStringLiteral("WebUpdate"), QStringLiteral("URL")),
              QStringLiteral("alt"));
}

// A missing SKM-File key counts as not associated, so a ticked box is a change. "0x0" does not
// count as a stored 1, so a ticked box is still a change.
TEST_F(SettingsFolders, AssociationChangeComparesWithTheStoredFlag) {
    struct Case {
        const char* name;
        QByteArray file;
        bool associate;
        bool changed;
    };
    const Case cases[] = {
        {"missing key, box ticked", "", true, true},
        {"missing key, box clear", "", false, false},
        {"stored 1, box ticked", "[Settings]\nSKM-File=1\n", true, false},
        {"stored 1, box clear", "[Settings]\nSKM-File=1\n", false, true},
        {"stored 0x0, box ticked", "[Settings]\nSKM-File=0x0\n", true, true},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE puts the case name into any failure; WriteText overwrites the same user
        // file, so each case reads only its own text.
        SCOPED_TRACE(c.name);
        WriteText(userFile(), c.file);
        ProgramSettings settings;
        settings.AssociateFiles = c.associate;
        EXPECT_EQ(
            AssociationChanged(
                SettingsFile::Read(SettingsLocation::ForProgramFolder(programFolder())), settings),
            c.changed);
    }
}

// The stored index is passed through as it is, with no clamping to the offered choices.
TEST_F(SettingsFolders, DialUpIndexOutsideTheChoicesIsKept) {
    WriteText(userFile(), "[WebUpdate]\nConnection=7\n");
    EXPECT_EQ(
        ReadProgramSettings(SettingsFile::Read(SettingsLocation::ForProgramFolder(programFolder())))
            .DialUpChoice,
        7);
}

TEST_F(SettingsFolders, AnUnwritableFolderGivesTheGermanMessage) {
    // A plain file where the skemora folder belongs, so the folder cannot be created; FAIL() is
    // reached only if no SkmError is thrown.
    WriteText(configHome() + QStringLiteral("/skemora"), "a file where the folder should be");
    const SettingsLocation location = SettingsLocation::ForProgramFolder(programFolder());
    try {
        WriteProgramSettings(location, ProgramSettings());
        FAIL() << "no error";
    } catch (const SkmError& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("nach %1 kann nicht geschrieben werden").arg(userFile()));
    }
}

} // namespace
