/*
 * GoogleTest checks for the compare document. BuildCompareDocument turns connections and compare
 * settings into an IniFile with a header section, one DatabaseN section per connection, a Config
 * section holding both counts and one CompareN section per compare. The Read functions, the count
 * functions and the version check take such a file apart again. The tests pin the exact bytes,
 * show that passwords are stripped from connection strings and that opt-in object checks are
 * written only when set, and read hand-edited and oversized values without failing.
 */
#include "document/comparedocument.h"

#include "../support/gtestprinters.h"

#include <gtest/gtest.h>

using namespace skm;

namespace {

// A fixed writer with a fixed timestamp makes the header, including the Erstellt line, predictable
// byte for byte.
DocumentWriter FixedWriter() {
    return {QStringLiteral("SKM.1"), QStringLiteral("1.12.0.126"), QStringLiteral("0407"),
            QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))};
}

// Two connections, the second carrying a password, and one compare that refers to them in reverse
// order (DB1=2, DB2=1), with non-default options and an exclusion prefix ending in a blank.
CompareDocumentContent TwoConnectionsOneCompare() {
    CompareDocumentContent content;
    content.connections = {
        {QStringLiteral("Provider=SQLite;Data Source=/tmp/a.db"), true},
        {QStringLiteral("Provider=PostgreSQL;Data Source=127.0.0.1:5432;Initial Catalog=b;"
                        "User ID=u;Password=geheim"),
         false},
    };
    DocumentCompare compare;
    compare.db1 = 2;
    compare.db2 = 1;
    compare.options.CheckSysTables = true;
    compare.options.CheckIndizes = false;
    compare.options.ExclusionPrefixes = {QStringLiteral("TMP_"), QStringLiteral("x ")};
    content.compares = {compare};
    return content;
}

// In the expected text the Password key is dropped from the second connection string and booleans
// are written as 1 or 0. The prefix with a trailing blank is quoted so the blank survives reading,
// and the Ausschluesse count follows the prefixes.
TEST(BuildCompareDocument, WritesSectionsAndKeysInTheirOrderWithoutPasswords) {
    const QByteArray expected =
        "[Skemora]\nSKM-Version=SKM.1\nPrg-Version=1.12.0.126\nSprache=0407\n"
        "Erstellt=04.03.2026 05:06:07\n"
        "[Database1]\nConnectionString=Provider=SQLite;Data Source=/tmp/a.db\nChecked=1\n"
        "[Database2]\nConnectionString=Provider=PostgreSQL;Data Source=127.0.0.1:5432;"
        "Initial Catalog=b;User ID=u\nChecked=0\n"
        "[Config]\nDBs=2\nCompares=1\n"
        "[Compare1]\nDB1=2\nDB2=1\nCheckTables=1\nCheckSysTables=1\nCheckFields=1\n"
        "CheckIndizes=0\nCheckProcedures=1\nCheckParam=1\nAusschluss1=TMP_\n"
        "Ausschluss2=\"x \"\nAusschluesse=2\n";
    EXPECT_EQ(BuildCompareDocument(TwoConnectionsOneCompare(), FixedWriter()).ToBytes(), expected);
}

TEST(BuildCompareDocument, WithoutConnectionsHoldsSkemoraAndConfigOnly) {
    // Empty content still writes the header and Config sections, and both counts read back as 0.
    const IniFile ini = BuildCompareDocument({}, FixedWriter());
    EXPECT_EQ(ini.SectionNames(),
              (QStringList{QStringLiteral("Skemora"), QStringLiteral("Config")}));
    EXPECT_EQ(DocumentConnectionCount(ini), 0);
    EXPECT_EQ(DocumentCompareCount(ini), 0);
}

