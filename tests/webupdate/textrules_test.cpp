// Prefix tokens, line breaks, dates, addresses, status messages and the target confinement.
#include "gtestprinters.h"
#include "webupdate/prefixconversion.h"
#include "webupdate/targetconfinement.h"
#include "webupdate/twebupdate.h"
#include "webupdate/updatestatus.h"
#include "webupdate/updatetexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace skm {
namespace {

// The token name matches in any letter case. The expected value is the directory with "/."
// appended, as TokenDirectory gives for "/home/user" below.
TEST(PrefixTokens, AppAndTmpInAnyCase) {
    TWebUpdate update;
    const QString app = QDir::currentPath() + QStringLiteral("/.");
    EXPECT_EQ(update.ConvertPrefixes(QStringLiteral("{app}/a")), app + QStringLiteral("/a"));
    EXPECT_EQ(update.ConvertPrefixes(QStringLiteral("{APP}/a")), app + QStringLiteral("/a"));
    EXPECT_EQ(update.ConvertPrefixes(QStringLiteral("{Tmp}")), QDir::tempPath() + u"/.");
}

// Each string is expected back unchanged: an unknown name, a backslash after an unknown token, an
// opening brace with no closing brace, and text with no braces.
TEST(PrefixTokens, UnknownTokensStay) {
    TWebUpdate update;
    for (const QString& text : {QStringLiteral("{FOO}/x"), QStringLiteral("{WIN}\\sys"),
                                QStringLiteral("{unclosed"), QStringLiteral("plain")})
        EXPECT_EQ(update.ConvertPrefixes(text), text);
}

// value answers only upper-case names while the inputs use lower case, so names reach the lookup
// upper-cased. "{a}" asks for "A" and gets "{B}", which is scanned again and gives "bee".
TEST(PrefixTokens, OneOpenTokenAndRescanOfInsertedText) {
    const auto value = [](const QString& token) {
        if (token == u"A")
            return QStringLiteral("{B}");
        if (token == u"B")
            return QStringLiteral("bee");
        if (token == u"X{Y")
            return QStringLiteral("xy");
        return QString();
    };
    // The inserted text is scanned again; a "{" inside an open token is ordinary text.
    EXPECT_EQ(ReplacePrefixTokens(QStringLiteral("1{a}2"), value), QStringLiteral("1bee2"));
    // The first brace opens the token and the second becomes part of its name, so the lookup
    // receives "X{Y" and the whole input turns into "xy".
    EXPECT_EQ(ReplacePrefixTokens(QStringLiteral("{x{y}"), value), QStringLiteral("xy"));
    // A token value holding itself stops after a bounded number of replacements.
    const auto loop = [](const QString&) { return QStringLiteral("{L}"); };
    // loop returns "{L}" for every name, so each replacement recreates the token; the expected
    // result is the unchanged input once the replacement limit is reached.
    EXPECT_EQ(ReplacePrefixTokens(QStringLiteral("{L}"), loop), QStringLiteral("{L}"));
}

// The callback runs on the input before tokens are replaced. It discards "anything", and the
// "{TMP}" it writes is then expanded to the temp path plus "/." and "x".
TEST(PrefixTokens, OnConvertPrefixRewritesFirst) {
    TWebUpdate update;
    update.OnConvertPrefix = [](TWebUpdate&, QString& path) { path = QStringLiteral("{TMP}x"); };
    EXPECT_EQ(update.ConvertPrefixes(QStringLiteral("anything")), QDir::tempPath() + u"/.x");
}

// A trailing slash is dropped from "C:/WINNT/", a bare root gains ".", "/home/user" gains "/.",
// and an empty string stays empty.
TEST(PrefixTokens, TokenDirectoryForms) {
    EXPECT_EQ(TokenDirectory(QStringLiteral("C:/WINNT")), QStringLiteral("C:/WINNT"));
    EXPECT_EQ(TokenDirectory(QStringLiteral("C:/WINNT/")), QStringLiteral("C:/WINNT"));
    EXPECT_EQ(TokenDirectory(QStringLiteral("C:/")), QStringLiteral("C:/."));
    EXPECT_EQ(TokenDirectory(QStringLiteral("/")), QStringLiteral("/."));
    EXPECT_EQ(TokenDirectory(QStringLiteral("/home/user")), QStringLiteral("/home/user/."));
    EXPECT_EQ(TokenDirectory(QString()), QString());
}

// Only the two-character sequence backslash then n becomes "\r". In "a\\\\nb" the text holds two
// backslashes; the first stays literal and the second pairs with n, so a doubled backslash does
// not escape the n.
TEST(LineBreaks, BackslashNBecomesCarriageReturn) {
    EXPECT_EQ(ConvertLineBreaks(QStringLiteral("Eins.\\nZwei.")), QStringLiteral("Eins.\rZwei."));
    EXPECT_EQ(ConvertLineBreaks(QStringLiteral("\\n\\n")), QStringLiteral("\r\r"));
    EXPECT_EQ(ConvertLineBreaks(QStringLiteral("a\\\\nb")), QStringLiteral("a\\\rb"));
}

// One row of the parameterized date test; an invalid expected date marks a row that must yield no
// date.
struct DateCase {
    const char* name;
    const char* text;
    const char* format;
    char separator;
    QDate expected; // invalid: unreadable
};

// Lets gtest name a failing row by its name field instead of dumping its bytes.
void PrintTo(const DateCase& c, std::ostream* out) {
    *out << c.name;
}

class UpdateDateTest : public ::testing::TestWithParam<DateCase> {};

// An empty optional from ReadUpdateDate is mapped to an invalid QDate, so it compares equal to
// rows whose expected value is {}.
TEST_P(UpdateDateTest, ReadsInTheComponentsOrder) {
    const DateCase& c = GetParam();
    const auto date =
        ReadUpdateDate(QString::fromUtf8(c.text), QString::fromUtf8(c.format), QChar(c.separator));
    EXPECT_EQ(date.value_or(QDate()), c.expected);
}

// The rows cover both orders of day and month, format letters in either case, a text separator
// other than the one given, an impossible day, non-date text, and a two-digit year expected as
// 2026.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateDateTest,
    ::testing::Values(DateCase{"day_first", "24/12/2026", "dd/mm/yyyy", '/', QDate(2026, 12, 24)},
                      DateCase{"month_first", "12/24/2026", "MM/DD/YYYY", '/', QDate(2026, 12, 24)},
                      DateCase{"year_first", "2026-12-24", "yyyy-mm-dd", '-', QDate(2026, 12, 24)},
                      DateCase{"other_separator_unreadable", "24.12.2026", "dd/mm/yyyy", '/', {}},
                      DateCase{"no_such_day", "31/02/2026", "dd/mm/yyyy", '/', {}},
                      DateCase{"not_a_date", "morgen", "dd/mm/yyyy", '/', {}},
                      DateCase{"two_digit_year", "01/02/26", "dd/mm/yyyy", '/', QDate(2026, 2, 1)}),
    [](const auto& info) { return std::string(info.param.name); });

