#include "schema/namematch.h"

#include <gtest/gtest.h>

using namespace skm;

TEST(NameMatch, UpperAsciiChangesOnlyAtoZ) {
    EXPECT_EQ(UpperAscii(QStringLiteral("provider=äbc")), QStringLiteral("PROVIDER=äBC"));
}

TEST(NameMatch, AsciiRuleLeavesUmlautsCaseSensitive) {
    EXPECT_TRUE(SameNameAscii(QStringLiteral("Id"), QStringLiteral("ID")));
    EXPECT_FALSE(SameNameAscii(QStringLiteral("Äb"), QStringLiteral("äb")));
    EXPECT_FALSE(SameNameAscii(QStringLiteral("Id"), QStringLiteral("Idx")));
}

TEST(NameMatch, LocaleRuleIgnoresCaseOfAllLetters) {
    EXPECT_TRUE(SameNameLocale(QStringLiteral("Orders"), QStringLiteral("ORDERS")));
    EXPECT_TRUE(SameNameLocale(QStringLiteral("Äpfel"), QStringLiteral("äpfel")));
    EXPECT_FALSE(SameNameLocale(QStringLiteral("Apfel"), QStringLiteral("Äpfel")));
    EXPECT_FALSE(SameNameLocale(QStringLiteral("A"), QStringLiteral("B")));
}
