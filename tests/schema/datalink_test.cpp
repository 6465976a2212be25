/*
 * Tests how data-link (.udl) files are found, listed and read, how a connection string that starts
 * with a FILE NAME= reference resolves to the string stored in such a file, and how the connection
 * editor state splits that reference into a file name and joins it back. The fixture points
 * XDG_DATA_HOME at a temporary directory and creates the Data Links folder inside it, so the
 * folder lookup, the listing and the resolving of bare file names all act on that folder. Each
 * test writes its own files there, and TearDown puts the variable back.
 */
#include "schema/connectioneditorstate.h"
#include "schema/datalink.h"
#include "schema/skmerror.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace skm;

namespace {

// Points XDG_DATA_HOME at a fresh folder for one test and restores it afterwards.
class DataLinkTest : public ::testing::Test {
protected:
    // The old value and whether it was set at all are both saved, so TearDown can tell an unset
    // variable from an empty one; the folder path built here must equal what DataLinkFolder
    // returns, as the first test checks.
    void SetUp() override {
        ASSERT_TRUE(m_home.isValid());
        m_previous = qgetenv("XDG_DATA_HOME");
        m_hadPrevious = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", m_home.path().toLocal8Bit());
        m_folder = m_home.path() + QStringLiteral("/skemora/Data Links");
        ASSERT_TRUE(QDir().mkpath(m_folder));
    }
    // Unsetting rather than writing back an empty value keeps the home fallback seen by later
    // tests when the variable was not set before.
    void TearDown() override {
        if (m_hadPrevious)
            qputenv("XDG_DATA_HOME", m_previous);
        else
            qunsetenv("XDG_DATA_HOME");
    }

    // The bytes are written as they are, with no encoding step; the file is flushed and closed
    // when `file` leaves scope at the end of the helper.
    void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A data-link file as the platform's services write it: UTF-16LE with BOM, CR LF lines.
    static QByteArray Utf16DataLink(const QString& connectionString) {
        // A header line and a comment line come first; the reader must skip both to reach the
        // connection string on the third line.
        const QString text = QStringLiteral("[oledb]\r\n; Everything after this line is an OLE "
                                            "DB initstring\r\n") +
                             connectionString + QStringLiteral("\r\n");
        // FF FE is the little-endian BOM; each UTF-16 code unit is then written low byte first, so
        // 'P' (0x0050) becomes 50 00.
        QByteArray bytes("\xFF\xFE", 2);
        for (QChar c : text) {
            bytes.append(char(c.unicode() & 0xFF));
            bytes.append(char(c.unicode() >> 8));
        }
        return bytes;
    }

    // The temporary directory and its files are deleted when the fixture is destroyed, after
    // TearDown has run.
    QTemporaryDir m_home;
    QString m_folder;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};

} // namespace

// A relative XDG_DATA_HOME is handled like an unset one: both fall back to ~/.local/share under
// the home directory.
TEST_F(DataLinkTest, FolderFollowsXdgDataHomeWithHomeFallback) {
    EXPECT_EQ(DataLinkFolder(), m_folder);
    qputenv("XDG_DATA_HOME", "relative/path");
    EXPECT_EQ(DataLinkFolder(),
              QDir::homePath() + QStringLiteral("/.local/share/skemora/Data Links"));
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DataLinkFolder(),
              QDir::homePath() + QStringLiteral("/.local/share/skemora/Data Links"));
}

// An empty QString() folder means the default folder; a .UDL in upper case counts, while .txt,
// .udl.bak and a directory named folder.udl do not, and an empty file is still listed.
TEST_F(DataLinkTest, ListsUdlFilesOnlyAndEmptiesTheListFirst) {
    writeFile(m_folder + QStringLiteral("/a.udl"), Utf16DataLink(QStringLiteral("x")));
    writeFile(m_folder + QStringLiteral("/B.UDL"), QByteArray());
    writeFile(m_folder + QStringLiteral("/c.txt"), QByteArray());
    writeFile(m_folder + QStringLiteral("/d.udl.bak"), QByteArray());
    ASSERT_TRUE(QDir().mkpath(m_folder + QStringLiteral("/folder.udl")));
    // The stale entry is gone afterwards, and a missing folder leaves the list empty, so the list
    // is always cleared before filling.
    QStringList list{QStringLiteral("old entry")};
    ListDataLinkFiles(QString(), list);
    list.sort();
    EXPECT_EQ(list, (QStringList{QStringLiteral("B.UDL"), QStringLiteral("a.udl")}));

    ListDataLinkFiles(m_home.path() + QStringLiteral("/missing"), list);
    EXPECT_TRUE(list.isEmpty());
}

// UTF-16 with BOM, UTF-8 with BOM and LF lines, and UTF-8 with an upper-case [OLEDB] header, no
// comment line and no final newline must all give the same string.
TEST_F(DataLinkTest, ReadsUtf16AndUtf8DataLinkFiles) {
    const QString text = QStringLiteral("Provider=PostgreSQL;Data Source=hóst;Password=p");
    writeFile(m_folder + QStringLiteral("/wide.udl"), Utf16DataLink(text));
    writeFile(m_folder + QStringLiteral("/utf8.udl"),
              QStringLiteral("\uFEFF[oledb]\n; comment\n%1\n").arg(text).toUtf8());
    writeFile(m_folder + QStringLiteral("/plain.udl"),
              QStringLiteral("[OLEDB]\n%1").arg(text).toUtf8());
    EXPECT_EQ(ReadDataLinkFile(m_folder + QStringLiteral("/wide.udl")), text);
    EXPECT_EQ(ReadDataLinkFile(m_folder + QStringLiteral("/utf8.udl")), text);
    EXPECT_EQ(ReadDataLinkFile(m_folder + QStringLiteral("/plain.udl")), text);
}

