// The version text, checksum and newness rules of the update, and the version note of our own
// programs.
#include "gtestprinters.h"
#include "webupdate/controlfile.h"
#include "webupdate/elfversionnote.h"
#include "webupdate/versioninfo.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace skm {
namespace {

// One row of the version table: the text to parse and the two 32-bit halves expected. A rejected
// text yields -1 in both halves.
struct VersionCase {
    const char* name;
    const char* text;
    qint32 high;
    qint32 low;
};

// Prints only the case name, so a failing parameter is reported by that name and not as raw bytes.
void PrintTo(const VersionCase& c, std::ostream* out) {
    *out << c.name;
}

class VersionTextTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionTextTest, ParsesBothHalves) {
    const VersionCase& c = GetParam();
    const FileVersionNumber version = ParseVersionText(QString::fromUtf8(c.text));
    EXPECT_EQ(version.high, c.high);
    EXPECT_EQ(version.low, c.low);
}

// Exactly four parts are needed. When the text has a comma it is split on commas, so the first
// part "1.5" of "1.5,2,3,4" is not a number. Each part is taken modulo 65536, so 65537 becomes 1.
// A leading "$" marks hexadecimal, so "$10" is 16. A first part of 32768 sets the sign bit of the
// high half.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionTextTest,
    ::testing::Values(VersionCase{"periods", "1.12.0.126", 1 * 65536 + 12, 126},
                      VersionCase{"commas", "2,0,0,1", 2 * 65536, 1},
                      VersionCase{"comma_wins_over_period", "1.5,2,3,4", -1, -1},
                      VersionCase{"three_parts", "1.2.3", -1, -1},
                      VersionCase{"no_separator", "12", -1, -1}, VersionCase{"empty", "", -1, -1},
                      VersionCase{"part_a_not_a_number", "x.2.3.4", -1, -1},
                      VersionCase{"part_d_not_a_number", "1.2.3.x", -1, -1},
                      VersionCase{"parts_modulo_65536", "65537.2.3.4", 1 * 65536 + 2,
                                  3 * 65536 + 4},
                      VersionCase{"hexadecimal_part", "$10.0.0.1", 16 * 65536, 1},
                      VersionCase{"high_half_signed", "32768.0.0.0", qint32(0x80000000u), 0}),
    [](const auto& info) { return std::string(info.param.name); });

class LocalFiles : public ::testing::Test {
protected:
    // Returns the path of the new file. The QFile closes when it leaves scope, so the bytes are on
    // disk before the caller reads them.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = m_directory.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QTemporaryDir m_directory;
};

// The sum starts at -1 and adds each byte: "abc" is 97+98+99 = 294, and -1+294 = 293. An empty or
// missing file stays at -1. For the big file, 5000 bytes of 2 add 10000 to 0xFFFFFFFF, which wraps
// to 9999 in 32 bits.
TEST_F(LocalFiles, ChecksumIsTheByteSumFromAllOnes) {
    EXPECT_EQ(FileChecksum(write(QStringLiteral("abc"), "abc")), 293);
    EXPECT_EQ(FileChecksum(write(QStringLiteral("empty"), "")), -1);
    EXPECT_EQ(FileChecksum(m_directory.filePath(QStringLiteral("missing"))), -1);
    // More than one block of 4096 bytes.
    EXPECT_EQ(FileChecksum(write(QStringLiteral("big"), QByteArray(5000, '\x02'))),
              static_cast<qint32>(0xFFFFFFFFu + 10000u));
}

