/*
 * Checks IsExcluded, which excludes a name that starts with any listed prefix and ignores case for
 * A to Z only: "tmp" matches "TMP_A" but not "XTMP", "ä" misses "Äpfel", and an empty list
 * excludes nothing.
 */
#include "compare/compareoptions.h"

#include <gtest/gtest.h>

using namespace skm;

TEST(ExclusionPrefixes, MatchesByAsciiUpperCasePrefix) {
    const QStringList tmp{QStringLiteral("tmp")};
    struct Case {
        const char* name;
        bool excluded;
    };
    for (const Case& c : {Case{"TMP_A", true}, Case{"tmpB", true}, Case{"Tmp", true},
                          Case{"TM", false}, Case{"XTMP", false}}) {
        EXPECT_EQ(IsExcluded(tmp, QString::fromUtf8(c.name)), c.excluded) << c.name;
    }
    EXPECT_FALSE(IsExcluded({QStringLiteral("ä")}, QStringLiteral("Äpfel")));
    EXPECT_TRUE(IsExcluded({QStringLiteral("x"), QStringLiteral("ä")}, QStringLiteral("äpfel")));
    EXPECT_FALSE(IsExcluded({}, QStringLiteral("any")));
}
