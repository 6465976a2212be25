/*
 * Checks that a PackedColumns built from a vector of CatalogueColumn reports its count and unpacks
 * to columns equal in every property to the ones it was given, edge cases included. It also checks
 * that no columns unpack to an empty vector.
 */
#include "schema/packedcolumns.h"

#include <gtest/gtest.h>

using namespace skm;

namespace {

// Fills every property of one CatalogueColumn in a single call, so each test column reads as one
// line.
CatalogueColumn Column(QString name, int adoType, qint64 definedSize, int precision, int scale,
                       std::optional<bool> autoIncrement, QString typeName) {
    CatalogueColumn column;
    column.name = std::move(name);
    column.adoType = adoType;
    column.definedSize = definedSize;
    column.precision = precision;
    column.numericScale = scale;
    column.autoIncrement = autoIncrement;
    column.typeName = std::move(typeName);
    return column;
}

// The size is asserted first so that indexing actual stays in range. Null-ness is checked apart
// from equality because QString counts a null and an empty string as equal.
void ExpectSameColumns(const std::vector<CatalogueColumn>& actual,
                       const std::vector<CatalogueColumn>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name.toStdString());
        EXPECT_EQ(actual[i].name, expected[i].name);
        EXPECT_EQ(actual[i].name.isNull(), expected[i].name.isNull());
        EXPECT_EQ(actual[i].adoType, expected[i].adoType);
        EXPECT_EQ(actual[i].definedSize, expected[i].definedSize);
        EXPECT_EQ(actual[i].precision, expected[i].precision);
        EXPECT_EQ(actual[i].numericScale, expected[i].numericScale);
        EXPECT_EQ(actual[i].autoIncrement, expected[i].autoIncrement);
        EXPECT_EQ(actual[i].typeName, expected[i].typeName);
        EXPECT_EQ(actual[i].typeName.isNull(), expected[i].typeName.isNull());
    }
}

} // namespace

// Every property comes back as it went in: names of any length and script, an empty and a null
// name, type names null, empty, repeated and distinct, the auto-increment property unknown,
// false and true, sizes beyond 32 bits and negative scales.
TEST(PackedColumns, UnpackGivesTheColumnsItWasMadeFrom) {
    // 5000000000 is above 2^32 (4294967296), so a size kept in 32 bits would not come back whole;
    // -2 checks a negative scale.
    const std::vector<CatalogueColumn> columns = {
        Column(QStringLiteral("id"), 3, 0, 0, 0, true, QString()),
        Column(QStringLiteral("Straße 🙂"), 202, 5000000000LL, 0, 0, false, QString()),
        Column(QString(), 12, 0, 0, 0, std::nullopt, QStringLiteral("")),
        Column(QStringLiteral(""), 12, 0, 0, 0, std::nullopt, QStringLiteral("INTERVAL")),
        Column(QStringLiteral("betrag"), 131, 0, 12, -2, false, QString()),
        Column(QStringLiteral("dauer"), 12, 0, 0, 0, false, QStringLiteral("INTERVAL")),
        Column(QStringLiteral("netz"), 12, 0, 0, 0, false, QStringLiteral("inet")),
    };
    const PackedColumns packed(columns);
    EXPECT_EQ(packed.size(), columns.size());
    ExpectSameColumns(packed.unpack(), columns);
    // A second unpack must give the same columns, so unpacking leaves the packed data as it was.
    ExpectSameColumns(packed.unpack(), columns);
}

TEST(PackedColumns, NoColumnsUnpackToNone) {
    // Covers both a default-built object and one built from an empty vector.
    EXPECT_TRUE(PackedColumns().unpack().empty());
    EXPECT_TRUE(PackedColumns(std::vector<CatalogueColumn>{}).unpack().empty());
}
