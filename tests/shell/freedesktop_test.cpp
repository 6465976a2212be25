/*
 * Exercises the desktop-file side of the program's file association against real system tools.
 * Each test builds a private desktop in a temporary folder, registers and unregisters through
 * TShellCommandInterface with a FreedesktopKeyStore, and checks the result with xdg-mime,
 * update-mime-database and desktop-file-validate. SetUp prepares the XDG folders, a program file
 * and one .skm document. Run launches a tool with its environment pointed at those folders, and
 * FileType and DefaultFor wrap the two xdg-mime queries. The cases cover a clean round trip,
 * bringing back another program's type and default, keeping an earlier default across two
 * registrations, leaving alone an extension taken meanwhile, and rolling back after failed writes.
 */
#include "schema/skmerror.h"
#include "shell/desktopfiles.h"
#include "shell/freedesktopkeystore.h"
#include "shell/programassociation.h"
#include "shell/tshellcommandinterface.h"
#include "support/gtestprinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace skm {
namespace {

// The exact names the registration must produce; xdg-mime output is compared against them
// verbatim.
const QString OurType = QStringLiteral("application/x-skm.file.1");
const QString OurEntry = QStringLiteral("skemora-skm.file.1.desktop");
// A foreign type whose package also claims *.skm, used to check that its claim comes back after
// unregistering.
const QString OtherType = QStringLiteral("application/x-other-skm");

// A desktop of its own in a temporary folder, asked through the real xdg-mime.
class FreedesktopTest : public ::testing::Test {
protected:
    // Only dataDirs points at the system's /usr/share, so the tools still see the shared MIME
    // database, while every file the test or the store writes lands under the temporary dataHome
    // and configHome.
    void SetUp() override {
        // A fatal assertion in SetUp keeps the test body from running, so no path is built from an
        // invalid temporary folder.
        ASSERT_TRUE(root.isValid());
        paths.dataHome = root.filePath(QStringLiteral("data"));
        paths.configHome = root.filePath(QStringLiteral("config"));
        paths.dataDirs = {QStringLiteral("/usr/share")};
        QDir().mkpath(paths.dataHome + QStringLiteral("/applications"));
        QDir().mkpath(paths.dataHome + QStringLiteral("/mime/packages"));
        QDir().mkpath(paths.configHome);
        programPath = root.filePath(QStringLiteral("bin/skemora"));
        QDir().mkpath(QFileInfo(programPath).absolutePath());
        // A copy of /bin/true gives the registration a real executable file at a path inside the
        // temporary folder.
        ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/true"), programPath));
        // A real file is needed because xdg-mime query filetype classifies an existing document.
        document = root.filePath(QStringLiteral("Vergleich.skm"));
        WriteFile(document, "[Config]\n");
        ConfigureProgramAssociations(shell);
        shell.OnCmdOpenFile = [](const QString&, const QString&) {};
    }

