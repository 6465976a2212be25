/*
 * Checks the German description texts returned for field types, index options and parameter
 * directions, including the last table entry and values past it.
 */
#include "schema/descriptiontexts.h"

#include <gtest/gtest.h>

using namespace skm;

// ftGuid is 35, the last type with a text; 36 and 255 give an empty string, so a plain int is
// taken and checked for range.
TEST(FieldTypeText, TableEndsAndOutOfRange) {
    EXPECT_EQ(FieldTypeText(TFieldType::ftUnknown),
              QStringLiteral("Unbekannt oder nicht festgelegt"));
    EXPECT_EQ(FieldTypeText(TFieldType::ftString), QStringLiteral("Zeichen- oder String-Feld"));
    EXPECT_EQ(FieldTypeText(TFieldType::ftAutoInc), QStringLiteral("32-Bit-Integer-Zählerfeld"));
    EXPECT_EQ(FieldTypeText(TFieldType::ftLargeint), QStringLiteral("Large Integer-Feld"));
    EXPECT_EQ(FieldTypeText(TFieldType::ftGuid),
              QStringLiteral("GUID-Werte (Globally Unique Identifier)"));
    EXPECT_EQ(static_cast<int>(TFieldType::ftGuid), 35);
    EXPECT_EQ(FieldTypeText(36), QString());
    EXPECT_EQ(FieldTypeText(255), QString());
}

TEST(IndexOptionTexts, OutputOrderAndAppending) {
    QStringList list{QStringLiteral("vorher")};
    // 0x3F | 0xC0 is 0xFF, every one of the eight low bits, yet only six texts follow "vorher", so
    // two bits add no text and the list is appended to, not cleared.
    IndexOptionTexts(TIndexOptions(0x3F | 0xC0), list);
    const QStringList expected{
        QStringLiteral("vorher"),
        QStringLiteral("Primärindex"),
        QStringLiteral("eindeutige Werte"),
        QStringLiteral("abstigende Sotierung"),
        QStringLiteral("dBASE-Schlüsselausdruck"),
        QStringLiteral("Groß-/Kleinschreibung berücksichtigt"),
        QStringLiteral("keine automatische Aktualisierung"),
    };
    EXPECT_EQ(list, expected);

    QStringList empty;
    IndexOptionTexts(TIndexOptions(), empty);
    EXPECT_TRUE(empty.isEmpty());

    // ixCaseInsensitive is inserted first but comes out last: the output follows a fixed order,
    // not insertion order.
    QStringList some;
    TIndexOptions options;
    options.insert(TIndexOption::ixCaseInsensitive);
    options.insert(TIndexOption::ixPrimary);
    options.insert(TIndexOption::ixUnique);
    IndexOptionTexts(options, some);
    EXPECT_EQ(some, (QStringList{QStringLiteral("Primärindex"), QStringLiteral("eindeutige Werte"),
                                 QStringLiteral("Groß-/Kleinschreibung berücksichtigt")}));
}

// Index 5 falls back to "Unbekannt", unlike FieldTypeText, which gives an empty string past its
// table.
TEST(ParamDirectionText, AllMembersAndOutOfRange) {
    const QStringList texts{QStringLiteral("Unbekannt"), QStringLiteral("Eingabe"),
                            QStringLiteral("Ausgabe"), QStringLiteral("Ein- / Ausgabe"),
                            QStringLiteral("Ergebnis")};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ParamDirectionText(i), texts[i]);
    EXPECT_EQ(ParamDirectionText(5), QStringLiteral("Unbekannt"));
}