TEST(ReadCompareDocument, GivesBackWhatWasWritten) {
    const CompareDocumentContent content = TwoConnectionsOneCompare();
    // The round trip goes through bytes, so reading works on parsed text rather than on the built
    // object.
    const IniFile ini = IniFile::FromBytes(BuildCompareDocument(content, FixedWriter()).ToBytes());
    ASSERT_EQ(DocumentConnectionCount(ini), 2);
    // Connections are numbered from 1, so index 1 reads content.connections.at(0).
    EXPECT_EQ(ReadDocumentConnection(ini, 1).connectionString,
              content.connections.at(0).connectionString);
    EXPECT_TRUE(ReadDocumentConnection(ini, 1).checked);
    EXPECT_FALSE(ReadDocumentConnection(ini, 2).checked);
    ASSERT_EQ(DocumentCompareCount(ini), 1);
    const DocumentCompare compare = ReadDocumentCompare(ini, 1);
    EXPECT_EQ(compare.db1, 2);
    EXPECT_EQ(compare.db2, 1);
    EXPECT_TRUE(compare.options.CheckSysTables);
    EXPECT_FALSE(compare.options.CheckIndizes);
    EXPECT_EQ(compare.options.ExclusionPrefixes, content.compares.at(0).options.ExclusionPrefixes);
}

// ObjectChecks pairs each opt-in flag with its key. Each flag is set alone, must appear as Key=1
// in the bytes, and must be the only one of these flags read back as true.
TEST(CompareDocumentObjectChecks, StoredOnlyWhenSetAndReadBackEachAlone) {
    // Without any opt-in check the section holds exactly the keys it always held.
    const QByteArray without =
        BuildCompareDocument(TwoConnectionsOneCompare(), FixedWriter()).ToBytes();
    EXPECT_FALSE(without.contains("CheckNullable"));
    for (const ObjectCheck& check : ObjectChecks()) {
        SCOPED_TRACE(check.key);
        CompareDocumentContent content = TwoConnectionsOneCompare();
        // check.flag points to a bool member of the options, so .* sets just that field.
        content.compares[0].options.*check.flag = true;
        const QByteArray bytes = BuildCompareDocument(content, FixedWriter()).ToBytes();
        EXPECT_TRUE(bytes.contains(QByteArray(QByteArray("\n") + check.key + "=1\n")));
        const DocumentCompare read = ReadDocumentCompare(IniFile::FromBytes(bytes), 1);
        for (const ObjectCheck& other : ObjectChecks())
            EXPECT_EQ(read.options.*other.flag, other.flag == check.flag) << other.key;
    }
    // Hand-written keys in any letter case, "0" read as off.
    const DocumentCompare hand = ReadDocumentCompare(
        IniFile::FromBytes("[Compare1]\ncheckforeignkeys=1\nCheckKinds=0\n"), 1);
    EXPECT_TRUE(hand.options.CheckForeignKeys);
    EXPECT_FALSE(hand.options.CheckKinds);
    EXPECT_FALSE(hand.options.CheckNullable);
}

// Numbered keys missing between 1 and the count add nothing, and the lower-case ausschluss7 still
// matches, so the result is just A and G.
TEST(ReadCompareDocument, HugePrefixCountReadsOnlyTheKeysThatExist) {
    const IniFile ini = IniFile::FromBytes("[Compare1]\nAusschluss1=A\nausschluss7=G\n"
                                           "Ausschluesse=2000000000\n");
    EXPECT_EQ(ReadDocumentCompare(ini, 1).options.ExclusionPrefixes,
              (QStringList{QStringLiteral("A"), QStringLiteral("G")}));
}

