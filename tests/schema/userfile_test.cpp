// The bounded reader of files named by a user, and the byte-preserving path texts beneath it.
#include "gtestprinters.h"
#include "schema/localpath.h"
#include "schema/skmerror.h"
#include "schema/userfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace skm {
namespace {

// Each test gets a fresh temporary directory, so names such as "large.txt" never clash between
// tests.
class UserFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

    // The QFile closes when it leaves scope at the return, so the bytes are on disk before the
    // caller reads the path. An open failure is a non-fatal expectation, so the test goes on.
    QString write(const char* name, const QByteArray& bytes) const {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // Creates a named pipe that no one ever writes to. A blocking read of it would hang, which is
    // why the refusal cases must not wait on it.
    QString fifo(const char* name) const {
        EXPECT_EQ(::mkfifo(path(name).toLocal8Bit().constData(), 0600), 0);
        return path(name);
    }

    QString link(const char* name, const QString& target) const {
        EXPECT_TRUE(QFile::link(target, path(name)));
        return path(name);
    }

    // Removed with its contents when the fixture is destroyed.
    QTemporaryDir m_dir;
};

// Returns the SkmError message, or an empty QString when the read succeeds. The label passed here
// must open every message, as checked below.
QString FailureOf(const QString& path, qint64 limit) {
    try {
        ReadUserFile(path, limit, QStringLiteral("Die Testdatei"));
    } catch (const SkmError& error) {
        return error.message();
    }
    return QString();
}

// Like FailureOf, but it only opens the file and passes no size limit.
QString OpenFailureOf(const QString& path) {
    try {
        OpenUserFile(path, QStringLiteral("Die Testdatei"));
    } catch (const SkmError& error) {
        return error.message();
    }
    return QString();
}

TEST_F(UserFileTest, ReadsRegularFilesUpToTheLimitThroughLinks) {
    // A file of exactly the limit (100 bytes, limit 100) is accepted, directly and through a
    // symbolic link. An empty file gives an empty array.
    const QString exact = write("exact.txt", QByteArray(100, 'x'));
    EXPECT_EQ(ReadUserFile(exact, 100), QByteArray(100, 'x'));
    EXPECT_EQ(ReadUserFile(link("exact-link.txt", exact), 100), QByteArray(100, 'x'));
    EXPECT_EQ(ReadUserFile(write("empty.txt", QByteArray()), 100), QByteArray());
    EXPECT_EQ(UserFileKindOf(exact), UserFileKind::Regular);
    // Opened to be read piece by piece: no limit.
    const std::unique_ptr<QFile> opened =
        OpenUserFile(link("large-link.bin", write("large.bin", QByteArray(70000, 'y'))));
    // The 70000 bytes would exceed the limit used elsewhere. After reading 5 bytes, readAll
    // returns the remaining 69995, so the handle starts at offset 0 and nothing is consumed in
    // advance.
    EXPECT_EQ(opened->size(), 70000);
    EXPECT_EQ(opened->read(5), QByteArray("yyyyy"));
    EXPECT_EQ(opened->readAll().size(), 69995);
}

// Each refusal names the file and says why, and none of them waits: the pipe has no writer.
TEST_F(UserFileTest, RefusesWhatIsNoBoundedRegularFile) {
    struct Case {
        const char* what;
        QString path;
        const char* expected;
        UserFileKind kind;
    };
    // Created before the table because the link case below points at it.
    const QString pipe = fifo("pipe.udl");
    const Case cases[] = {
        {"missing", path("missing.txt"), "gibt es nicht", UserFileKind::Missing},
        {"directory", m_dir.path(), "ist ein Ordner", UserFileKind::Directory},
        {"fifo", pipe, "keine gewöhnliche Datei", UserFileKind::Special},
        {"link to fifo", link("pipe-link.udl", pipe), "keine gewöhnliche Datei",
         UserFileKind::Special},
        {"endless device", QStringLiteral("/dev/zero"), "keine gewöhnliche Datei",
         UserFileKind::Special},
        {"link to endless device", link("zero.udl", QStringLiteral("/dev/zero")),
         "keine gewöhnliche Datei", UserFileKind::Special},
        {"one byte too large", write("large.txt", QByteArray(101, 'x')), "ist größer als 100 Bytes",
         UserFileKind::Regular},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString message = FailureOf(c.path, 100);
        // Every message begins with the label and then the path in double quotes.
        EXPECT_TRUE(message.startsWith(QStringLiteral("Die Testdatei \"") + c.path + u'"'))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.expected))) << message.toStdString();
        // Links are followed when classifying: a link to the fifo or to /dev/zero counts as
        // Special, not as a link.
        EXPECT_EQ(UserFileKindOf(c.path), c.kind);
        // Opening for a piecewise read refuses the same, and knows no size limit.
        EXPECT_EQ(OpenFailureOf(c.path), c.kind == UserFileKind::Regular ? QString() : message);
    }
}

