/*
 * Tests how TFileAssociation reads an association line into name, description, extensions,
 * ownership flag, icon index and commands. It also tests the sorted, case-insensitive command list
 * that SetCommand keeps, the DDE command template built from one command, and the free helpers
 * OpenDocumentLine and ShellServiceName. The parse and template tests are table-driven. Each case
 * holds one input and every expected value, and one parameterized test compares all of them field
 * by field.
 */
#include "shell/programassociation.h"
#include "shell/tfileassociation.h"
#include "support/gtestprinters.h"

#include <gtest/gtest.h>

namespace skm {

// Lets GoogleTest show a command as Name(Argument) in failure output, so the program's own open
// command prints as "Open( )".
inline void PrintTo(const TCommand& command, std::ostream* out) {
    *out << command.Name.toStdString() << "(" << command.Argument.toStdString() << ")";
}

namespace {

// One parse case: the printed label, the input line, and the expected value of every field. The
// empty-line case shows the defaults: empty texts, no extensions, owns true, icon 0 and no
// commands.
struct ParseCase {
    const char* name;
    QString line;
    QString typeName;
    QString desc;
    QStringList exts;
    bool owns;
    qint32 icon;
    QList<TCommand> commands;
};

// Prints only the label, so a failing case is named briefly instead of dumping all its fields.
void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << c.name;
}

class ParseAssociationTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseAssociationTest, ReadsTheFields) {
    const ParseCase& c = GetParam();
    const TFileAssociation association = TFileAssociation::ParseAssociation(c.line);
    EXPECT_EQ(association.Name, c.typeName);
    EXPECT_EQ(association.Desc, c.desc);
    EXPECT_EQ(association.Exts, c.exts);
    EXPECT_EQ(association.Owns, c.owns);
    EXPECT_EQ(association.Icon, c.icon);
    EXPECT_EQ(association.Commands, c.commands);
}

// The cases fix the line format: comma-separated key=value items, where an item containing commas
// is quoted as a whole and inner quotes are doubled. Keys match in any case, and the first name or
// icon wins. Owns is false for any text but "true". An icon that is not an integer or does not fit
// keeps 0. For cmds, the first element is the name and the second is the argument; extra elements
// are ignored, and commands are sorted by name. For example, "cmds=Print,""-p""" unquotes to
// cmds=Print,"-p" and gives Print with argument -p.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseAssociationTest,
    ::testing::Values(
        ParseCase{"program_line",
                  ProgramAssociationLine(),
                  "SKM.File.1",
                  "Skemora File",
                  {"skm"},
                  true,
                  1,
                  {{"Open", " "}}},
        ParseCase{"empty_line_gives_defaults", QString(), "", "", {}, true, 0, {}},
        ParseCase{"keys_in_any_case",
                  "NAME=A,dEsC=B,EXTS=x,OWNS=FALSE,ICON=7",
                  "A",
                  "B",
                  {"x"},
                  false,
                  7,
                  {}},
        ParseCase{"first_occurrence_decides",
                  "name=First,name=Second,icon=1,icon=2",
                  "First",
                  "",
                  {},
                  true,
                  1,
                  {}},
        ParseCase{"owns_true_in_any_case", "owns=TRUE", "", "", {}, true, 0, {}},
        ParseCase{"owns_other_text_is_false", "owns=yes", "", "", {}, false, 0, {}},
        ParseCase{"icon_not_an_integer_keeps_default", "icon=x1,icon=2.5", "", "", {}, true, 0, {}},
        ParseCase{"icon_negative", "icon=-3", "", "", {}, true, -3, {}},
        ParseCase{"icon_out_of_range_keeps_default", "icon=4294967296", "", "", {}, true, 0, {}},
        ParseCase{"several_extensions_quoted",
                  "\"exts=skm, sk2,,sk3\"",
                  "",
                  "",
                  {"skm", "sk2", "", "sk3"},
                  true,
                  0,
                  {}},
        ParseCase{"two_cmds_items_sorted",
                  "\"cmds=Print,\"\"-p\"\"\",cmds=open",
                  "",
                  "",
                  {},
                  true,
                  0,
                  {{"open", ""}, {"Print", "-p"}}},
        ParseCase{"same_command_twice_first_wins",
                  "\"cmds=Open,first\",\"cmds=OPEN,second\"",
                  "",
                  "",
                  {},
                  true,
                  0,
                  {{"Open", "first"}}},
        ParseCase{
            "cmds_with_extra_elements", "\"cmds=New,a,b,c\"", "", "", {}, true, 0, {{"New", "a"}}},
        ParseCase{"empty_cmds_adds_nothing", "cmds=,\"cmds=\"", "", "", {}, true, 0, {}},
        ParseCase{"unknown_items_ignored", "nam=x,foo,=y,desc", "", "", {}, true, 0, {}},
        ParseCase{"doubled_quotes_in_description",
                  "\"desc=Der \"\"SKM\"\" Typ\"",
                  "",
                  "Der \"SKM\" Typ",
                  {},
                  true,
                  0,
                  {}},
        ParseCase{"empty_items_between_commas", "name=A,,,desc=B", "A", "B", {}, true, 0, {}}));

