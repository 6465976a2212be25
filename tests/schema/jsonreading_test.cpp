/*
 * Compares the project's JSON syntax checker and value reader with Qt's JSON parser. A table of
 * named texts, each marked valid, invalid or truncated and sometimes with the byte offset of the
 * fault, drives a parameterized test that checks both Qt's verdict and the checker's. The valid
 * cases then go through a recursive comparison of every value JsonValue reads against
 * QJsonDocument, once by scanning alone and once with the container ends the checker noted.
 * Further tests fix which nesting levels get their ends noted, which of two equal keys counts, and
 * how array elements that are not objects are reported.
 */
#include "schema/jsonsyntax.h"
#include "schema/jsonvalue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace skm;

namespace {

// Every case is also given to Qt's JSON reader, which must agree on whether the text is well
// formed and, where it is, on every value read from it.
struct SyntaxCase {
    // The name doubles as the test name, so it holds letters, digits and underscores only.
    const char* name;
    QByteArray text;
    enum Verdict { Valid, Invalid, Truncated } verdict;
    // An offset of -1 leaves the reported position unchecked.
    qsizetype offset = -1; // where the fault is seen, when it matters
};

void PrintTo(const SyntaxCase& syntaxCase, std::ostream* out) {
    *out << syntaxCase.name;
}

// Nested(3) is "[[[]]]": n brackets open, then n close.
QByteArray Nested(int levels) {
    return QByteArray(levels, '[') + QByteArray(levels, ']');
}

// Offsets count bytes from the start: in "{} x" the x sits at 3, and for too_deep the first
// bracket past the limit sits at index kJsonNestingLimit, e.g. with a limit of 3 the fourth "[" is
// at 3; number_too_large reports where the number starts.
const SyntaxCase kSyntaxCases[] = {
    {"empty_object", "{}", SyntaxCase::Valid},
    {"empty_array_in_space", " \r\n\t[ ]\n", SyntaxCase::Valid},
    {"byte_order_mark", "\xEF\xBB\xBF{\"a\": 1}", SyntaxCase::Valid},
    {"nested", R"({"a": [1, -2.5, 3e2, 0, -0, 1E-3, true, false, null, {"b": {}}, []], "c": "d"})",
     SyntaxCase::Valid},
    {"deep_mixed", R"({"a": [{"b": [{"c": [1, {"d": [2, "]"]}]}, []]}, "}"], "e": {"f": {}}})",
     SyntaxCase::Valid},
    {"escapes", R"(["\"\\\/\b\f\n\r\t", "\u00e4\u20AC", "\ud83d\ude00", "\ud800"])",
     SyntaxCase::Valid},
    {"lenient_escape", R"(["\q"])", SyntaxCase::Valid},
    {"utf8", "[\"\xC3\xA4 \xE2\x82\xAC \xF0\x9F\x98\x80\"]", SyntaxCase::Valid},
    {"byte_order_mark_inside",
     "{\"\xEF\xBB\xBF"
     "a\": \"\xEF\xBB\xBF"
     "b\", \"c\": [\"\xEF\xBB\xBF\"], \"\\ufeffd\": 1, \"e\": \"\\n\xEF\xBB\xBF\xEF\xBB\xBF"
     "f\"}",
     SyntaxCase::Valid},
    {"raw_control_character", "[\"a\tb\x01\"]", SyntaxCase::Valid},
    {"duplicate_keys", R"({"a": 1, "a": 2})", SyntaxCase::Valid},
    {"deepest_nesting", Nested(kJsonNestingLimit), SyntaxCase::Valid},
    {"too_deep", Nested(kJsonNestingLimit + 1), SyntaxCase::Invalid, kJsonNestingLimit},
    {"root_string", "\"text\"", SyntaxCase::Invalid, 0},
    {"root_number", "12", SyntaxCase::Invalid, 0},
    {"only_byte_order_mark", "\xEF\xBB\xBF", SyntaxCase::Invalid},
    {"words", "das ist kein JSON", SyntaxCase::Invalid, 0},
    {"garbage_after", "{} x", SyntaxCase::Invalid, 3},
    {"second_document", "{}{}", SyntaxCase::Invalid, 2},
    {"missing_comma", R"([1 2])", SyntaxCase::Invalid, 3},
    {"trailing_comma_array", "[1,]", SyntaxCase::Invalid, 3},
    {"trailing_comma_object", R"({"a": 1,})", SyntaxCase::Invalid, 8},
    {"missing_colon", R"({"a" 1})", SyntaxCase::Invalid, 5},
    {"key_not_string", "{a: 1}", SyntaxCase::Invalid, 1},
    {"missing_value", R"({"a": })", SyntaxCase::Invalid, 6},
    {"bad_word", "[tru]", SyntaxCase::Invalid, 4},
    {"leading_zero", "[01]", SyntaxCase::Invalid, 2},
    {"lone_minus", "[-]", SyntaxCase::Invalid, 2},
    {"number_too_large", "[1e400]", SyntaxCase::Invalid, 1},
    {"bad_unicode_escape", R"(["\u00g0"])", SyntaxCase::Invalid, 6},
    {"overlong_utf8", "[\"\xC0\x80\"]", SyntaxCase::Invalid, 2},
    {"utf8_surrogate", "[\"\xED\xA0\x80\"]", SyntaxCase::Invalid, 2},
    {"utf8_above_range", "[\"\xF4\x90\x80\x80\"]", SyntaxCase::Invalid, 2},
    {"lone_continuation", "[\"\x80\"]", SyntaxCase::Invalid, 2},
    {"cut_in_object", R"({"a": [1, 2)", SyntaxCase::Truncated},
    {"cut_in_string", R"({"a": "tex)", SyntaxCase::Truncated},
    {"cut_after_key", R"({"a")", SyntaxCase::Truncated},
    {"cut_in_number", "[12", SyntaxCase::Truncated},
    {"cut_in_word", "[fal", SyntaxCase::Truncated},
    {"cut_in_escape", R"(["\u00)", SyntaxCase::Truncated},
    {"cut_in_utf8", "[\"\xE2\x82", SyntaxCase::Truncated},
};

