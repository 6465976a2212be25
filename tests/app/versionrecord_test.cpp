/*
 * Checks how VersionRecord turns a dotted file version into display text, both through the static
 * NumberedVersion and through VersionText on a record, and that ReadVersionRecord fills the record
 * only when its LangId matches, otherwise leaving earlier field values in place.
 */
#include "app/versionrecord.h"

#include <gtest/gtest.h>

namespace skm {
namespace {

struct NumberedCase {
    const char* fileVersion;
    const char* withRelease;
    const char* withoutRelease;
};

void PrintTo(const NumberedCase& c, std::ostream* out) {
    *out << '"' << c.fileVersion << '"';
}

class NumberedVersionTest : public testing::TestWithParam<NumberedCase> {};

TEST_P(NumberedVersionTest, FormsTextFromFileVersion) {
    const NumberedCase& c = GetParam();
    const QString version = QString::fromLatin1(c.fileVersion);
    EXPECT_EQ(VersionRecord::NumberedVersion(version, true), QString::fromLatin1(c.withRelease));
    EXPECT_EQ(VersionRecord::NumberedVersion(version, false),
              QString::fromLatin1(c.withoutRelease));
}

INSTANTIATE_TEST_SUITE_P(
    Table, NumberedVersionTest,
    testing::Values(NumberedCase{"1.12.0.126", "1.12 (Release: 126)", "1.12"},
                    NumberedCase{"2.0.3.7", "2.0 Beta 3 (Release: 7)", "2.0 Beta 3"},
                    NumberedCase{"3.1.1.0", "3.1 Beta 1 (Release: 0)", "3.1 Beta 1"},
                    NumberedCase{"0.9.12.4000", "0.9 Beta 12 (Release: 4000)", "0.9 Beta 12"},
                    NumberedCase{"1.2", "1.2 (Release: 0)", "1.2"},
                    NumberedCase{"", "0.0 (Release: 0)", "0.0"}));

TEST(VersionRecordTest, GermanRecordGivesTheReleaseValues) {
    VersionRecord record;
    record.LangId = QStringLiteral("0407");
    EXPECT_EQ(record.VersionText(VersionForm::Product), QStringLiteral("SKM.1"));
    EXPECT_EQ(record.VersionText(VersionForm::NumberedWithRelease),
              QStringLiteral("1.12 (Release: 126)"));
    EXPECT_EQ(record.VersionText(VersionForm::Numbered), QStringLiteral("1.12"));
    EXPECT_EQ(record.FileVersion, QStringLiteral("1.12.0.126"));
    EXPECT_EQ(record.OriginalFilename, QStringLiteral("Skemora"));
    EXPECT_FALSE(record.ProductName.isEmpty());
}

TEST(VersionRecordTest, OtherLanguageKeepsPreviousValues) {
    VersionRecord record; // the reader's own default language "040C"
    record.ReadVersionRecord();
    EXPECT_TRUE(record.FileVersion.isEmpty());
    EXPECT_TRUE(record.ProductVersion.isEmpty());

    // A value set by hand survives a second read under the non-matching language, so that read
    // never clears the record.
    record.ProductVersion = QStringLiteral("earlier");
    record.ReadVersionRecord();
    EXPECT_EQ(record.ProductVersion, QStringLiteral("earlier"));
}

} // namespace
} // namespace skm
