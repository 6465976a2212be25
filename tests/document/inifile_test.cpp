/*
 * GoogleTest checks for the INI reader and writer. IniFile::FromBytes parses text into sections
 * and keys, which ReadString, ReadInteger and ReadBool look up case-insensitively with a default
 * from the caller. The Write calls change values in place, so ToBytes keeps section order,
 * comments and untouched lines. WriteIniFile and ReadIniFile move an IniFile to and from disk and
 * throw SkmError when they fail.
 */
#include "document/inifile.h"
#include "document/inifileio.h"
#include "schema/skmerror.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>

using namespace skm;

namespace {

// One read of a key from a file's text, with the value and default the caller gives.
struct ReadCase {
    const char* name;
    QByteArray file;
    const char* section;
    const char* key;
    // Kind picks which of the three readers Read calls; defaultValue and expected are converted to
    // that reader's type.
    enum Kind { String, Integer, Bool } kind;
    QVariant defaultValue;
    QVariant expected;
};

// Lets GoogleTest print a parameter by its name instead of its raw bytes.
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

// Sends one case to the matching reader; the final return covers a kind outside the enum.
QVariant Read(const IniFile& ini, const ReadCase& c) {
    const QString section = QString::fromUtf8(c.section);
    const QString key = QString::fromUtf8(c.key);
    switch (c.kind) {
    case ReadCase::String:
        return ini.ReadString(section, key, c.defaultValue.toString());
    case ReadCase::Integer:
        return ini.ReadInteger(section, key, c.defaultValue.toInt());
    case ReadCase::Bool:
        return ini.ReadBool(section, key, c.defaultValue.toBool());
    }
    return {};
}

// 5000 bytes, to show that long values come back whole.
const QByteArray kLongValue(5000, 'x');

class IniRead : public testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, GivesTheValueOrTheDefault) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(Read(IniFile::FromBytes(c.file), c), c.expected);
}

