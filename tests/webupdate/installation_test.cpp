// LZ expansion and cabinet extraction: LZ files made by the test encoder, cabinets made by gcab;
// names, sizes, contents and times checked, corrupt and hostile archives refused with the old
// files intact.
#include "schema/skmerror.h"
#include "szddencoder.h"
#include "webupdate/cabextraction.h"
#include "webupdate/lzexpansion.h"
#include "webupdate/updaterinstallation.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace skm::test {
namespace {

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    // A missing file reads as a marker text. A test expecting empty content, like the empty LZ
    // case, therefore cannot pass just because no file was written.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<fehlt>");
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    // Creates the parent folders first, which cabinet sources such as sub/a.txt need.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A failing ASSERT inside this helper returns from the helper only; the calling test goes on
    // to its own checks.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// Text with repetitions (back references, also overlapping ones) and every byte value.
QByteArray SampleData() {
    // The run of 'a' is longer than the distance to its earlier copy, so its reference overlaps
    // the bytes it writes.
    QByteArray data = "Skemora Update Skemora Update Skemora aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n";
    // 37 is odd, so i*37 mod 256 visits every one of the 256 byte values in the first 256 steps.
    for (int i = 0; i < 600; ++i)
        data.append(static_cast<char>((i * 37) % 256));
    // 300 equal bytes need several references, because one reference covers at most 18 bytes.
    data.append(QByteArray(300, 'x'));
    // Fewer than a thousand bytes come before this, so most of the window still holds its initial
    // blanks for these to match.
    data.append("       blanks at the end match the initial window");
    return data;
}

struct SzddCase {
    const char* name;
    bool literalsOnly;
    QByteArray data;
};

// Gives each parameter its name in gtest output.
void PrintTo(const SzddCase& c, std::ostream* os) {
    *os << c.name;
}

class LZExpansion : public ::testing::TestWithParam<SzddCase> {
protected:
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_P(LZExpansion, ExpandsToTheStoredNameAndDeletesTheCompressedFile) {
    WriteFile(path("prog.ex_"), EncodeSzdd(GetParam().data, 'e', GetParam().literalsOnly));
    // The stored character 'e' replaces the trailing underscore of the compressed name.
    EXPECT_EQ(LZExpandedName(path("prog.ex_")), path("prog.exe"));
    ASSERT_TRUE(ExpandLZ(path("prog.ex_"), KeepCompressed::No));
    EXPECT_EQ(ReadFile(path("prog.exe")), GetParam().data);
    EXPECT_FALSE(QFileInfo::exists(path("prog.ex_")));
    // Exactly one file, the expanded one, shows that neither the compressed file nor a temporary
    // file is left.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// longerThanTheWindow puts 9000 bytes first, wrapping the 4096-byte window twice before the sample
// data. The empty case is the header alone.
INSTANTIATE_TEST_SUITE_P(Files, LZExpansion,
                         ::testing::Values(SzddCase{"references", false, SampleData()},
                                           SzddCase{"literalsOnly", true, SampleData()},
                                           SzddCase{"empty", false, QByteArray()},
                                           SzddCase{"longerThanTheWindow", false,
                                                    QByteArray(9000, 'q') + SampleData()}),
                         [](const auto& info) { return std::string(info.param.name); });

class LZFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(LZFiles, KeepingTheCompressedFileAndReplacingTheOldOneWithItsPermissions) {
    WriteFile(path("tool.bi_"), EncodeSzdd("neu", 'n'));
    WriteFile(path("tool.bin"), "alt");
    // The old file is executable, and the check below expects the new content to keep that.
    QFile::setPermissions(path("tool.bin"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(ExpandLZ(path("tool.bi_"), KeepCompressed::Yes));
    EXPECT_EQ(ReadFile(path("tool.bin")), "neu");
    EXPECT_TRUE(QFileInfo(path("tool.bin")).isExecutable());
    EXPECT_TRUE(QFileInfo::exists(path("tool.bi_")));
}

TEST_F(LZFiles, AFileThatIsNotLZStaysUnchanged) {
    WriteFile(path("plain.tx_"), "kein LZ");
    // A file that is not LZ gets an empty name and a false result, not the exception the damaged
    // files below raise.
    EXPECT_TRUE(LZExpandedName(path("plain.tx_")).isEmpty());
    EXPECT_FALSE(ExpandLZ(path("plain.tx_"), KeepCompressed::No));
    EXPECT_EQ(ReadFile(path("plain.tx_")), "kein LZ");
    EXPECT_FALSE(QFileInfo::exists(path("plain.txt")));
}

struct DamagedCase {
    const char* name;
    QByteArray compressed;
};
void PrintTo(const DamagedCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedLZ : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedLZ, IsRefusedAndTheOldFileStays) {
    QTemporaryDir dir;
    WriteFile(dir.filePath(QStringLiteral("a.dl_")), GetParam().compressed);
    WriteFile(dir.filePath(QStringLiteral("a.dll")), "alt");
    EXPECT_THROW(ExpandLZ(dir.filePath(QStringLiteral("a.dl_")), KeepCompressed::No), SkmError);
    EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("a.dll"))), "alt");
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("a.dl_"))));
    // Two files remain, the compressed input and the old file, with nothing partial beside them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

