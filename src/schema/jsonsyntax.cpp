#include "schema/jsonsyntax.h"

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
    explicit SyntaxChecker(QByteArrayView text)
        : m_begin(text.data()), m_at(text.data()), m_end(text.data() + text.size()) {}

    void checkDocument() {
        if (m_end - m_at >= 3 && std::string_view(m_at, 3) == "\xEF\xBB\xBF")
            m_at += 3;
        skipSpace();
        if (m_at == m_end || (*m_at != '{' && *m_at != '['))
            invalid();
        checkValue();
        skipSpace();
        if (m_at != m_end)
            invalid();
    }

private:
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
        std::vector<char> open;
        for (;;) {
            const char c = peek();
            if (c == '{' || c == '[') {
                if (open.size() == kJsonNestingLimit)
                    invalid();
                ++m_at;
                open.push_back(c == '{' ? '}' : ']');
                if (peek() == open.back()) {
                    ++m_at;
                    open.pop_back();
                } else {
                    if (c == '{')
                        checkKey();
                    continue;
                }
            } else {
                checkScalar();
            }
            // A value is complete: go on in the container that holds it.
            for (;;) {
                if (open.empty())
                    return;
                const char next = peek();
                if (next == open.back()) {
                    ++m_at;
                    open.pop_back();
                    continue;
                }
                if (next != ',')
                    invalid();
                ++m_at;
                if (open.back() == '}')
                    checkKey();
                break;
            }
        }
    }

    void checkKey() {
        if (peek() != '"')
            invalid();
        checkString();
        expect(':');
    }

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
        if (m_at != m_end && (*m_at == 'e' || *m_at == 'E')) {
            ++m_at;
            if (m_at != m_end && (*m_at == '+' || *m_at == '-'))
                ++m_at;
            checkDigits();
        }
        if (m_at == m_end)
            truncated();
        // A number too large for a double is refused, as Qt's reader does.
        double value = 0;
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
        if (code < low || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            m_at = start;
            invalid();
        }
    }

    const char* m_begin;
    const char* m_at;
    const char* m_end;
};

} // namespace

std::optional<JsonSyntaxFault> FindJsonSyntaxFault(QByteArrayView text) {
    try {
        SyntaxChecker(text).checkDocument();
        return std::nullopt;
    } catch (const Fault& fault) {
        return fault.fault;
    }
}

} // namespace skm