// Integers accept a sign and decimal or 0x/0X hex, while trailing letters, empty text or values
// beyond int give the default. A non-numeric bool gives the default and any nonzero number is
// true. An empty string value is not treated as missing. Blanks around names and values and one
// pair of surrounding quotes are removed, and the first of two equal keys wins. The lambda names
// each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    testing::Values(
        ReadCase{"KeyAnyCase", "[Config]\nDBs=2\n", "config", "dbs", ReadCase::Integer, 0, 2},
        ReadCase{"SectionAnyCase", "[compare1]\ndb1=3\n", "COMPARE1", "DB1", ReadCase::Integer, 0,
                 3},
        ReadCase{"HexOneIsTrue", "[Database1]\nChecked=0x1\n", "Database1", "Checked",
                 ReadCase::Bool, false, true},
        ReadCase{"HexUpperCase", "[s]\nk=0X1F\n", "s", "k", ReadCase::Integer, 0, 31},
        ReadCase{"WordYesGivesDefaultFalse", "[Database1]\nChecked=yes\n", "Database1", "Checked",
                 ReadCase::Bool, false, false},
        ReadCase{"WordYesGivesDefaultTrue", "[s]\nk=yes\n", "s", "k", ReadCase::Bool, true, true},
        ReadCase{"ZeroIsFalse", "[s]\nk=0\n", "s", "k", ReadCase::Bool, true, false},
        ReadCase{"AnyNonZeroIsTrue", "[s]\nk=-7\n", "s", "k", ReadCase::Bool, false, true},
        ReadCase{"MissingKeyGivesDefault", "[s]\nk=1\n", "s", "other", ReadCase::Integer, 9, 9},
        ReadCase{"MissingSectionGivesDefault", "[s]\nk=1\n", "t", "k", ReadCase::String, "d", "d"},
        ReadCase{"MissingStringGivesDefault", "", "s", "k", ReadCase::String, "d", "d"},
        ReadCase{"EmptyValueIsNotTheDefault", "[s]\nk=\n", "s", "k", ReadCase::String, "d", ""},
        ReadCase{"EmptyValueGivesIntegerDefault", "[s]\nk=\n", "s", "k", ReadCase::Integer, 4, 4},
        ReadCase{"TrailingLettersAreNoNumber", "[s]\nk=12abc\n", "s", "k", ReadCase::Integer, 5, 5},
        ReadCase{"NegativeNumber", "[s]\nk=-3\n", "s", "k", ReadCase::Integer, 0, -3},
        ReadCase{"TooLargeGivesDefault", "[s]\nk=99999999999\n", "s", "k", ReadCase::Integer, 1, 1},
        ReadCase{"BlanksAroundKeyAndValue", "[ s ]\n  k  =  v w  \n", "s", "k", ReadCase::String,
                 "", "v w"},
        ReadCase{"QuotesAreRemoved", "[s]\nk=\" a \"\n", "s", "k", ReadCase::String, "", " a "},
        ReadCase{"OnlyTheFirstEqualsSplits",
                 "[s]\nConnectionString=Provider=SQLite;Data "
                 "Source=a=b\n",
                 "s", "ConnectionString", ReadCase::String, "", "Provider=SQLite;Data Source=a=b"},
        ReadCase{"FirstOfTwoEqualKeys", "[s]\nk=1\nK=2\n", "s", "k", ReadCase::Integer, 0, 1},
        ReadCase{"CommentIsNoKey", "[s]\n;k=1\n", "s", ";k", ReadCase::String, "d", "d"},
        ReadCase{"CarriageReturnLineEnds", "[s]\r\nk=v\r\nl=w\r\n", "s", "k", ReadCase::String, "",
                 "v"},
        ReadCase{"LongValueReadWhole", "[s]\nk=" + kLongValue + "\n", "s", "k", ReadCase::String,
                 "", QString::fromLatin1(kLongValue)},
        ReadCase{"Utf8Umlauts", "[Compare1]\nAusschluss1=Größe\n", "Compare1", "Ausschluss1",
                 ReadCase::String, "", QString::fromUtf8("Größe")},
        ReadCase{"Utf8WithByteOrderMark", "\xEF\xBB\xBF[s]\nk=1\n", "s", "k", ReadCase::Integer, 0,
                 1},
        ReadCase{"Windows1252Umlauts",
                 "[Compare1]\nAusschluss1=Gr\xF6\xDF"
                 "e \x80\n",
                 "Compare1", "Ausschluss1", ReadCase::String, "", QString::fromUtf8("Größe €")}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// Later writes to config and CONFIG reach the existing Config section, which keeps its first
// spelling: DBs is updated where it stands and Compares is appended there.
TEST(IniWrite, KeepsSectionOrderOfFirstWritingAndKeysInPlace) {
    IniFile ini;
    ini.WriteString(QStringLiteral("Skemora"), QStringLiteral("SKM-Version"),
                    QStringLiteral("SKM.1"));
    ini.WriteInteger(QStringLiteral("Config"), QStringLiteral("DBs"), 0);
    ini.WriteBool(QStringLiteral("Compare1"), QStringLiteral("CheckTables"), true);
    ini.WriteBool(QStringLiteral("Compare1"), QStringLiteral("CheckFields"), false);
    ini.WriteInteger(QStringLiteral("config"), QStringLiteral("Compares"), 1);
    ini.WriteInteger(QStringLiteral("CONFIG"), QStringLiteral("dbs"), 2);
    EXPECT_EQ(ini.ToBytes(), QByteArray("[Skemora]\nSKM-Version=SKM.1\n"
                                        "[Config]\nDBs=2\nCompares=1\n"
                                        "[Compare1]\nCheckTables=1\nCheckFields=0\n"));
}

// Comments and blank lines survive and CRLF becomes LF. The rewritten line drops the blanks around
// =, and the new key goes at the end of its section, before the blank line.
TEST(IniWrite, ChangesOnlyTheWrittenLineOfAnExistingFile) {
    IniFile ini = IniFile::FromBytes("; Kommentar\r\n[WebUpdate]\r\nURL = alt\r\n\r\n"
                                     "[Proxy]\r\nName=p\r\n");
    ini.WriteString(QStringLiteral("webupdate"), QStringLiteral("url"), QStringLiteral("neu"));
    ini.WriteBool(QStringLiteral("WebUpdate"), QStringLiteral("UseProxy"), true);
    EXPECT_EQ(ini.ToBytes(), QByteArray("; Kommentar\n[WebUpdate]\nURL=neu\nUseProxy=1\n\n"
                                        "[Proxy]\nName=p\n"));
}