TEST_F(UserFileTest, UnreadableFileSaysSo) {
    // Root bypasses permission bits, so the read would succeed and the check would be meaningless.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    const QString locked = write("locked.txt", "secret");
    // Only the owner-write bit remains, which removes read permission for the test user.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    EXPECT_TRUE(FailureOf(locked, 100).contains(QStringLiteral("keine Berechtigung")));
}

// 1048576 is exactly 1024², giving "1 MB". 524288 is 512·1024, giving "512 KB". 1000 is no
// multiple of 1024 and stays in bytes.
TEST(UserFileLimitText, NamesTheLimitInItsLargestWholeUnit) {
    EXPECT_EQ(SizeLimitText(1024 * 1024), QStringLiteral("1 MB"));
    EXPECT_EQ(SizeLimitText(512 * 1024), QStringLiteral("512 KB"));
    EXPECT_EQ(SizeLimitText(1000), QStringLiteral("1000 Bytes"));
}

// A name in Latin-1 bytes reaches the file system unchanged and is displayed escaped.
TEST_F(UserFileTest, NamesThatAreNoUtf8KeepTheirBytes) {
    // The name is built as raw bytes so that no QString conversion can alter it. The literal is
    // split so that "e" is not swallowed as a further hex digit of the escape before it.
    const QByteArray latin1Name = m_dir.path().toUtf8() + "/gr\xF6\xDF"
                                                          "e.txt";
    {
        // The POSIX open takes the bytes as they are, bypassing Qt's file name encoding.
        const int fd = ::open(latin1Name.constData(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "data", 4), 4);
        ::close(fd);
    }
    const QString text = LocalPathFromBytes(latin1Name);
    // The bytes must come back exactly. ReadUserFile must reach the same file through the decoded
    // text, and DisplayText shows each undecodable byte as \xHH.
    EXPECT_EQ(LocalPathBytes(text), latin1Name);
    EXPECT_EQ(ReadUserFile(text, 100), QByteArray("data"));
    EXPECT_TRUE(DisplayText(text).endsWith(QStringLiteral("/gr\\xF6\\xDFe.txt")))
        << DisplayText(text).toStdString();
}

TEST(LocalPath, ValidUtf8PassesUnchangedAndEveryByteRoundTrips) {
    const QByteArray utf8 = QStringLiteral("/tmp/Größe/😀.db").toUtf8();
    EXPECT_EQ(LocalPathFromBytes(utf8), QStringLiteral("/tmp/Größe/😀.db"));
    EXPECT_EQ(DisplayText(LocalPathFromBytes(utf8)), QStringLiteral("/tmp/Größe/😀.db"));
    QByteArray every;
    // Starts at 1 because a NUL byte cannot appear in a path.
    for (int byte = 1; byte < 256; ++byte)
        every += char(byte);
    // Overlong, surrogate and truncated sequences are carried byte by byte as well.
    every += "\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80\xE2\x82";
    EXPECT_EQ(LocalPathBytes(LocalPathFromBytes(every)), every);
    // A lone surrogate in a QString is displayed with its code in braces.
    EXPECT_EQ(DisplayText(QString(QChar(0xD800))), QStringLiteral("\\x{D800}"));
}

// Valid runs are decoded whole and every byte that starts no valid sequence is carried alone,
// wherever it stands: at the start, between valid runs, at the end, inside a cut sequence.
TEST(LocalPath, MixedValidAndInvalidBytesDecodeRunByRun) {
    // A byte that is carried alone becomes the lone surrogate U+DC00 plus the byte, e.g. 0xFF
    // becomes U+DCFF.
    const auto carried = [](unsigned byte) { return QChar(char16_t(0xDC00 + byte)); };
    const std::vector<std::pair<QByteArray, QString>> cases = {
        {QByteArray(""), QString()},
        {QByteArray("abc"), QStringLiteral("abc")},
        {QStringLiteral("Größe 😀").toUtf8(), QStringLiteral("Größe 😀")},
        {QByteArray("a\xFF"
                    "b"),
         QStringLiteral("a") + carried(0xFF) + QStringLiteral("b")},
        {QByteArray("\xFF"
                    "ab"),
         carried(0xFF) + QStringLiteral("ab")},
        {QByteArray("ab\xC3"), QStringLiteral("ab") + carried(0xC3)},
        {QByteArray("x\xC3\xA4\xE2\x82y"),
         QStringLiteral("xä") + carried(0xE2) + carried(0x82) + QStringLiteral("y")},
        {QByteArray("\xED\xA0\x80\xC0\xAF"),
         QString(carried(0xED)) + carried(0xA0) + carried(0x80) + carried(0xC0) + carried(0xAF)},
    };
    for (const auto& [bytes, expected] : cases) {
        const QString text = LocalPathFromBytes(bytes);
        EXPECT_EQ(text, expected) << bytes.toHex().toStdString();
        // Empty input must give an empty but non-null QString.
        EXPECT_FALSE(text.isNull()) << bytes.toHex().toStdString();
        EXPECT_EQ(LocalPathBytes(text), bytes) << bytes.toHex().toStdString();
    }
}

} // namespace
} // namespace skm