class JsonSyntax : public ::testing::TestWithParam<SyntaxCase> {};

// Qt's verdict is checked first, so a table entry that disagrees with Qt fails even where the
// checker agrees with the table.
TEST_P(JsonSyntax, AgreesWithQtOnWhatIsWellFormed) {
    const SyntaxCase& c = GetParam();
    const std::optional<JsonSyntaxFault> fault = FindJsonSyntaxFault(c.text);
    QJsonParseError qtError{};
    QJsonDocument::fromJson(c.text, &qtError);
    EXPECT_EQ(qtError.error == QJsonParseError::NoError, c.verdict == SyntaxCase::Valid)
        << qPrintable(qtError.errorString());
    // ASSERT stops here on a mismatch, so `fault` is only dereferenced below when it holds a
    // value.
    ASSERT_EQ(fault.has_value(), c.verdict != SyntaxCase::Valid);
    if (!fault)
        return;
    EXPECT_EQ(fault->truncated, c.verdict == SyntaxCase::Truncated);
    if (c.offset >= 0) {
        EXPECT_EQ(fault->offset, c.offset);
    }
}

// The lambda gives each instance the case's name, which shows in test output instead of an index.
INSTANTIATE_TEST_SUITE_P(Cases, JsonSyntax, ::testing::ValuesIn(kSyntaxCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Reads `ours` fully and compares it with Qt's reading of the same text.
void ExpectSameValue(const JsonValue& ours, const QJsonValue& qt, const std::string& where) {
    // Recurses with a path such as "nested.a[9].b", so a failure deep in the tree names where it
    // happened.
    SCOPED_TRACE(where);
    switch (qt.type()) {
    case QJsonValue::Object: {
        ASSERT_TRUE(ours.isObject());
        const JsonObject object(ours);
        const QJsonObject qtObject = qt.toObject();
        // Looked up by key as a reader does (Qt shows a key that opens with a byte order mark
        // without it, but does not find it by that name).
        for (const QString& key : qtObject.keys())
            ExpectSameValue(object.value(key.toStdString()), qtObject.value(key),
                            where + "." + key.toStdString());
        // A key missing from the object must read as undefined, not as null or a default.
        EXPECT_TRUE(object.value("no such key").isUndefined());
        break;
    }
    case QJsonValue::Array: {
        ASSERT_TRUE(ours.isArray());
        const QJsonArray qtArray = qt.toArray();
        qsizetype count = 0;
        // The index check keeps qtArray.at in range; the count compared afterwards catches a
        // reader that stops early.
        ours.forEachElement([&](qsizetype i, const JsonValue& element) {
            ASSERT_LT(i, qtArray.size());
            ExpectSameValue(element, qtArray.at(i), where + "[" + std::to_string(i) + "]");
            ++count;
        });
        EXPECT_EQ(count, qtArray.size());
        break;
    }
    case QJsonValue::String:
        ASSERT_TRUE(ours.isString());
        EXPECT_EQ(ours.toString(), qt.toString());
        break;
    case QJsonValue::Double:
        ASSERT_TRUE(ours.isNumber());
        EXPECT_EQ(ours.toNumber(), qt.toDouble());
        break;
    // Only the kind is compared for booleans, not whether the value is true or false.
    case QJsonValue::Bool:
        EXPECT_EQ(ours.kind(), JsonValue::Kind::Boolean);
        break;
    case QJsonValue::Null:
        EXPECT_EQ(ours.kind(), JsonValue::Kind::Null);
        break;
    case QJsonValue::Undefined:
        EXPECT_TRUE(ours.isUndefined());
        break;
    }
}

// Read by scanning alone, and with the container ends the checker noted.
TEST(JsonValueReading, ReadsEveryWellFormedCaseAsQtDoes) {
    // Invalid and truncated texts are skipped, as Qt yields no document for them to compare with.
    for (const SyntaxCase& c : kSyntaxCases) {
        if (c.verdict != SyntaxCase::Valid)
            continue;
        const QJsonDocument qt = QJsonDocument::fromJson(c.text);
        // The root is an object or an array only, as root_string and root_number are invalid.
        const QJsonValue expected =
            qt.isObject() ? QJsonValue(qt.object()) : QJsonValue(qt.array());
        ExpectSameValue(JsonValue::root(c.text), expected, c.name);
        JsonContainerEnds ends;
        // The checker fills `ends`, and the second read uses them to find where containers close.
        ASSERT_FALSE(FindJsonSyntaxFault(c.text, &ends));
        ExpectSameValue(JsonValue::root(c.text, &ends), expected,
                        std::string(c.name) + " with ends");
    }
}

// An end points one past the closing bracket: the array opened at 7 closes at 20, so its end is
// 21, and the document's end is text.size() as "}" is the last byte.
TEST(JsonValueReading, TheCheckerNotesTheEndsOfTheOuterLevels) {
    const QByteArray text = R"( {"a": [[[{"b": 1}]]], "c": []})";
    JsonContainerEnds ends;
    ASSERT_FALSE(FindJsonSyntaxFault(text, &ends));
    const char* at = text.constData();
    EXPECT_EQ(ends.endOf(at + 1), at + text.size()); // level 1, the document
    EXPECT_EQ(ends.endOf(at + 7), at + 21);          // level 2
    EXPECT_EQ(ends.endOf(at + 9), at + 19);          // level 4
    // The object at 10 is on the fifth level, whose end is not recorded, so endOf answers nullptr.
    EXPECT_EQ(ends.endOf(at + 10), nullptr);         // level 5 is not noted
    EXPECT_EQ(ends.endOf(at + 3), nullptr);          // no container opens there
    // The array after "c" opens at 28 and closes at 29, giving an end of 30.
    EXPECT_EQ(ends.endOf(at + 28), at + 30);
}

TEST(JsonValueReading, TheLastOfTwoEqualKeysCounts) {
    const QByteArray text = R"({"a": 1, "b": [], "a": "zwei", "\u0062": 3})";
    ASSERT_FALSE(FindJsonSyntaxFault(text));
    const JsonObject object(JsonValue::root(text));
    EXPECT_EQ(object.value("a").toString(), QStringLiteral("zwei"));
    // A key written with an escape is the same key.
    EXPECT_EQ(object.value("b").toNumber(), 3);
}

// Indices passed to both callbacks are positions in the whole array, not counts of objects, so the
// object at i holds a = i + 1.
TEST(JsonValueReading, AnElementThatIsNoObjectIsReportedInItsPlace) {
    const QByteArray text = R"([{"a": 1}, "x", {"a": 3}, 4])";
    ASSERT_FALSE(FindJsonSyntaxFault(text));
    QList<qsizetype> objects;
    QList<qsizetype> others;
    JsonValue::root(text).forEachObject(
        [&](qsizetype i, const JsonObject& object) {
            objects.append(i);
            EXPECT_EQ(object.value("a").toNumber(), static_cast<double>(i + 1));
        },
        [&](qsizetype i) { others.append(i); });
    EXPECT_EQ(objects, (QList<qsizetype>{0, 2}));
    EXPECT_EQ(others, (QList<qsizetype>{1, 3}));
}

} // namespace