// The hand-edited file has lower-case section and key names, a non-numeric Checked, a hex count, a
// Database section without a string, a gap in the prefixes and a compare holding only DB1.
TEST(ReadCompareDocument, HandEditedValues) {
    const IniFile ini = IniFile::FromBytes(
        "[skemora]\nskm-version=SKM.1\n"
        "[Database1]\nConnectionString=Provider=SQLite;Data Source=/a\nChecked=yes\n"
        "[Database2]\nConnectionString=Provider=SQLite;Data Source=/b\nChecked=0x1\n"
        "[Database3]\nChecked=1\n"
        "[config]\ndbs=3\ncompares=0x2\n"
        "[Compare1]\nDB1=1\nDB2=2\nCheckTables=0\nCheckFields=1\n"
        "Ausschluss1=A\nAusschluss3=C\nAusschluesse=3\n"
        "[Compare2]\nDB1=-1\n");
    EXPECT_TRUE(DocumentVersionMatches(ini, QStringLiteral("SKM.1")));
    EXPECT_EQ(DocumentConnectionCount(ini), 3);
    EXPECT_FALSE(ReadDocumentConnection(ini, 1).checked); // "yes" is no number: default 0
    EXPECT_TRUE(ReadDocumentConnection(ini, 2).checked);
    EXPECT_TRUE(ReadDocumentConnection(ini, 3).connectionString.isEmpty());
    // compares=0x2 is read as hex, giving 2, and dbs=3 counts Database3 although it has no
    // ConnectionString.
    EXPECT_EQ(DocumentCompareCount(ini), 2);
    const DocumentCompare first = ReadDocumentCompare(ini, 1);
    EXPECT_FALSE(first.options.CheckTables);
    EXPECT_TRUE(first.options.CheckFields); // kept as stored; the run ignores it
    // Options missing from the section read as true, except CheckSysTables, which reads as false.
    EXPECT_FALSE(first.options.CheckSysTables);
    EXPECT_TRUE(first.options.CheckIndizes);
    EXPECT_TRUE(first.options.CheckProcedures);
    EXPECT_TRUE(first.options.CheckParam);
    EXPECT_EQ(first.options.ExclusionPrefixes,
              (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    const DocumentCompare second = ReadDocumentCompare(ini, 2);
    // DB1=-1 is kept as written, and the missing DB2 reads as 0.
    EXPECT_EQ(second.db1, -1);
    EXPECT_TRUE(second.options.ExclusionPrefixes.isEmpty());
    EXPECT_EQ(second.db2, 0);
}

// A connection string of over 5000 characters must come back from writing and reading without
// being cut.
TEST(ReadCompareDocument, ALongConnectionStringIsReadWhole) {
    CompareDocumentContent content;
    const QString longString = QStringLiteral("Provider=SQLite;Data Source=/") +
                               QString(5000, u'd') + QStringLiteral(".db");
    content.connections = {{longString, true}};
    const IniFile ini = IniFile::FromBytes(BuildCompareDocument(content, FixedWriter()).ToBytes());
    EXPECT_EQ(ReadDocumentConnection(ini, 1).connectionString, longString);
}

// The version string is compared case-sensitively, and a missing key, non-INI text or empty input
// never matches.
TEST(DocumentVersionMatches, ComparesExactly) {
    struct Case {
        QByteArray file;
        bool matches;
    };
    const Case cases[] = {
        {"[Skemora]\nSKM-Version=SKM.1\n", true},
        {"[Skemora]\nSKM-Version=skm.1\n", false},
        {"[Skemora]\nSKM-Version=SKM.2\n", false},
        {"[Skemora]\n", false},
        {"kein INI-Text", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.constData());
        EXPECT_EQ(DocumentVersionMatches(IniFile::FromBytes(c.file), QStringLiteral("SKM.1")),
                  c.matches);
    }
}

// Only a final .skm, in any letter case, counts as the extension. A .skm in a directory name or
// before another extension does not count, so .skm is appended in those cases.
TEST(CompareDocumentFileName, AppendsTheExtensionUnlessItIsSkmInAnyCase) {
    const std::pair<const char*, const char*> cases[] = {
        {"/tmp/report", "/tmp/report.skm"},
        {"/tmp/report.skm", "/tmp/report.skm"},
        {"/tmp/report.SKM", "/tmp/report.SKM"},
        {"/tmp/report.Skm", "/tmp/report.Skm"},
        {"/tmp/report.txt", "/tmp/report.txt.skm"},
        {"/tmp/report.skm.txt", "/tmp/report.skm.txt.skm"},
        {"/tmp/a.skm/report", "/tmp/a.skm/report.skm"},
    };
    for (const auto& [chosen, saved] : cases) {
        SCOPED_TRACE(chosen);
        EXPECT_EQ(CompareDocumentFileName(QString::fromUtf8(chosen)), QString::fromUtf8(saved));
    }
}

// Each message embeds the path unchanged between two carriage returns.
TEST(DocumentMessages, NameThePath) {
    EXPECT_EQ(DocumentNotFoundMessage(QStringLiteral("/x/a.skm")),
              QStringLiteral("Datei: \r/x/a.skm\r nicht gefunden."));
    EXPECT_EQ(DocumentDamagedMessage(QStringLiteral("/x/a.skm")),
              QString::fromUtf8("Datei: \r/x/a.skm\r ist fehlerhaft, oder von einer älteren "
                                "Version."));
}

} // namespace
