/*
 * Tests the rules that turn catalogue rows into field, index and parameter descriptions. It covers
 * ADO type codes to field types, field sizes, column naming, auto-increment, combining index rows,
 * parameter directions and parameter lookup. Small helpers build CatalogueColumn,
 * ParameterDescription and name lists, so each test states only the values it checks. Errors are
 * expected as SkmError with a German message.
 */
#include "gtestprinters.h"
#include "schema/catalogrules.h"
#include "schema/procedureobject.h"
#include "schema/skmerror.h"

#include <gtest/gtest.h>

using namespace skm;
using enum TFieldType;

namespace {

// Leaves autoIncrement empty unless given, which the auto-increment test uses for a column without
// the property.
CatalogueColumn Column(const QString& name, int adoType, std::optional<bool> autoIncrement = {}) {
    CatalogueColumn column;
    column.name = name;
    column.adoType = adoType;
    column.autoIncrement = autoIncrement;
    return column;
}

ParameterDescription Parameter(const QString& name, TFieldType dataType) {
    ParameterDescription parameter;
    parameter.Name = name;
    parameter.DataType = dataType;
    return parameter;
}

QStringList Names(const QList<FieldDescription>& fields) {
    QStringList names;
    for (const FieldDescription& field : fields)
        names.append(field.Name);
    return names;
}

} // namespace

// Each code in a group must give that group's type. The last group lists codes that give
// ftUnknown, including -5 and 999.
TEST(CatalogRules, AdoCodesMapOntoFieldTypes) {
    const std::vector<std::pair<std::vector<int>, TFieldType>> cases = {
        {{2, 16}, ftSmallint},
        {{3, 10, 19}, ftInteger},
        {{17, 18}, ftWord},
        {{20, 21}, ftLargeint},
        {{4, 5}, ftFloat},
        {{6, 14, 131, 139}, ftBCD},
        {{11}, ftBoolean},
        {{133}, ftDate},
        {{134}, ftTime},
        {{7, 64, 135, 137}, ftDateTime},
        {{200}, ftString},
        {{129}, ftFixedChar},
        {{8, 130, 202}, ftWideString},
        {{201, 203}, ftMemo},
        {{128}, ftBytes},
        {{204}, ftVarBytes},
        {{205}, ftBlob},
        {{72}, ftGuid},
        {{12, 138}, ftVariant},
        {{13}, ftInterface},
        {{9}, ftIDispatch},
        {{136}, ftDataSet},
        {{0, 1, 132, 999, -5}, ftUnknown},
    };
    // The streamed code names the failing entry in the output.
    for (const auto& [codes, type] : cases)
        for (int code : codes)
            EXPECT_EQ(FieldTypeFromAdo(code), type) << "ADO code " << code;
}

// Strings and bytes keep the given size, and BCD takes its size from the scale, with a negative
// scale turned into 4. A GUID of size 16 gives 38, and memo and integer fields give 0.
TEST(CatalogRules, SizeRuleByType) {
    EXPECT_EQ(FieldSizeRule(ftString, 50, 0), 50);
    EXPECT_EQ(FieldSizeRule(ftBytes, 16, 0), 16);
    EXPECT_EQ(FieldSizeRule(ftBCD, 0, 2), 2);
    EXPECT_EQ(FieldSizeRule(ftBCD, 0, -3), 4);
    // The scale is read as a signed byte: 200 is -56 and becomes 4.
    EXPECT_EQ(FieldSizeRule(ftBCD, 0, 200), 4);
    EXPECT_EQ(FieldSizeRule(ftGuid, 16, 0), 38);
    EXPECT_EQ(FieldSizeRule(ftMemo, 2147483647, 0), 0);
    EXPECT_EQ(FieldSizeRule(ftInteger, 4, 0), 0);
}

// Names clash without regard to case, also for Ä and ä, and a later duplicate gets _1 in its own
// spelling. Empty names become COLUMN1 and COLUMN2 in turn, and ID_1, which now clashes with the
// made-up id_1, becomes ID_1_1.
TEST(CatalogRules, DuplicateAndEmptyColumnNamesAreNumbered) {
    const auto fields =
        BuildFieldList({Column("ID", 3), Column("id", 3), Column("", 200), Column("", 200),
                        Column("ID_1", 3), Column("Äpfel", 3), Column("äpfel", 3)});
    EXPECT_EQ(Names(fields),
              (QStringList{"ID", "id_1", "COLUMN1", "COLUMN2", "ID_1_1", "Äpfel", "äpfel_1"}));
}