QByteArray Truncated() {
    QByteArray bytes = EncodeSzdd(SampleData(), 'l');
    // Half the bytes are cut, so the data ends before the size the header names.
    bytes.chop(bytes.size() / 2);
    return bytes;
}
QByteArray LongerHeader() {
    QByteArray bytes = EncodeSzdd("kurz", 'l');
    // Offset 10 is the lowest byte of the 32-bit size, after the 8-byte signature, the 'A' and the
    // stored character.
    bytes[10] = static_cast<char>(200); // the header promises 200 bytes
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedLZ,
                         ::testing::Values(DamagedCase{"truncated", Truncated()},
                                           DamagedCase{"headerPromisesMore", LongerHeader()},
                                           DamagedCase{"slashAsStoredCharacter",
                                                       EncodeSzdd("x", '/')}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LZNames, AStoredDotThatWouldNameTheParentIsRefused) {
    QTemporaryDir dir;
    // With '.' stored, "._" expands to "..", the parent folder.
    WriteFile(dir.filePath(QStringLiteral("._")), EncodeSzdd("x", '.'));
    EXPECT_THROW(LZExpandedName(dir.filePath(QStringLiteral("._"))), SkmError);
    EXPECT_THROW(ExpandLZ(dir.filePath(QStringLiteral("._")), KeepCompressed::No), SkmError);
}

// Cabinets made by gcab from files with known times (even seconds: the cabinet keeps two).
class Cabinets : public ::testing::Test {
protected:
    QTemporaryDir source;
    QTemporaryDir target;
    const QDateTime stamp{QDate(2024, 3, 5), QTime(14, 30, 42)};

    // gcab runs in the source folder, so the stored names are the map keys, passed in the key
    // order QMap iterates in. -c creates the archive and -z compresses it.
    QString makeCabinet(const QString& name, const QMap<QString, QByteArray>& files) {
        QStringList arguments{QStringLiteral("-c"), QStringLiteral("-z"), name};
        for (auto it = files.begin(); it != files.end(); ++it) {
            const QString path = source.filePath(it.key());
            WriteFile(path, it.value());
            QFile file(path);
            // The time can only be set through an open file. ReadWrite keeps the content WriteFile
            // just wrote.
            file.open(QIODevice::ReadWrite);
            file.setFileTime(stamp, QFileDevice::FileModificationTime);
            arguments.append(it.key());
        }
        QProcess gcab;
        gcab.setWorkingDirectory(source.path());
        gcab.start(QStringLiteral("gcab"), arguments);
        EXPECT_TRUE(gcab.waitForFinished(60000));
        EXPECT_EQ(gcab.exitCode(), 0) << gcab.readAllStandardError().toStdString();
        return source.filePath(name);
    }
    // A cabinet whose stored names are rewritten (the names are plain bytes in the header).
    QString rewrittenCabinet(const QByteArray& from, const QByteArray& to) {
        const QString cabinet =
            makeCabinet(QStringLiteral("r.cab"), {{QString::fromLatin1(from), "boese"}});
        QByteArray stored = from; // gcab stores the separators as backslashes
        stored.replace('/', '\\');
        QByteArray bytes = ReadFile(cabinet);
        // Equal lengths keep every offset in the cabinet header valid. For example, "qq/evil.txt"
        // and "..\evil.txt" both have 11 bytes.
        EXPECT_EQ(from.size(), to.size());
        EXPECT_GE(bytes.indexOf(stored), 0);
        // replace rewrites every occurrence. The file content "boese" cannot hold the name, so
        // only the stored name changes.
        bytes.replace(stored, to);
        WriteFile(cabinet, bytes);
        return cabinet;
    }
    QString out(const char* name) const { return target.filePath(QString::fromLatin1(name)); }
};

TEST_F(Cabinets, ExtractsNamesSizesContentsAndTimesWithOneDirectoryLevel) {
    const QString cabinet =
        makeCabinet(QStringLiteral("app.cab"), {{QStringLiteral("sub/a.txt"), "Inhalt A"},
                                                {QStringLiteral("b.bin"), SampleData()}});
    UpdaterInstallation installation;
    // 0 means success. The extraction message is printed only when the assertion fails.
    ASSERT_EQ(installation.ExtractCabinet(cabinet, target.path()), 0)
        << installation.ExtractionError().toStdString();
    EXPECT_EQ(ReadFile(out("sub/a.txt")), "Inhalt A");
    EXPECT_EQ(ReadFile(out("b.bin")), SampleData());
    EXPECT_EQ(QFileInfo(out("b.bin")).lastModified(), stamp);
    EXPECT_EQ(QFileInfo(out("sub/a.txt")).lastModified(), stamp);
    EXPECT_TRUE(QFileInfo::exists(cabinet)); // the caller deletes it
}

TEST_F(Cabinets, AnEmptyTargetExtractsIntoTheCurrentDirectory) {
    const QString cabinet = makeCabinet(QStringLiteral("c.cab"), {{QStringLiteral("c.txt"), "C"}});
    const QString previous = QDir::currentPath();
    // An empty target extracts into the current folder. The folder is switched to the target and
    // back again so later tests see the old folder.
    QDir::setCurrent(target.path());
    ExtractCabinetFiles(cabinet, QString());
    QDir::setCurrent(previous);
    EXPECT_EQ(ReadFile(out("c.txt")), "C");
}

TEST_F(Cabinets, TwoMissingDirectoryLevelsFailWithNothingWritten) {
    const QString cabinet =
        makeCabinet(QStringLiteral("d.cab"), {{QStringLiteral("x/y/deep.txt"), "tief"},
                                              {QStringLiteral("flat.txt"), "flach"}});
    UpdaterInstallation installation;
    // x/y/deep.txt needs two new folders and is refused with -1. Because flat.txt must also be
    // absent, every name is checked before any file is written.
    EXPECT_EQ(installation.ExtractCabinet(cabinet, target.path()), -1);
    EXPECT_FALSE(installation.ExtractionError().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(out("flat.txt")));
}

TEST_F(Cabinets, NotACabinetGivesMinusOne) {
    WriteFile(source.filePath(QStringLiteral("no.cab")), "kein Archiv");
    UpdaterInstallation installation;
    EXPECT_EQ(installation.ExtractCabinet(source.filePath(QStringLiteral("no.cab")), target.path()),
              -1);
    // A missing archive fails with the same -1 as a file that is no cabinet.
    EXPECT_EQ(
        installation.ExtractCabinet(source.filePath(QStringLiteral("fehlt.cab")), target.path()),
        -1);
}

TEST_F(Cabinets, ACorruptOrTruncatedCabinetLeavesTheOldFilesIntact) {
    const QString cabinet = makeCabinet(QStringLiteral("t.cab"),
                                        {{QStringLiteral("a.txt"), "neu A"},
                                         {QStringLiteral("big.bin"), SampleData().repeated(40)}});
    WriteFile(out("a.txt"), "alt A");
    for (const bool truncate : {true, false}) {
        QByteArray bytes = ReadFile(cabinet);
        if (truncate)
            bytes.chop(bytes.size() / 3);
        else
            bytes[bytes.size() - 50] = static_cast<char>(bytes.at(bytes.size() - 50) ^ 0x5A);
        WriteFile(source.filePath(QStringLiteral("bad.cab")), bytes);
        EXPECT_THROW(ExtractCabinetFiles(source.filePath(QStringLiteral("bad.cab")), target.path()),
                     SkmError)
            << (truncate ? "truncated" : "corrupt");
        EXPECT_EQ(ReadFile(out("a.txt")), "alt A");
        EXPECT_FALSE(QFileInfo::exists(out("big.bin")));
        // After each of the two damaged variants only the old a.txt is there: no partial big.bin
        // and no temporary file.
        EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
}

struct HostileName {
    const char* name;
    QByteArray stored;
    QByteArray hostile;
};
void PrintTo(const HostileName& c, std::ostream* os) {
    *os << c.name;
}

// Reuses the Cabinets helpers, with a HostileName as parameter.
class HostileCabinet : public Cabinets, public ::testing::WithParamInterface<HostileName> {};

TEST_P(HostileCabinet, IsRefusedWithNothingWritten) {
    const QString cabinet = rewrittenCabinet(GetParam().stored, GetParam().hostile);
    EXPECT_THROW(ExtractCabinetFiles(cabinet, target.path()), SkmError);
    // Nothing at all may be created, not even a folder from a harmless part of the name.
    EXPECT_TRUE(
        QDir(target.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    // absolutePath of the target gives its parent folder, where a climbing name would land.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(target.path()).absolutePath() + "/evil.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Names, HostileCabinet,
    ::testing::Values(HostileName{"parent", "qq/evil.txt", "..\\evil.txt"},
                      HostileName{"parentWithSlash", "qq/evil.txt", "../evil.txt"},
                      HostileName{"absolute", "qevil.txt", "/evil.txt"},
                      HostileName{"inner", "a/qq/evil.txt", "a\\..\\evil.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace skm::test