// Both "/" and "\" count as separators. A string without one comes back whole, and a trailing
// separator yields an empty name.
TEST(Addresses, FileNameAfterTheLastSeparator) {
    EXPECT_EQ(UrlFileName(QStringLiteral("http://h/a/b.inf")), QStringLiteral("b.inf"));
    EXPECT_EQ(UrlFileName(QStringLiteral("C:\\x\\y.exe")), QStringLiteral("y.exe"));
    EXPECT_EQ(UrlFileName(QStringLiteral("plain")), QStringLiteral("plain"));
    EXPECT_EQ(UrlFileName(QStringLiteral("http://h/")), QString());
}

// The scheme matches in any case and comes out lower-cased. The user and password are inserted
// only for http, and only when a user is given.
TEST(Addresses, ProxyLoginOnlyInHttpAddresses) {
    const QString user = QStringLiteral("u"), password = QStringLiteral("p");
    EXPECT_EQ(UrlWithProxyLogin(QStringLiteral("HTTP://h/x"), user, password),
              QStringLiteral("http://u:p@h/x"));
    EXPECT_EQ(UrlWithProxyLogin(QStringLiteral("ftp://h/x"), user, password),
              QStringLiteral("ftp://h/x"));
    EXPECT_EQ(UrlWithProxyLogin(QStringLiteral("http://h/x"), QString(), password),
              QStringLiteral("http://h/x"));
}

// 916 puts its argument "404" into its text, and 909 ends with " : " so the caller appends the
// file name. StatusMessage yields the record with statuscode and errcode, and number 0 for a
// number without an entry.
TEST(StatusMessages, TextsAndCodes) {
    EXPECT_EQ(StatusText(916, QStringLiteral("404")), QStringLiteral("Http status : 404"));
    EXPECT_EQ(StatusText(927), QStringLiteral("Invalid signature in update control file"));
    EXPECT_EQ(StatusMessage(927).statuscode, 11);
    EXPECT_EQ(StatusMessage(927).errcode, 4);
    EXPECT_EQ(StatusMessage(913).statuscode, 2);
    EXPECT_EQ(StatusMessage(944).number, 0); // there is no 944
    EXPECT_EQ(StatusText(909) + QStringLiteral("a.exe"),
              QStringLiteral("Download update file : a.exe"));
}

