#include "schema/connectionstring.h"

#include <gtest/gtest.h>

using namespace skm;

TEST(SplitConnectionString, CutsAtEverySemicolonWithoutReadingQuotes) {
    struct Case {
        QString text;
        QStringList entries;
    };
    const Case cases[] = {
        {QString(), {QString()}},
        {QStringLiteral("a=1"), {QStringLiteral("a=1")}},
        {QStringLiteral("a=1;"), {QStringLiteral("a=1"), QString()}},
        {QStringLiteral(";;b"), {QString(), QString(), QStringLiteral("b")}},
        {QStringLiteral("Password=\"x;y\";b=2"),
         {QStringLiteral("Password=\"x"), QStringLiteral("y\""), QStringLiteral("b=2")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(SplitConnectionString(c.text), c.entries);
    }
}

TEST(ConnectionStringValue, LastEntryWithTheKeyAtItsVeryStartWins) {
    struct Case {
        const char* text;
        const char* key;
        std::optional<QString> value;
    };
    const Case cases[] = {
        {"data source=a", "DATA SOURCE", QStringLiteral("a")},
        {"Data Source=a;Data Source=b", "Data Source", QStringLiteral("b")},
        {"Provider=X; Data Source=a", "DATA SOURCE", std::nullopt},
        {"Data Source =a", "DATA SOURCE", std::nullopt},
        {"Data Source= a=b \"c\"", "DATA SOURCE", QStringLiteral(" a=b \"c\"")},
        {"Data Source=", "DATA SOURCE", QString()},
        {"Data Sourc=a", "DATA SOURCE", std::nullopt},
        {"DATA SOURCEX=a", "DATA SOURCE", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ConnectionStringValue(QString::fromUtf8(c.text), QString::fromUtf8(c.key)),
                  c.value);
    }
}

TEST(ConnectionStringValue, UpperCasesOnlyAtoZInKeys) {
    // "ß" and "ä" are not upper-cased, so keys with them match only in the same case.
    EXPECT_EQ(ConnectionStringValue(QStringLiteral("grüße=1"), QStringLiteral("GRüßE")),
              QStringLiteral("1"));
    EXPECT_FALSE(ConnectionStringValue(QStringLiteral("GRÜSSE=1"), QStringLiteral("grüße")));
}

TEST(QuotedConnectionStringValue, TakesQuotedValuesWhole) {
    struct Case {
        const char* text;
        const char* key;
        const char* value; // nullptr: no entry
    };
    const Case cases[] = {
        {"Provider=PostgreSQL;Password=\"a;b\";User ID=u", "PASSWORD", "a;b"},
        {"Password='x;y'", "Password", "x;y"},
        {"PWD={a;b}}c};UID=u", "pwd", "a;b}c"},
        {"Password=\"say \"\"hi\"\"\"", "PASSWORD", "say \"hi\""},
        {"Password=plain;Password=later", "PASSWORD", "later"},
        {"Password=\"unclosed;rest", "PASSWORD", "\"unclosed;rest"},
        {"Password=", "PASSWORD", ""},
        {"Data Source=\"h;x\";Password=p", "DATA SOURCE", "h;x"},
        {"User ID=u", "PASSWORD", nullptr},
        {"Data Source=\"a;Password=inner\"", "PASSWORD", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QString> value =
            QuotedConnectionStringValue(QString::fromUtf8(c.text), QString::fromUtf8(c.key));
        ASSERT_EQ(value.has_value(), c.value != nullptr);
        if (c.value) {
            EXPECT_EQ(*value, QString::fromUtf8(c.value));
        }
    }
}

TEST(MaskConnectionPassword, HidesEveryPasswordValueAndKeepsTheRest) {
    struct Case {
        const char* text;
        const char* masked;
    };
    const Case cases[] = {
        {"Provider=PostgreSQL;Password=geheim;User ID=u",
         "Provider=PostgreSQL;Password=***;User ID=u"},
        {"password=a;PWD=b", "password=***;PWD=***"},
        {"DRIVER={x};PWD={a;b};UID=u", "DRIVER={x};PWD=***;UID=u"},
        {"Password='a;b'", "Password=***"},
        {"Jet OLEDB:Database Password=x;Data Source=f.mdb",
         "Jet OLEDB:Database Password=***;Data Source=f.mdb"},
        {" Password =x;", " Password =***;"},
        {"Provider=SQLite;Data Source=/tmp/a.db", "Provider=SQLite;Data Source=/tmp/a.db"},
        {"Password={unclosed;rest", "Password=***"},
        {"PassWd=x;passwd=y;UID=u", "PassWd=***;passwd=***;UID=u"},
        {"Password=\"a\"\";b\";UID=u", "Password=***;UID=u"},
        {"PWD={a}};b};UID=u", "PWD=***;UID=u"},
        {"Extended Properties=\"DSN=x;PWD=y\";UID=u",
         "Extended Properties=\"DSN=x;PWD=***\";UID=u"},
        // Inside a quoted entry without a ";" of its own, and keys that hold the word.
        {"Extended Properties=\"PWD=geheim\"", "Extended Properties=\"PWD=***\""},
        {"DRIVER={x};Extended Properties='Password1=geheim'",
         "DRIVER={x};Extended Properties='Password1=***'"},
        {"Password1=a;DbPwdHint=b;MyPasswordOld=c;xpasswdx=d;UID=u",
         "Password1=***;DbPwdHint=***;MyPasswordOld=***;xpasswdx=***;UID=u"},
        {"Data Source=\"unclosed;Password=geheim", "Data Source=\"unclosed;Password=***"},
        // Found by fuzzing: after a quoted value, a reader that splits at every ";" sees a
        // password entry of its own.
        {"Extended Properties=\"DSN=x;PWD=\"geheim;UID=u",
         "Extended Properties=\"DSN=x;PWD=***;UID=u"},
        {"A={b;{C=d;PWD=geheim}};UID=u", "A={b;{C=d;PWD=***;UID=u"},
        // Found by fuzzing: a quoted value is read as its reader gets it, doubled quotes made
        // single, so a quoted password inside it is masked whole.
        {"Extended Properties=\"DSN=x;PWD=\"\"a;b\"\"\";UID=u",
         "Extended Properties=\"DSN=x;PWD=***\";UID=u"},
        {"X='Y=''1'';PWD=''a;b''';UID=u", "X='Y=''1'';PWD=***';UID=u"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MaskConnectionPassword(QString::fromUtf8(c.text)), QString::fromUtf8(c.masked));
    }
}

TEST(RemoveConnectionPasswords, DropsEveryPasswordEntryAndKeepsTheRest) {
    struct Case {
        const char* text;
        const char* removed;
        bool hadPassword;
    };
    const Case cases[] = {
        {"Provider=PostgreSQL;Password=geheim;User ID=u", "Provider=PostgreSQL;User ID=u", true},
        {"Password=a;PWD=b", "", true},
        {"DRIVER={x};PWD={a;b};UID=u", "DRIVER={x};UID=u", true},
        {"Provider=PostgreSQL;User ID=u;Password=\"a;b\"", "Provider=PostgreSQL;User ID=u", true},
        {"Jet OLEDB:Database Password=x;Data Source=f.mdb", "Data Source=f.mdb", true},
        {"Provider=SQLite;Data Source=/tmp/a.db", "Provider=SQLite;Data Source=/tmp/a.db", false},
        {"Provider=SQLite;Data Source=/tmp/Password=x",
         "Provider=SQLite;Data Source=/tmp/Password=x", false},
        {"a=1;", "a=1;", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RemoveConnectionPasswords(QString::fromUtf8(c.text)),
                  QString::fromUtf8(c.removed));
        EXPECT_EQ(HasConnectionPassword(QString::fromUtf8(c.text)), c.hadPassword);
    }
}

// Strings found by the connection-string fuzz target, minimised, one per cause. Each names what
// every reader takes for a password; the mask must hide it whole, stay as it is when masked
// again, and the removal must leave no password entry for any reader.
struct HostilePasswordCase {
    const char* name;
    const char* text;
    const char* masked;
    const char* removed;
};

void PrintTo(const HostilePasswordCase& c, std::ostream* out) {
    *out << c.name;
}

class HostilePasswordStrings : public ::testing::TestWithParam<HostilePasswordCase> {};

TEST_P(HostilePasswordStrings, AreMaskedWholeAndStable) {
    const HostilePasswordCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    const QString masked = MaskConnectionPassword(text);
    EXPECT_EQ(masked, QString::fromUtf8(c.masked));
    EXPECT_FALSE(masked.contains(QStringLiteral("geheim")));
    EXPECT_EQ(MaskConnectionPassword(masked), masked);
    const QString removed = RemoveConnectionPasswords(text);
    EXPECT_EQ(removed, QString::fromUtf8(c.removed));
    EXPECT_FALSE(removed.contains(QStringLiteral("geheim")));
    EXPECT_FALSE(HasConnectionPassword(removed));
}

const HostilePasswordCase kHostilePasswordCases[] = {
    // A reader that splits at every ";" sees "}PWD=geheim" as an entry of its own; masking the
    // braced value before it once removed the ";" that starts that entry.
    {"SplitReaderEntryAfterABracedValue", "X={PWD={;}PWD=geheim;UID=u", "X={PWD=***}PWD=***;UID=u",
     "X={;UID=u"},
    {"SplitReaderValueAfterABracedValue", "X={PWD={;PWD=}geheim;UID=u", "X={PWD=***;UID=u",
     "X={;UID=u"},
    {"SplitReaderEntryAfterAQuotedValue", "X=\"PWD={;\"PWD=geheim", "X=\"PWD=***\"PWD=***", "X=\""},
    // An ODBC driver manager reads braces only: for it the quote is plain text and the braced
    // password runs past it.
    {"BracedPasswordAcrossAQuote", "X=\"a;PWD={b;c\";geheim};UID=u", "X=\"a;PWD=***;UID=u",
     "X=\"a;UID=u"},
    // Masking took away a closing quote that more text followed, so the masked string paired
    // its quotes differently and a second mask changed it again.
    {"ClosingQuoteBeforeABlank", "X=\";PWD=\" ;Y=\";PWD=\"", "X=\";PWD=***;Y=\";PWD=***",
     "X=\";Y=\"\""},
    {"ClosingSingleQuoteBeforeText", "X=';PwD='x;Y=';PWD='", "X=';PwD=***;Y=';PWD=***", "X=';Y=''"},
    {"ClosingQuoteBeforeABrace", "X=\";PWD=\"{;Y=\";=\"PWD=", "X=\";PWD=***;Y=\";=\"PWD=***",
     "X=\";Y=\";="},
    {"DoubledBracesInsideABracedValue", "X={Y={PWD=}};PWD=}", "X={Y={PWD=***}};PWD=***}",
     "X={Y={}}}"},
};

INSTANTIATE_TEST_SUITE_P(FoundByFuzzing, HostilePasswordStrings,
                         ::testing::ValuesIn(kHostilePasswordCases),
                         [](const ::testing::TestParamInfo<HostilePasswordCase>& info) {
                             return std::string(info.param.name);
                         });
