/*
 * Checks JSON text in one forward pass of a byte pointer and throws a private Fault at the first
 * error, which FindJsonSyntaxFault returns as its result. Nesting is tracked in a vector of
 * expected closing brackets. When a JsonContainerEnds is given, each container in the outer kDepth
 * levels gets a slot when it opens, and the slot is filled with the end offset when it closes.
 * Slots are appended in the order of the opening brackets, which keeps them sorted for the binary
 * search in endOf.
 */
#include "schema/jsonsyntax.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace skm {
namespace {

// A fault thrown inside the checker and turned into the result at its entry point.
struct Fault {
    JsonSyntaxFault fault;
};

class SyntaxChecker {
public:
    // start records the base pointer, so offsets can later be turned back into pointers, and
    // clears entries from any earlier text.
    SyntaxChecker(QByteArrayView text, JsonContainerEnds* ends)
        : m_begin(text.data()), m_at(text.data()), m_end(text.data() + text.size()), m_ends(ends) {
        if (m_ends)
            m_ends->start(m_begin);
    }

    void checkDocument() {
        if (m_end - m_at >= 3 && std::string_view(m_at, 3) == "\xEF\xBB\xBF")
            m_at += 3;
        skipSpace();
        // Empty or blank text, or a scalar at the top, is reported as invalid, not truncated.
        if (m_at == m_end || (*m_at != '{' && *m_at != '['))
            invalid();
        checkValue();
        skipSpace();
        if (m_at != m_end)
            invalid();
    }

private:
    // The offset is where m_at stands; some checks first reset m_at to the start of the bad token.
    [[noreturn]] void invalid() const { throw Fault{{false, m_at - m_begin}}; }
    [[noreturn]] void truncated() const { throw Fault{{true, m_at - m_begin}}; }

    void skipSpace() {
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
            ++m_at;
    }
    // The next byte after white space; the text must not end here.
    char peek() {
        skipSpace();
        if (m_at == m_end)
            truncated();
        return *m_at;
    }
    void expect(char c) {
        if (peek() != c)
            invalid();
        ++m_at;
    }

    // Containers are followed with a stack of the closing brackets instead of recursion, so
    // deep nesting cannot exhaust the call stack.
    void checkValue() {
        // Example "[1,{}]": the array opens and '1' is checked. The ',' breaks back to the outer
        // loop, and "{}" is opened and closed at once. The inner loop then closes ']' and returns
        // with no container open.
        for (;;) {
            const char c = peek();
            if (c == '{' || c == '[') {
                openContainer(c == '{' ? '}' : ']');
                // An empty container closes at once; an object with content must start with a key.
                if (peek() != m_open.back()) {
                    if (c == '{')
                        checkKey();
                    continue;
                }
                closeContainer();
            } else {
                checkScalar();
            }
            // A value is complete: go on in the container that holds it.
            for (;;) {
                if (m_open.empty())
                    return;
                const char next = peek();
                if (next == m_open.back()) {
                    closeContainer();
                    continue;
                }
                // A trailing comma such as "[1,]" fails later, when ']' is read as a number and
                // checkDigits refuses it.
                if (next != ',')
                    invalid();
                ++m_at;
                if (m_open.back() == '}')
                    checkKey();
                break;
            }
        }
    }

    void openContainer(char closing) {
        // The 1025th nested opening bracket is invalid at its own offset.
        if (m_open.size() == kJsonNestingLimit)
            invalid();
        m_open.push_back(closing);
        // The size is compared after the push, so the document itself is level 1. m_slots only
        // holds entries for the noted levels.
        if (m_ends && static_cast<qsizetype>(m_open.size()) <= JsonContainerEnds::kDepth)
            m_slots.push_back(m_ends->opened(m_at - m_begin));
        ++m_at;
    }
    // At the closing bracket of the innermost container.
    void closeContainer() {
        // The end noted is the byte after the bracket. The size is read before the pop, so the
        // level matches the check made at opening.
        ++m_at;
        if (m_ends && static_cast<qsizetype>(m_open.size()) <= JsonContainerEnds::kDepth) {
            m_ends->closed(m_slots.back(), m_at - m_begin);
            m_slots.pop_back();
        }
        m_open.pop_back();
    }

    void checkKey() {
        if (peek() != '"')
            invalid();
        checkString();
        expect(':');
    }

    // peek has already skipped white space, so m_at is on the value's first byte.
    void checkScalar() {
        switch (*m_at) {
        case '"':
            return checkString();
        case 't':
            return checkWord("true");
        case 'f':
            return checkWord("false");
        case 'n':
            return checkWord("null");
        default:
            return checkNumber();
        }
    }

    // Example: "tru" at the end of the text is truncated, while "trux" is invalid at 'x'.
    void checkWord(std::string_view word) {
        for (const char c : word) {
            if (m_at == m_end)
                truncated();
            if (*m_at != c)
                invalid();
            ++m_at;
        }
    }

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    // At least one digit; the text must not end inside the number.
    void checkDigits() {
        if (m_at == m_end)
            truncated();
        if (!IsDigit(*m_at))
            invalid();
        while (m_at != m_end && IsDigit(*m_at))
            ++m_at;
    }