    // Creates missing parent folders and truncates an existing file; the ASSERT ends only this
    // void helper on a failed open, not the calling test.
    static void WriteFile(const QString& path, const QByteArray& content) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    // A missing or unreadable file reads as an empty string, so tests can compare with QString()
    // or call contains on files that may already be gone.
    static QString ReadFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Returns the tool's trimmed standard output; a timeout is recorded as a test failure, but
    // whatever output was gathered is still returned.
    QString Run(const QString& program, const QStringList& arguments) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Removes the variables by which xdg-utils recognise a desktop session, so queries are
        // answered from the XDG folders set below instead of by a desktop's own tools.
        for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID"}) {
            environment.remove(QString::fromLatin1(name));
        }
        environment.insert(QStringLiteral("XDG_DATA_HOME"), paths.dataHome);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), paths.configHome);
        // XDG_DATA_DIRS is colon-separated; with the single entry it is just /usr/share.
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), paths.dataDirs.join(QLatin1Char(':')));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    QString FileType() const {
        return Run(QStringLiteral("xdg-mime"),
                   {QStringLiteral("query"), QStringLiteral("filetype"), document});
    }
    QString DefaultFor(const QString& mimeType) const {
        return Run(QStringLiteral("xdg-mime"),
                   {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    }

    // Another program that opens *.skm files as its own type and is their default.
    void InstallOtherProgram(const QString& type, int weight) {
        // The package file is named after the part of the type after the slash, e.g.
        // application/x-other-skm gives other-x-other-skm.xml. A *.skm glob with the given weight
        // is inserted before the closing mime-type tag; the higher weight wins, which is how 90
        // later outranks the registered type while 50 loses to it.
        WriteFile(paths.dataHome + QStringLiteral("/mime/packages/other-") +
                      type.section(QLatin1Char('/'), 1) + QStringLiteral(".xml"),
                  MimePackageXml(type, QStringLiteral("Other"), {})
                      .replace(QStringLiteral("  </mime-type>"),
                               QStringLiteral("    <glob pattern=\"*.skm\" weight=\"%1\"/>\n"
                                              "  </mime-type>")
                                   .arg(weight))
                      .toUtf8());
        WriteFile(paths.dataHome + QStringLiteral("/applications/other.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/cat %f\n");
        // Rebuilds the caches under data/mime from the package files; xdg-mime reads those caches,
        // so without this step the new glob would not be seen.
        Run(QStringLiteral("update-mime-database"), {paths.dataHome + QStringLiteral("/mime")});
    }

    // The per-user mimeapps.list in configHome, where default applications are recorded.
    QString MimeAppsPath() const { return paths.configHome + QStringLiteral("/mimeapps.list"); }

    // Each call opens a fresh store on the same paths, so anything carried from Register to
    // Unregister must live in the files, not in a store object.
    void Register() {
        FreedesktopKeyStore store(paths);
        shell.RegisterAssociations(store, programPath);
    }
    void Unregister() {
        FreedesktopKeyStore store(paths);
        shell.UnregisterAssociations(store);
    }

    // Removed with all contents when the fixture is destroyed, so no test sees another's files.
    QTemporaryDir root;
    DesktopPaths paths;
    QString programPath;
    QString document;
    TShellCommandInterface shell;
};

TEST_F(FreedesktopTest, NewTypeIsRegisteredAndRemovedWithoutTraces) {
    // Whatever the system database says about .skm before registering; unregistering must bring
    // exactly this back.
    const QString before = FileType();
    ASSERT_NE(before, OurType);

    Register();
    EXPECT_EQ(FileType(), OurType);
    EXPECT_EQ(DefaultFor(OurType), OurEntry);
    const QString entryPath = paths.dataHome + QStringLiteral("/applications/") + OurEntry;
    const QString entry = ReadFile(entryPath);
    // Exec must carry the program path followed by the %f field code for a single file.
    EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=") + programPath + QStringLiteral(" %f\n")))
        << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("\nName=Skemora File\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nIcon=skemora\n")));
    // The open command and topic for the running program are carried in extension keys of the
    // entry.
    EXPECT_TRUE(entry.contains(QStringLiteral("\nX-Skemora-DDE-Exec=[Open \"%1\" \" \"]\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nX-Skemora-DDE-Topic=ShellCommandInterface\n")));
    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {entryPath});
    ASSERT_TRUE(validate.waitForFinished(60000));
    // Exit code 0 means desktop-file-validate accepted the written entry.
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
    // The applications cache must list the type against our entry, showing it was rebuilt after
    // the entry was written.
    EXPECT_TRUE(ReadFile(paths.dataHome + QStringLiteral("/applications/mimeinfo.cache"))
                    .contains(OurType + QLatin1Char('=') + OurEntry));

    Unregister();
    EXPECT_EQ(FileType(), before);
    EXPECT_EQ(DefaultFor(OurType), QString());
    EXPECT_FALSE(QFileInfo::exists(entryPath));
    // No package file may stay behind, not even an empty one.
    EXPECT_EQ(QDir(paths.dataHome + QStringLiteral("/mime/packages")).entryList(QDir::Files),
              QStringList());
    EXPECT_FALSE(ReadFile(MimeAppsPath()).contains(OurEntry));
}