// XDG_CONFIG_HOME points per-user settings at a temporary directory, so skemora/webupdate.ini is
// looked for there. 1980-01-01 is what ReadLastDate returns when nothing is stored.
TEST(RememberedValues, StoredPerUserOnlyWithKeySectionAndSave) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    TWebUpdate update;
    const QDate first(1980, 1, 1);
    // No key and section: nothing read or written.
    update.LastURLEntry.Save = true;
    // With key and section empty, Save alone writes nothing, as the file check below confirms.
    update.WriteLastDate(QDate(2026, 1, 2));
    update.WriteLastURL(QStringLiteral("http://127.0.0.1/a.inf"));
    EXPECT_FALSE(QFileInfo::exists(config.filePath(QStringLiteral("skemora/webupdate.ini"))));
    EXPECT_EQ(update.ReadLastDate(), first);
    // Key and section without Save: the date is read, nothing is written, no address read.
    update.LastURLEntry = {true, QStringLiteral("K"), QStringLiteral("S")};
    // Both writes here run while the initializer has Save set. Clearing Save afterwards shows that
    // reading the date ignores Save, while reading the address needs it.
    update.WriteLastDate(QDate(2026, 1, 2));
    update.WriteLastURL(QStringLiteral("http://127.0.0.1/a.inf"));
    update.LastURLEntry.Save = false;
    EXPECT_EQ(update.ReadLastDate(), QDate(2026, 1, 2));
    EXPECT_EQ(update.ReadLastURL(), QString());
    // With Save cleared this date is not stored, so the 2026 date is still read back.
    update.WriteLastDate(QDate(2027, 1, 1));
    EXPECT_EQ(update.ReadLastDate(), QDate(2026, 1, 2));
    update.LastURLEntry.Save = true;
    // Once Save is set again, the address written earlier becomes readable; it was stored, only
    // hidden from reading.
    EXPECT_EQ(update.ReadLastURL(), QStringLiteral("http://127.0.0.1/a.inf"));
    // Restores the environment so later tests use the normal configuration location.
    qunsetenv("XDG_CONFIG_HOME");
}

// The file of remembered values is read only when it is a regular file: a pipe in its place
// counts as no file and does not block the update.
TEST(RememberedValues, PipeInsteadOfTheFileCountsAsNone) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    ASSERT_TRUE(QDir().mkpath(config.filePath(QStringLiteral("skemora"))));
    const QByteArray pipe =
        QFile::encodeName(config.filePath(QStringLiteral("skemora/webupdate.ini")));
    // A named pipe stands where the settings file would be. Opening it for reading could wait for
    // a writer, so the defaults are expected instead.
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    TWebUpdate update;
    update.LastURLEntry = {true, QStringLiteral("K"), QStringLiteral("S")};
    EXPECT_EQ(update.ReadLastDate(), QDate(1980, 1, 1));
    EXPECT_EQ(update.ReadLastURL(), QString());
    qunsetenv("XDG_CONFIG_HOME");
}

TEST(TargetConfinement, InsideTheRootsOnly) {
    QTemporaryDir root;
    QTemporaryDir other;
    const QStringList roots{root.path()};
    EXPECT_TRUE(IsInsideRoots(root.filePath(QStringLiteral("a.exe")), roots));
    // A path through directories that do not exist yet is still accepted.
    EXPECT_TRUE(IsInsideRoots(root.filePath(QStringLiteral("new/sub/a.exe")), roots));
    // ".." is resolved before the check, so "sub/.." stays inside, while stepping above the root
    // fails.
    EXPECT_TRUE(IsInsideRoots(root.filePath(QStringLiteral("sub/../a.exe")), roots));
    EXPECT_FALSE(IsInsideRoots(root.filePath(QStringLiteral("../a.exe")), roots));
    EXPECT_FALSE(IsInsideRoots(root.filePath(QStringLiteral("sub/../../a.exe")), roots));
    EXPECT_FALSE(IsInsideRoots(other.filePath(QStringLiteral("a.exe")), roots));
    // The root's name followed by "x" shares its text prefix but names a sibling directory. The
    // check must therefore compare whole path components.
    EXPECT_FALSE(IsInsideRoots(root.path() + QStringLiteral("x/a.exe"), roots));
    // A link inside the root that leads out of it.
    ASSERT_TRUE(QFile::link(other.path(), root.filePath(QStringLiteral("out"))));
    EXPECT_FALSE(IsInsideRoots(root.filePath(QStringLiteral("out/a.exe")), roots));
}

} // namespace
} // namespace skm