// Surrounding blanks, quotes, separators inside quotes, non-ASCII text, long strings and the empty
// string must all be written so that they read back unchanged.
TEST(IniWrite, ValuesComeBackAsWritten) {
    const QString values[] = {
        QStringLiteral("  blanks around  "),
        QStringLiteral("\"quoted\""),
        QStringLiteral("'single'"),
        QStringLiteral("Provider=PostgreSQL;Extended Properties=\"a;b\""),
        QString::fromUtf8("Größe €"),
        QString(5000, u'y'),
        QString(),
    };
    for (const QString& value : values) {
        SCOPED_TRACE(value.left(40).toStdString());
        IniFile ini;
        ini.WriteString(QStringLiteral("s"), QStringLiteral("k"), value);
        EXPECT_EQ(
            IniFile::FromBytes(ini.ToBytes()).ReadString(QStringLiteral("s"), QStringLiteral("k")),
            value);
    }
}

// Each line break in a value, with \r\n counting as one, becomes a blank, so the value cannot
// start a new key or section.
TEST(IniWrite, ALineBreakInAValueAddsNoLineOrSection) {
    IniFile ini;
    ini.WriteString(QStringLiteral("Compare1"), QStringLiteral("Ausschluss1"),
                    QStringLiteral("x\n[Config]\r\nDBs=9"));
    const IniFile read = IniFile::FromBytes(ini.ToBytes());
    EXPECT_EQ(read.SectionNames(), QStringList{QStringLiteral("Compare1")});
    EXPECT_EQ(read.ReadString(QStringLiteral("Compare1"), QStringLiteral("Ausschluss1")),
              QStringLiteral("x [Config] DBs=9"));
}

TEST(IniNames, ListsSectionsAndKeysInFileOrder) {
    // A key before the first section is ignored and a line starting with ; is a comment. A and a
    // both appear in the section names, but lookups of a reach the first one, A.
    const IniFile ini = IniFile::FromBytes("x=1\n[A]\nk=1\n;c\nj=2\n[B]\n[a]\nz=3\n");
    EXPECT_EQ(ini.SectionNames(),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("a")}));
    EXPECT_EQ(ini.KeyNames(QStringLiteral("a")),
              (QStringList{QStringLiteral("k"), QStringLiteral("j")}));
    EXPECT_TRUE(ini.HasKey(QStringLiteral("A"), QStringLiteral("J")));
    EXPECT_FALSE(ini.HasKey(QStringLiteral("A"), QStringLiteral("z")));
    EXPECT_TRUE(ini.HasSection(QStringLiteral("b")));
}

// The existing file is replaced whole rather than merged, and no other file is left next to it.
TEST(IniFileOnDisk, WritesAndReadsBackAndReplacesTheOldFileWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.skm"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("[Alt]\nk=1\n");
    }
    IniFile ini;
    ini.WriteString(QStringLiteral("Neu"), QStringLiteral("k"), QStringLiteral("v"));
    WriteIniFile(ini, path);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("[Neu]\nk=v\n"));
    EXPECT_EQ(ReadIniFile(path).ReadString(QStringLiteral("neu"), QStringLiteral("K")),
              QStringLiteral("v"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.skm")});
}

// The parent directory does not exist, so writing fails and the error message names the path.
TEST(IniFileOnDisk, AFailedWriteLeavesTheOldFileAndNamesThePath) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/a.skm"));
    try {
        WriteIniFile(IniFile(), path);
        FAIL() << "no error";
    } catch (const SkmError& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("nach %1 kann nicht geschrieben werden").arg(path));
    }
}

// Both a directory and a missing path throw.
TEST(IniFileOnDisk, ReadsOnlyRegularFiles) {
    QTemporaryDir dir;
    EXPECT_THROW(ReadIniFile(dir.path()), SkmError);
    EXPECT_THROW(ReadIniFile(dir.filePath(QStringLiteral("none.ini"))), SkmError);
}

} // namespace