// A pipe would block the reader and a device would never end: only regular files are summed,
// searched for a version note or read as a control file, each at once.
TEST_F(LocalFiles, OnlyRegularFilesAreRead) {
    const QString pipe = m_directory.filePath(QStringLiteral("pipe"));
    // A named pipe readable only by its owner. Opening it for reading with no writer would block,
    // so the test would hang if the file kind were not checked.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A pipe, a directory and an endless device must each give the "nothing read" result of all
    // three readers.
    for (const QString& path : {pipe, m_directory.path(), QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(FileChecksum(path), -1);
        EXPECT_EQ(ReadElfVersionNote(path), FileVersionNumber{});
        EXPECT_EQ(ControlFile::Read(path).ReadString(QStringLiteral("files"),
                                                     QStringLiteral("count"), QStringLiteral("-")),
                  QStringLiteral("-"));
    }
    // A small regular control file is read normally, which shows the empty results above come from
    // the file kind and not from the reader.
    const QString control = write(QStringLiteral("skm.inf"), "[files]\ncount=2\n");
    EXPECT_EQ(ControlFile::Read(control).ReadString(QStringLiteral("files"),
                                                    QStringLiteral("count"), QStringLiteral("-")),
              QStringLiteral("2"));
    // A control file is a few lines: one of more than 4 MB is not read at all.
    const QString huge =
        write(QStringLiteral("huge.inf"), "[files]\ncount=2\n" + QByteArray(4 << 20, ';'));
    // The header makes the key readable, so "-" here comes from the size limit and not from a
    // parse failure.
    EXPECT_EQ(ControlFile::Read(huge).ReadString(QStringLiteral("files"), QStringLiteral("count"),
                                                 QStringLiteral("-")),
              QStringLiteral("-"));
}

// One newness case: the remote version text, size and checksum (size 0 and checksum -1 mean "not
// given"), whether a local file exists, and the version the stub reports for it.
struct NewnessCase {
    const char* name;
    const char* newVersion;
    bool withLocalFile;
    qint64 newSize;
    qint64 newChecksum; // 293 is the checksum of the local file "abc"
    FileVersionNumber localVersion;
    bool isNew;
};

void PrintTo(const NewnessCase& c, std::ostream* out) {
    *out << c.name;
}

class NewnessTest : public LocalFiles, public ::testing::WithParamInterface<NewnessCase> {};

TEST_P(NewnessTest, DecidesAsTabled) {
    const NewnessCase& c = GetParam();
    // Without a local file the path is empty, and that alone makes the remote file new.
    const QString local = c.withLocalFile ? write(QStringLiteral("local"), "abc") : QString();
    // The local version comes from this stub and not from the file, so version cases need no real
    // program.
    const auto version = [&](const QString&) { return c.localVersion; };
    EXPECT_EQ(
        IsNewerThanLocal(QString::fromUtf8(c.newVersion), local, c.newSize, c.newChecksum, version),
        c.isNew);
}

const FileVersionNumber NoVersion{};
const FileVersionNumber Version1_12_0_126{1 * 65536 + 12, 126};

// The rules in table order. With no local file, or nothing to compare, the file is new. A given
// size decides alone, even against a changed checksum. Otherwise a given checksum other than 293
// makes the file new. Otherwise a four-part version that is higher in the high half, then in the
// low half, makes it new. A three-part text parses to -1 and is never newer. With no local
// version, 32767.0.0.0 is new, but 32768.0.0.0 has a negative high half and is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, NewnessTest,
    ::testing::Values(
        NewnessCase{"nothing_to_compare", "", true, 0, -1, Version1_12_0_126, true},
        NewnessCase{"no_local_file_named", "1.0.0.0", false, 0, -1, Version1_12_0_126, true},
        NewnessCase{"size_differs", "", true, 4, -1, NoVersion, true},
        NewnessCase{"size_equal", "", true, 3, -1, NoVersion, false},
        NewnessCase{"size_decides_over_changed_checksum", "", true, 3, 1, NoVersion, false},
        NewnessCase{"checksum_differs", "", true, 0, 1, NoVersion, true},
        NewnessCase{"checksum_equal", "", true, 0, 293, NoVersion, false},
        NewnessCase{"three_parts_never_new", "1.2.3", true, 0, -1, NoVersion, false},
        NewnessCase{"three_parts_with_changed_checksum", "1.2.3", true, 0, 1, NoVersion, true},
        NewnessCase{"higher_high_half", "1.13.0.0", true, 0, -1, Version1_12_0_126, true},
        NewnessCase{"equal_high_higher_low", "1.12.0.127", true, 0, -1, Version1_12_0_126, true},
        NewnessCase{"equal_version", "1.12.0.126", true, 0, -1, Version1_12_0_126, false},
        NewnessCase{"older_version", "1.11.9.9", true, 0, -1, Version1_12_0_126, false},
        NewnessCase{"older_version_changed_checksum", "1.11.9.9", true, 0, 1, Version1_12_0_126,
                    true},
        NewnessCase{"no_local_version_is_older", "32767.0.0.0", true, 0, -1, NoVersion, true},
        NewnessCase{"no_local_version_not_older_above_32767", "32768.0.0.0", true, 0, -1, NoVersion,
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

// The note packs the build's major, minor, patch and tweak numbers the same way as a version text,
// two parts per half.
TEST(ElfVersionNote, OurProgramCarriesItsVersion) {
    const FileVersionNumber version = ReadElfVersionNote(QStringLiteral(SKEMORA_CLI_PATH));
    EXPECT_EQ(version.high, SKEMORA_VERSION_MAJOR * 65536 + SKEMORA_VERSION_MINOR);
    EXPECT_EQ(version.low, SKEMORA_VERSION_PATCH * 65536 + SKEMORA_VERSION_TWEAK);
}

TEST(ElfVersionNote, OtherFilesHaveNoVersion) {
    // A program of the system: an ELF file without our note.
    EXPECT_EQ(ReadElfVersionNote(QStringLiteral("/bin/sh")), FileVersionNumber{});
    // A script is not ELF at all, and a missing path cannot be opened. Both give the empty
    // version.
    EXPECT_EQ(ReadElfVersionNote(QStringLiteral(SKEMORA_UPDATE_SERVERS_SCRIPT)),
              FileVersionNumber{});
    EXPECT_EQ(ReadElfVersionNote(QStringLiteral("/nonexistent/skemora")), FileVersionNumber{});
}

TEST_F(LocalFiles, TruncatedElfFileHasNoVersion) {
    QFile program(QStringLiteral(SKEMORA_CLI_PATH));
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    // Only the first 100 bytes of the real program are kept, which cuts off the note. The reader
    // has to stop at the end of the file.
    const QString cut = write(QStringLiteral("cut"), program.read(100));
    EXPECT_EQ(ReadElfVersionNote(cut), FileVersionNumber{});
}

} // namespace
} // namespace skm