TEST_F(FreedesktopTest, AnotherProgramsTypeComesBackWithItsDefault) {
    InstallOtherProgram(OtherType, 50);
    // The user's file has a comment, an unrelated default and a Removed Associations section, all
    // of which must survive byte-for-byte.
    WriteFile(MimeAppsPath(), "# mine\n[Default Applications]\napplication/x-other-skm=other."
                              "desktop\ntext/plain=other.desktop\n\n[Removed Associations]\n"
                              "image/png=gimp.desktop;\n");
    ASSERT_EQ(FileType(), OtherType);
    ASSERT_EQ(DefaultFor(OtherType), QStringLiteral("other.desktop"));

    Register();
    EXPECT_EQ(FileType(), OurType);
    EXPECT_EQ(DefaultFor(OurType), OurEntry);
    EXPECT_EQ(DefaultFor(OtherType), QStringLiteral("other.desktop"));
    // The earlier owner of the extension is kept as the value Old Value of the key .skm, the same
    // layout the registry tests check.
    FreedesktopKeyStore registered(paths);
    EXPECT_EQ(registered.ReadString(QStringLiteral(".skm"), QStringLiteral("Old Value")),
              OtherType);

    Unregister();
    EXPECT_EQ(FileType(), OtherType);
    EXPECT_EQ(DefaultFor(OtherType), QStringLiteral("other.desktop"));
    EXPECT_EQ(ReadFile(MimeAppsPath()),
              QStringLiteral("# mine\n[Default Applications]\napplication/x-other-skm=other."
                             "desktop\ntext/plain=other.desktop\n\n[Removed Associations]\n"
                             "image/png=gimp.desktop;\n"));
}

// Our own type already has a default here. The second Register must not record our own entry as
// the earlier default, otherwise Unregister would bring back our entry instead of other.desktop.
TEST_F(FreedesktopTest, PreviousDefaultOfTheTypeIsKeptAndRestored) {
    WriteFile(paths.dataHome + QStringLiteral("/applications/other.desktop"),
              "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/cat %f\n");
    WriteFile(MimeAppsPath(), "[Default Applications]\napplication/x-skm.file.1=other.desktop\n");
    Register();
    EXPECT_EQ(DefaultFor(OurType), OurEntry);
    Register(); // a second registration keeps the first previous default
    EXPECT_EQ(DefaultFor(OurType), OurEntry);
    Unregister();
    EXPECT_EQ(DefaultFor(OurType), QStringLiteral("other.desktop"));
    EXPECT_EQ(ReadFile(MimeAppsPath()),
              QStringLiteral("[Default Applications]\napplication/x-skm.file.1=other.desktop\n"));
}

TEST_F(FreedesktopTest, ExtensionTakenMeanwhileIsLeftToTheOtherProgram) {
    Register();
    ASSERT_EQ(FileType(), OurType);
    // Weight 90 outranks our registration for *.skm, so the later program owns the extension
    // before unregistering.
    InstallOtherProgram(QStringLiteral("application/x-later-skm"), 90);
    ASSERT_EQ(FileType(), QStringLiteral("application/x-later-skm"));

    Unregister();
    // The later claim is left in place, while our entry and our default are still removed.
    EXPECT_EQ(FileType(), QStringLiteral("application/x-later-skm"));
    EXPECT_FALSE(QFileInfo::exists(paths.dataHome + QStringLiteral("/applications/") + OurEntry));
    EXPECT_EQ(DefaultFor(OurType), QString());
}

TEST_F(FreedesktopTest, UnwritableMimeAppsListLeavesNoPartialType) {
    // A folder in the place of mimeapps.list cannot be replaced, not even by root.
    QDir().mkpath(MimeAppsPath());
    // A folder in place of mimeapps.list forces registration to fail; the test expects an SkmError
    // and no partly written type.
    const QString before = FileType();
    EXPECT_THROW(Register(), SkmError);
    EXPECT_EQ(FileType(), before);
    EXPECT_EQ(QDir(paths.dataHome + QStringLiteral("/applications")).entryList(QDir::Files),
              QStringList());
    EXPECT_EQ(QDir(paths.dataHome + QStringLiteral("/mime/packages")).entryList(QDir::Files),
              QStringList());
    // The failure must not leave a filetypes.json record either.
    EXPECT_FALSE(QFileInfo::exists(paths.dataHome + QStringLiteral("/skemora/filetypes.json")));
}

// Here mimeapps.list is written successfully and the next write fails, so the earlier content must
// be written back byte-for-byte and no package file may stay.
TEST_F(FreedesktopTest, FailedWriteGivesBackWhatWasWritten) {
    WriteFile(MimeAppsPath(), "[Default Applications]\ntext/plain=other.desktop\n");
    // The desktop entry's place is taken by a folder: the write after mimeapps.list fails.
    QDir().mkpath(paths.dataHome + QStringLiteral("/applications/") + OurEntry);
    EXPECT_THROW(Register(), SkmError);
    EXPECT_EQ(ReadFile(MimeAppsPath()),
              QStringLiteral("[Default Applications]\ntext/plain=other.desktop\n"));
    EXPECT_EQ(QDir(paths.dataHome + QStringLiteral("/mime/packages")).entryList(QDir::Files),
              QStringList());
}

} // namespace
} // namespace skm