    // After a leading '0' no more digits are read, so in "01" the '1' is later refused as a
    // missing ','.
    void checkNumber() {
        const char* start = m_at;
        if (*m_at == '-')
            ++m_at;
        if (m_at != m_end && *m_at == '0')
            ++m_at;
        else
            checkDigits();
        if (m_at != m_end && *m_at == '.') {
            ++m_at;
            checkDigits();
        }
        bool exponent = false;
        if (m_at != m_end && (*m_at == 'e' || *m_at == 'E')) {
            exponent = true;
            ++m_at;
            if (m_at != m_end && (*m_at == '+' || *m_at == '-'))
                ++m_at;
            checkDigits();
        }
        // The top level is always a container, so a number that reaches the end of the text leaves
        // the document unfinished.
        if (m_at == m_end)
            truncated();
        // A number too large for a double is refused, as Qt's reader does; without an exponent
        // only a number of more than 300 digits can be.
        if (!exponent && m_at - start <= 300)
            return;
        double value = 0;
        // Example: "1e999" is out of range for a double, so the fault offset is moved back to the
        // number's start.
        const std::from_chars_result read = std::from_chars(start, m_at, value);
        if (read.ec != std::errc()) {
            m_at = start;
            invalid();
        }
    }

    void checkString() {
        ++m_at; // the opening quote
        for (;;) {
            if (m_at == m_end)
                truncated();
            const auto byte = static_cast<unsigned char>(*m_at);
            if (byte == '"') {
                ++m_at;
                return;
            }
            if (byte == '\\')
                checkEscape();
            else if (byte < 0x80)
                ++m_at;
            else
                checkUtf8Sequence();
        }
    }

    static bool IsHexDigit(char c) {
        return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }

    void checkEscape() {
        ++m_at;
        if (m_at == m_end)
            truncated();
        const char escaped = *m_at++;
        if (escaped == 'u') {
            for (int i = 0; i < 4; ++i, ++m_at) {
                if (m_at == m_end)
                    truncated();
                if (!IsHexDigit(*m_at))
                    invalid();
            }
        } else if (escaped < 0x20 || escaped > 0x7e) {
            --m_at;
            invalid();
        }
    }

    // One UTF-8 sequence of two to four bytes: no overlong form, no surrogate, nothing above
    // U+10FFFF.
    void checkUtf8Sequence() {
        const auto lead = static_cast<unsigned char>(*m_at);
        int length = 0;
        char32_t low = 0;
        // Lead bytes C0 and C1 could only start overlong forms, and leads above F4 only code
        // points above U+10FFFF.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            low = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = 0x10000;
        } else {
            invalid();
        }
        // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for two, three or four bytes.
        // Example: E2 82 AC gives 0x2, then 0x82, then 0x20AC, which is at least 0x800 and so
        // accepted.
        char32_t code = lead & (0x7F >> length);
        const char* start = m_at;
        ++m_at;
        for (int i = 1; i < length; ++i, ++m_at) {
            if (m_at == m_end)
                truncated();
            const auto next = static_cast<unsigned char>(*m_at);
            if ((next & 0xC0) != 0x80) {
                m_at = start;
                invalid();
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Example: E0 80 80 decodes to 0, below 0x800 (overlong); ED A0 80 gives 0xD800
        // (surrogate); F4 90 80 80 gives 0x110000 (too high).
        if (code < low || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            m_at = start;
            invalid();
        }
    }

    const char* m_begin;
    const char* m_at;
    const char* m_end;
    JsonContainerEnds* m_ends;
    std::vector<char> m_open;         // the closing brackets of the open containers
    std::vector<std::size_t> m_slots; // their slots in m_ends, for the outer levels
};

} // namespace

// lower_bound works because entries were appended in text order. The result is null for containers
// deeper than kDepth, for pointers that start no noted container, and for a container left open
// when checking stopped at a fault.
const char* JsonContainerEnds::endOf(const char* open) const {
    const qsizetype offset = open - m_text;
    const auto found = std::lower_bound(
        m_ends.begin(), m_ends.end(), offset,
        [](const std::pair<qsizetype, qsizetype>& end, qsizetype at) { return end.first < at; });
    if (found == m_ends.end() || found->first != offset || found->second < 0)
        return nullptr;
    return m_text + found->second;
}

// A faulty text still leaves in `ends` the containers noted before the fault, with open ones
// unfilled.
std::optional<JsonSyntaxFault> FindJsonSyntaxFault(QByteArrayView text, JsonContainerEnds* ends) {
    try {
        SyntaxChecker(text, ends).checkDocument();
        return std::nullopt;
    } catch (const Fault& fault) {
        return fault.fault;
    }
}

} // namespace skm
