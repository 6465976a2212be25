/*
 * Reads JSON text in place: a JsonValue is a pointer to the first byte of a value plus the end of
 * the text, and its kind comes from that first byte alone. Finding where a value stops is the core
 * step: strings skip to the closing quote, containers use the noted ends when a JsonContainerEnds
 * has them and scan brackets otherwise, and scalars run to a delimiter, with the result cached in
 * m_after. Strings are decoded only in toString or unescapedText, and numbers only in toNumber.
 * JsonObject walks an object once to record each key and value position, then writes the object's
 * end back into the value it was built from.
 */
#include "schema/jsonvalue.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace skm {
namespace {

// `at` is on the opening quote; gives the byte after the closing one.
const char* SkipString(const char* at) {
    // Relies on the text being well formed, so a closing quote is always reached.
    ++at;
    for (;;) {
        const char c = *at;
        if (c == '"')
            return at + 1;
        at += c == '\\' ? 2 : 1;
    }
}

// The bytes that matter when a container is passed over: quotes and brackets.
constexpr std::array<bool, 256> kStructural = [] {
    std::array<bool, 256> table{};
    for (const unsigned char c : {'"', '{', '}', '[', ']'})
        table[c] = true;
    return table;
}();

// `at` is on an opening bracket; gives the byte after its closing bracket.
const char* SkipContainer(const char* at) {
    int depth = 0;
    for (;;) {
        // Commas, colons, white space and scalars are all passed over here with one table lookup
        // per byte.
        while (!kStructural[static_cast<unsigned char>(*at)])
            ++at;
        const char c = *at;
        // Strings are skipped whole so that brackets inside them do not change the depth.
        if (c == '"') {
            at = SkipString(at);
            continue;
        }
        // Example: for [1,{"a":[]}] the depth goes 1, 2, 3, then 2, 1, and the last bracket brings
        // it to 0, which ends the container.
        if (c == '{' || c == '[')
            ++depth;
        else if ((c == '}' || c == ']') && --depth == 0)
            return at + 1;
        ++at;
    }
}

bool EndsScalar(char c) {
    return c == ',' || c == '}' || c == ']' || c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Assumes c is a hex digit: anything that is neither a digit nor a lower-case letter is taken as
// an upper-case letter.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

char16_t EscapedUnit(const char* at) {
    switch (at[1]) {
    case 'b':
        return u'\b';
    case 'f':
        return u'\f';
    case 'n':
        return u'\n';
    case 'r':
        return u'\r';
    case 't':
        return u'\t';
    case 'u':
        return static_cast<char16_t>((HexValue(at[2]) << 12) | (HexValue(at[3]) << 8) |
                                     (HexValue(at[4]) << 4) | HexValue(at[5]));
    default:
        return static_cast<char16_t>(at[1]);
    }
}

// Appends UTF-8 text as Qt's reader takes it inside a string with escapes: a byte order mark is
// a character like any other there, while the UTF-8 conversion would drop one at the start.
void AppendKeepingMarks(QString& text, QByteArrayView utf8) {
    // Every mark at the start of the run is added as U+FEFF, not just the first one.
    while (utf8.startsWith("\xEF\xBB\xBF")) {
        text += QChar(0xFEFF);
        utf8 = utf8.sliced(3);
    }
    text += QString::fromUtf8(utf8);
}

} // namespace

JsonValue JsonValue::root(QByteArrayView text, const JsonContainerEnds* ends) {
    const char* end = text.data() + text.size();
    // A value over the whole text, used only so that skipSpace is bounded by the text's end.
    const JsonValue whole(text.data(), end);
    const bool bom = text.startsWith("\xEF\xBB\xBF");
    return JsonValue(whole.skipSpace(text.data() + (bom ? 3 : 0)), end, ends);
}

// Well-formed text lets the first byte decide, so anything not listed (a digit or '-') is a
// number.
JsonValue::Kind JsonValue::kind() const {
    if (!m_at)
        return Kind::Undefined;
    switch (*m_at) {
    case '{':
        return Kind::Object;
    case '[':
        return Kind::Array;
    case '"':
        return Kind::String;
    case 't':
    case 'f':
        return Kind::Boolean;
    case 'n':
        return Kind::Null;
    default:
        return Kind::Number;
    }
}

QByteArrayView JsonValue::unescapedText() const {
    if (!isString())
        return {};
    const char* begin = m_at + 1;
    const char* end = after() - 1;
    // Any backslash gives a null view, so a caller can tell "needs decoding" apart from an empty
    // string, whose view is empty but not null.
    if (std::memchr(begin, '\\', static_cast<std::size_t>(end - begin)))
        return {};
    return QByteArrayView(begin, end - begin);
}

QString JsonValue::toString() const {
    if (!isString())
        return {};
    if (const QByteArrayView plain = unescapedText(); !plain.isNull())
        return QString::fromUtf8(plain);
    const char* begin = m_at + 1;
    const char* end = after() - 1;
    QString text;
    // The decoded length never exceeds the byte count: each UTF-8 byte gives at most one unit, and
    // each escape of 2 or 6 bytes gives one.
    text.reserve(end - begin);
    const char* run = begin;
    for (const char* at = begin; at != end;) {
        if (*at != '\\') {
            ++at;
            continue;
        }
        // The plain run before the escape is converted with its byte order marks kept, since a run
        // that follows an escape can start with one.
        AppendKeepingMarks(text, QByteArrayView(run, at - run));
        text += QChar(EscapedUnit(at));
        at += at[1] == 'u' ? 6 : 2;
        run = at;
    }
    AppendKeepingMarks(text, QByteArrayView(run, end - run));
    return text;
}

double JsonValue::toNumber() const {
    if (!isNumber())
        return 0;
    // Whole numbers of up to 15 digits, the common case, are exact as doubles.
    const char* end = after();
    const bool negative = *m_at == '-';
    const char* digits = m_at + (negative ? 1 : 0);
    // Fifteen digits stay below 2^53, so the integer is exact. Example: -123 gives the digits 123,
    // whole = 123, result -123.0; 1.5 or 1e3 fall through to from_chars.
    if (end - digits <= 15 &&
        std::all_of(digits, end, [](char c) { return c >= '0' && c <= '9'; })) {
        qint64 whole = 0;
        for (const char* at = digits; at != end; ++at)
            whole = whole * 10 + (*at - '0');
        return negative ? -static_cast<double>(whole) : static_cast<double>(whole);
    }
    double value = 0;
    // from_chars reads the leading '-' itself and leaves value at 0 if it parses nothing.
    std::from_chars(m_at, end, value);
    return value;
}

const char* JsonValue::after() const {
    if (m_after)
        return m_after;
    switch (*m_at) {
    case '"':
        m_after = SkipString(m_at);
        break;
    case '{':
    case '[':
        // The noted ends are asked first, and a null answer falls back to scanning.
        m_after = m_ends ? m_ends->endOf(m_at) : nullptr;
        if (!m_after)
            m_after = SkipContainer(m_at);
        break;
    default:
        m_after = m_at;
        // A scalar stops at a delimiter or at the end of the text, so a number that ends the whole
        // text is still bounded.
        while (m_after != m_end && !EndsScalar(*m_after))
            ++m_after;
    }
    return m_after;
}

const char* JsonValue::nextElement(const char* after) const {
    const char* at = skipSpace(after);
    // After the last element this lands on the closing bracket or brace, which the callers' loops
    // test for.
    return *at == ',' ? skipSpace(at + 1) : at;
}

const char* JsonValue::skipSpace(const char* at) const {
    while (at != m_end && (*at == ' ' || *at == '\n' || *at == '\r' || *at == '\t'))
        ++at;
    return at;
}

JsonObject::JsonObject(const JsonValue& object) {
    // A value that is not an object gives no members and a null after().
    if (!object.isObject())
        return;
    const char* at = object.skipSpace(object.m_at + 1);
    while (*at != '}') {
        const JsonValue key(at, object.m_end);
        Member member;
        // Keys without escapes point into the text. Decoded keys go into a forward_list, whose
        // nodes never move, so views into earlier keys stay valid as more are added.
        if (const QByteArrayView plain = key.unescapedText(); !plain.isNull()) {
            member.key = std::string_view(plain.data(), static_cast<std::size_t>(plain.size()));
        } else {
            m_decodedKeys.push_front(key.toString().toStdString());
            member.key = m_decodedKeys.front();
        }
        at = object.skipSpace(key.after());
        // Relies on the colon coming right after the key's trailing white space.
        at = object.skipSpace(at + 1); // past the ':'
        member.value = JsonValue(at, object.m_end, object.m_ends);
        at = object.nextElement(member.value.after());
        m_members.append(std::move(member));
    }
    // `at` is on the closing brace. Storing the end in the source value spares a later after() on
    // it a rescan.
    m_after = at + 1;
    object.m_after = m_after;
}

JsonValue JsonObject::value(std::string_view key) const {
    // Searched from the back so that a repeated key gives its last value.
    for (qsizetype i = m_members.size() - 1; i >= 0; --i)
        if (m_members[i].key == key)
            return m_members[i].value;
    return {};
}

} // namespace skm