// Code 132 gives ftUnknown, so the column udt is dropped while a and b keep their order.
TEST(CatalogRules, UnknownTypesAreLeftOutAndTheRestKeepsItsOrder) {
    const auto fields = BuildFieldList({Column("a", 3), Column("udt", 132), Column("b", 200)});
    EXPECT_EQ(Names(fields), (QStringList{"a", "b"}));
}

// In the first list, column a carries the property as false, so b's true turns its integer into
// ftAutoInc, while c, a large integer, stays ftLargeint. In the second list, a has no property at
// all, so b's true is ignored.
TEST(CatalogRules, AutoIncrementOnlyWhenTheFirstColumnCarriesTheProperty) {
    auto fields =
        BuildFieldList({Column("a", 3, false), Column("b", 3, true), Column("c", 20, true)});
    EXPECT_EQ(fields[0].DataType, ftInteger);
    EXPECT_EQ(fields[1].DataType, ftAutoInc);
    EXPECT_EQ(fields[2].DataType, ftLargeint);

    fields = BuildFieldList({Column("a", 3), Column("b", 3, true)});
    EXPECT_EQ(fields[1].DataType, ftInteger);
}

// A row with ordinal 1 starts an index. The row with ordinal 2 joins the index of the same name,
// matched without regard to case (pk and PK), and adds its field after a semicolon. The row with
// ordinal 0 stands alone. The option bits are pinned as plain numbers.
TEST(CatalogRules, IndexRowsCombineByOrdinalPosition) {
    const std::vector<CatalogueIndexRow> rows = {
        {"pk", "A", 1, true, true, true},
        {"ix", "C", 0, false, false, false},
        {"PK", "B", 2, false, false, true},
    };
    const auto indexes = CombineIndexRows(rows);
    ASSERT_EQ(indexes.size(), 2);
    EXPECT_EQ(indexes[0].Fields, "A;B");
    EXPECT_EQ(indexes[0].Options.bits(), 0x03);
    EXPECT_EQ(indexes[1].Fields, "C");
    EXPECT_EQ(indexes[1].Options.bits(), 0x20);
}

// Row b has ordinal 2, but no index named b came before it, so the call throws and names b.
TEST(CatalogRules, ContinuationRowWithoutItsIndexFails) {
    const std::vector<CatalogueIndexRow> rows = {{"a", "X", 1}, {"b", "Y", 2}};
    try {
        CombineIndexRows(rows);
        FAIL() << "no error";
    } catch (const SkmError& error) {
        EXPECT_EQ(error.message(), "Index 'b' wurde nicht gefunden");
    }
}

// Direction 4 is accepted and gives pdReturnValue, while -1 and 5 throw. Type 131 gives ftBCD, and
// size, precision and scale are copied as given.
TEST(CatalogRules, ParameterDirectionMustBeAnEnumValue) {
    CatalogueParameter parameter;
    parameter.name = "p";
    parameter.adoType = 131;
    parameter.direction = 4;
    parameter.size = 19;
    parameter.precision = 12;
    parameter.numericScale = 2;
    const ParameterDescription described = DescribeParameter(parameter);
    EXPECT_EQ(described.DataType, ftBCD);
    EXPECT_EQ(described.Direction, TParameterDirection::pdReturnValue);
    EXPECT_EQ(described.Size, 19);
    EXPECT_EQ(described.Precision, 12);
    EXPECT_EQ(described.NumericScale, 2);
    for (int direction : {-1, 5}) {
        parameter.direction = direction;
        try {
            DescribeParameter(parameter);
            FAIL() << "no error for " << direction;
        } catch (const SkmError& error) {
            EXPECT_EQ(error.message(), "Ungültiger Enum-Wert");
        }
    }
}

// Lookup folds only A to Z. @MENGE finds the first entry, @Menge, before @menge. @ära misses @ÄRA
// because Ä and ä are not folded, while @ÄRa finds it. The prefix @Meng finds nothing.
TEST(CatalogRules, FindParameterFoldsOnlyAtoZ) {
    const QList<ParameterDescription> parameters = {
        Parameter("@Menge", ftInteger), Parameter("@ÄRA", ftString), Parameter("@menge", ftFloat)};
    EXPECT_EQ(FindParameter(parameters, "@MENGE")->DataType, ftInteger);
    EXPECT_FALSE(FindParameter(parameters, "@ära").has_value());
    EXPECT_TRUE(FindParameter(parameters, "@ÄRa").has_value());
    EXPECT_FALSE(FindParameter(parameters, "@Meng").has_value());
}