// A header with only a comment line counts as empty, just like a missing file; both throw SkmError
// whose message names the path.
TEST_F(DataLinkTest, UnreadableOrEmptyDataLinkFilesFailWithGermanMessage) {
    writeFile(m_folder + QStringLiteral("/empty.udl"), "[oledb]\r\n; nothing follows\r\n");
    const QString cases[] = {m_folder + QStringLiteral("/empty.udl"),
                             m_folder + QStringLiteral("/missing.udl")};
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        try {
            ReadDataLinkFile(path);
            // Reached only when ReadDataLinkFile returned instead of throwing.
            FAIL() << "no error";
        } catch (const SkmError& error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Die Datenverknüpfungsdatei")));
            EXPECT_TRUE(error.message().contains(path));
        }
    }
}

// Both an absolute path and a bare name resolved inside the folder work; entries after the
// reference are appended with one ";" and the trailing ";" is dropped, so ";Password=x;" becomes
// ";Password=x"; a missing file throws.
TEST_F(DataLinkTest, FileNameReferenceResolvesToTheStoredString) {
    const QString stored = QStringLiteral("Provider=SQLite;Data Source=/tmp/x.db");
    writeFile(m_folder + QStringLiteral("/lager.udl"), Utf16DataLink(stored));
    const QString full = m_folder + QStringLiteral("/lager.udl");
    struct Case {
        QString connectionString;
        QString resolved;
    };
    const Case cases[] = {
        {QStringLiteral("FILE NAME=") + full, stored},
        {QStringLiteral("File Name=lager.udl"), stored},
        {QStringLiteral("FILE NAME=") + full + QStringLiteral(";Password=x;"),
         stored + QStringLiteral(";Password=x")},
        {stored, stored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.connectionString.toStdString());
        EXPECT_EQ(ResolveConnectionString(c.connectionString), c.resolved);
    }
    EXPECT_THROW(ResolveConnectionString(QStringLiteral("FILE NAME=nothere.udl")), SkmError);
}

// A file straight in the folder is shown by bare name, one elsewhere or in a subfolder by full
// path; "File Name=" and a leading blank are kept as plain connection strings, and a 301-character
// path is cut to 260 characters.
TEST_F(DataLinkTest, EditorShowsFileNamesInsideTheFolderWithoutIt) {
    const QString inFolder = QStringLiteral("FILE NAME=") + m_folder + QStringLiteral("/a.udl");
    struct Case {
        QString initial;
        bool useDataLinkFile;
        QString dataLinkFile;
        QString connectionString;
    };
    const Case cases[] = {
        {inFolder, true, QStringLiteral("a.udl"), QString()},
        {QStringLiteral("FILE NAME=/elsewhere/a.udl"), true, QStringLiteral("/elsewhere/a.udl"),
         QString()},
        {QStringLiteral("FILE NAME=") + m_folder + QStringLiteral("/sub/a.udl"), true,
         m_folder + QStringLiteral("/sub/a.udl"), QString()},
        {QStringLiteral("File Name=/x/a.udl"), false, QString(),
         QStringLiteral("File Name=/x/a.udl")},
        {QStringLiteral(" FILE NAME=/x/a.udl"), false, QString(),
         QStringLiteral(" FILE NAME=/x/a.udl")},
        {QString(), false, QString(), QString()},
        {QStringLiteral("FILE NAME=/") + QString(300, u'x'), true,
         QStringLiteral("/") + QString(259, u'x'), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initial.toStdString());
        const ConnectionEditorState state = ConnectionEditorStateFor(c.initial);
        EXPECT_EQ(state.useDataLinkFile, c.useDataLinkFile);
        EXPECT_EQ(state.dataLinkFile, c.dataLinkFile);
        EXPECT_EQ(state.connectionString, c.connectionString);
    }
}

// A reference built from the state must reproduce its input exactly; an empty file name yields an
// empty result, and a bare name is joined to the folder.
TEST_F(DataLinkTest, EditorResultRoundTripsFileNameReferencesExactly) {
    const QString inFolder = QStringLiteral("FILE NAME=") + m_folder + QStringLiteral("/a.udl");
    const QString elsewhere = QStringLiteral("FILE NAME=/elsewhere/a.udl");
    EXPECT_EQ(ConnectionEditorResult(ConnectionEditorStateFor(inFolder)), inFolder);
    EXPECT_EQ(ConnectionEditorResult(ConnectionEditorStateFor(elsewhere)), elsewhere);
    EXPECT_EQ(ConnectionEditorResult({true, QString(), QStringLiteral("ignored")}), QString());
    EXPECT_EQ(ConnectionEditorResult({true, QStringLiteral("b.udl"), QString()}),
              QStringLiteral("FILE NAME=") + m_folder + QStringLiteral("/b.udl"));
    EXPECT_EQ(
        ConnectionEditorResult({false, QStringLiteral("b.udl"), QStringLiteral("Provider=X")}),
        QStringLiteral("Provider=X"));
}
