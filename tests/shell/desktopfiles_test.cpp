/*
 * Tests the helpers that write desktop integration text. They edit one key of one group in
 * key-file text, keep semicolon-separated desktop id lists, quote an Exec line, and build a
 * desktop entry with actions. They also derive a MIME type and desktop id from a name. Every check
 * compares whole strings, so line breaks and escaping are part of the contract.
 */
#include "shell/desktopfiles.h"
#include "support/gtestprinters.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace skm {
namespace {

struct EntryCase {
    const char* name;
    QString before;
    // nullopt asks for the entry to be removed, and it is also what reading back must give
    // afterwards.
    std::optional<QString> value;
    QString after;
};

void PrintTo(const EntryCase& c, std::ostream* out) {
    *out << c.name;
}

class KeyFileEntryTest : public ::testing::TestWithParam<EntryCase> {};

// Each case writes with WithKeyFileEntry and reads back with KeyFileEntry, so the reader must see
// the new value, or nothing after a removal.
TEST_P(KeyFileEntryTest, ChangesOnlyTheEntry) {
    const EntryCase& c = GetParam();
    const QString after = WithKeyFileEntry(c.before, QStringLiteral("Default Applications"),
                                           QStringLiteral("a/b"), c.value);
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(KeyFileEntry(after, QStringLiteral("Default Applications"), QStringLiteral("a/b")),
              c.value);
}

INSTANTIATE_TEST_SUITE_P(
    MimeAppsList, KeyFileEntryTest,
    ::testing::Values(
        EntryCase{"empty_file_gets_group", "", "x.desktop",
                  "[Default Applications]\na/b=x.desktop\n"},
        EntryCase{"group_added_after_other_groups", "[Added Associations]\nc/d=y;\n", "x.desktop",
                  "[Added Associations]\nc/d=y;\n\n[Default Applications]\na/b=x.desktop\n"},
        EntryCase{"entry_replaced_in_place",
                  "# c\n[Default Applications]\na/b=old.desktop\nc/d=y\n[Other]\na/b=z\n",
                  "x.desktop",
                  "# c\n[Default Applications]\na/b=x.desktop\nc/d=y\n[Other]\na/b=z\n"},
        EntryCase{"entry_added_at_group_end_before_blank_line",
                  "[Default Applications]\nc/d=y\n\n[Other]\n", "x.desktop",
                  "[Default Applications]\nc/d=y\na/b=x.desktop\n\n[Other]\n"},
        EntryCase{"entry_removed", "[Default Applications]\na/b=x\nc/d=y\n", std::nullopt,
                  "[Default Applications]\nc/d=y\n"},
        EntryCase{"last_entry_takes_its_group_along",
                  "[Other]\nk=v\n\n[Default Applications]\na/b=x\n", std::nullopt,
                  "[Other]\nk=v\n"},
        EntryCase{"only_entry_leaves_empty_file", "[Default Applications]\na/b=x\n", std::nullopt,
                  ""},
        EntryCase{"same_key_in_other_group_untouched", "[Other]\na/b=z\n", std::nullopt,
                  "[Other]\na/b=z\n"},
        EntryCase{"missing_final_line_break", "[Default Applications]\nc/d=y", "x",
                  "[Default Applications]\nc/d=y\na/b=x\n"}));

TEST(DesktopIdList, AddsInFrontOnceAndRemoves) {
    // An item already in the list moves to the front rather than appearing twice, and the result
    // always ends with ";".
    EXPECT_EQ(WithListItem(QStringLiteral("a.desktop;b.desktop;"), QStringLiteral("b.desktop")),
              QStringLiteral("b.desktop;a.desktop;"));
    EXPECT_EQ(WithListItem(QString(), QStringLiteral("b.desktop")), QStringLiteral("b.desktop;"));
    // A list without a trailing ";" is accepted, and removing the only item gives an empty
    // QString.
    EXPECT_EQ(WithoutListItem(QStringLiteral("b.desktop;a.desktop"), QStringLiteral("b.desktop")),
              QStringLiteral("a.desktop;"));
    EXPECT_EQ(WithoutListItem(QStringLiteral("b.desktop;"), QStringLiteral("b.desktop")),
              QString());
}

TEST(DesktopExecText, QuotesProgramPathsByTheDesktopEntryRules) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file is created so that the path names an existing program. It holds a blank, quotes, a
    // dollar sign and a percent sign.
    const QString program = dir.filePath(QStringLiteral("my \"best\" $tool 100%"));
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Inside the quotes, `"` and `$` get a backslash and `%` is doubled; " %f" is appended.
    EXPECT_EQ(DesktopExecText(program), QStringLiteral("\"") + dir.path() +
                                            QStringLiteral("/my \\\"best\\\" \\$tool 100%%\" %f"));
    // The trailing " /dde" stays outside the quotes as an argument before %f.
    EXPECT_EQ(DesktopExecText(program + QStringLiteral(" /dde")),
              QStringLiteral("\"") + dir.path() +
                  QStringLiteral("/my \\\"best\\\" \\$tool 100%%\" /dde %f"));
    EXPECT_EQ(DesktopExecText(QStringLiteral("/usr/bin/skemora")),
              QStringLiteral("/usr/bin/skemora %f"));
}

TEST(DesktopEntryText, EscapesBackslashesOfTheExecLine) {
    // The main Exec comes from the first command. Only the second command, "Print", becomes an
    // action, with a lower-cased id.
    const QString text = DesktopEntryText(
        QStringLiteral("Typ"), QString(), QStringLiteral("application/x-t"),
        {DesktopCommand{QStringLiteral("Open"), QStringLiteral("/nonexistent/a\\b"),
                        QStringLiteral("[Open \"%1\"]"), QStringLiteral("a"), QStringLiteral("T")},
         DesktopCommand{QStringLiteral("Print"), QStringLiteral("/bin/p"),
                        QStringLiteral("[Print \"%1\"]"), QStringLiteral("a"),
                        QStringLiteral("T")}});
    // The backslash is doubled once for Exec quoting and once more for the key-file value, so one
    // backslash becomes four.
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"/nonexistent/a\\\\\\\\b\" %f\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nActions=print;\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\n[Desktop Action print]\nName=Print\n")));
    // An empty icon argument writes no Icon line.
    EXPECT_FALSE(text.contains(QStringLiteral("Icon=")));
}

TEST(MimeTypeOfName, IsASafeMimeTypeName) {
    // The name is lower-cased and prefixed with "application/x-", and blanks and slashes become
    // "-" while dots stay. The desktop id takes a fixed prefix and ".desktop".
    EXPECT_EQ(MimeTypeOfName(QStringLiteral("SKM.File.1")),
              QStringLiteral("application/x-skm.file.1"));
    EXPECT_EQ(MimeTypeOfName(QStringLiteral("A B/../c")), QStringLiteral("application/x-a-b-..-c"));
    EXPECT_EQ(DesktopIdOfName(QStringLiteral("SKM.File.1")),
              QStringLiteral("skemora-skm.file.1.desktop"));
}

} // namespace
} // namespace skm