// Setting a name already present in another case replaces both the stored name and the argument,
// so print/1 becomes PRINT/2, unlike parsing, where the first cmds wins. PrintTo sorts after PRINT
// because it shares that prefix and is longer. IndexOfCommand also ignores case and gives -1 for
// an absent name.
TEST(SetCommand, KeepsCommandsSortedWithoutRegardToCase) {
    TFileAssociation association;
    association.SetCommand(QStringLiteral("print"), QStringLiteral("1"));
    association.SetCommand(QStringLiteral("Open"), QString());
    association.SetCommand(QStringLiteral("New"), QString());
    association.SetCommand(QStringLiteral("PRINT"), QStringLiteral("2"));
    association.SetCommand(QStringLiteral("PrintTo"), QString());
    const QList<TCommand> expected = {{"New", ""}, {"Open", ""}, {"PRINT", "2"}, {"PrintTo", ""}};
    EXPECT_EQ(association.Commands, expected);
    EXPECT_EQ(association.IndexOfCommand(QStringLiteral("open")), 1);
    EXPECT_EQ(association.IndexOfCommand(QStringLiteral("printto")), 3);
    EXPECT_EQ(association.IndexOfCommand(QStringLiteral("Edit")), -1);
}

// One template case: label, the command to format, and the exact template expected.
struct TemplateCase {
    const char* name;
    TCommand command;
    QString expected;
};

void PrintTo(const TemplateCase& c, std::ostream* out) {
    *out << c.name;
}

class DdeTemplateTest : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(DdeTemplateTest, JoinsThePieces) {
    EXPECT_EQ(TFileAssociation::DdeCommandTemplate(GetParam().command), GetParam().expected);
}

// The template is [Name "%1"], followed by the argument in quotes unless it is empty; even a
// single blank is kept and quoted. A name containing a blank is itself quoted. The %1 is left in
// place for the document path.
INSTANTIATE_TEST_SUITE_P(
    Commands, DdeTemplateTest,
    ::testing::Values(TemplateCase{"program_open", {"Open", " "}, "[Open \"%1\" \" \"]"},
                      TemplateCase{"no_argument", {"Print", ""}, "[Print \"%1\"]"},
                      TemplateCase{"argument", {"PrintTo", "-x"}, "[PrintTo \"%1\" \"-x\"]"},
                      TemplateCase{
                          "name_with_blank", {"Open Here", ""}, "[\"Open Here\" \"%1\"]"}));

// The second check shows that quotes in the path are doubled and a literal %1 inside the path is
// kept, not substituted again.
TEST(OpenDocumentLine, QuotesThePathSoItReadsBackWhole) {
    EXPECT_EQ(OpenDocumentLine(QStringLiteral("/tmp/a.skm")),
              QStringLiteral("[Open \"/tmp/a.skm\" \" \"]"));
    EXPECT_EQ(OpenDocumentLine(QStringLiteral("/tmp/my \"best\" %1.skm")),
              QStringLiteral("[Open \"/tmp/my \"\"best\"\" %1.skm\" \" \"]"));
}

// The directory is dropped and the name is cut at its first dot, so skemora.bin.exe gives skemora.
TEST(ShellServiceName, IsTheFileNameUpToItsFirstPoint) {
    EXPECT_EQ(ShellServiceName(QStringLiteral("/opt/skemora/skemora")), QStringLiteral("skemora"));
    EXPECT_EQ(ShellServiceName(QStringLiteral("/opt/x/skemora.bin.exe")),
              QStringLiteral("skemora"));
}

} // namespace
} // namespace skm
