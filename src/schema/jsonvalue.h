#pragma once

#include "schema/jsonsyntax.h"

#include <QByteArrayView>
#include <QString>
#include <QVarLengthArray>
#include <forward_list>
#include <string>
#include <string_view>

namespace skm {

// Read access to JSON text that FindJsonSyntaxFault has found well formed, without building a
// document: a value is a position in the text, decoded only when asked for. The text must
// outlive every value taken from it.
class JsonValue {
public:
    enum class Kind { Undefined, Null, Boolean, Number, String, Array, Object };

    JsonValue() = default; // undefined: what a missing member gives
    // `ends`, when given, holds the container ends the checker noted in the same text.
    JsonValue(const char* at, const char* end, const JsonContainerEnds* ends = nullptr)
        : m_at(at), m_end(end), m_ends(ends) {}
    // The document of checked text: its object or array, past a byte order mark and white space.
    static JsonValue root(QByteArrayView text, const JsonContainerEnds* ends = nullptr);

    Kind kind() const;
    bool isUndefined() const { return m_at == nullptr; }
    bool isString() const { return kind() == Kind::String; }
    bool isNumber() const { return kind() == Kind::Number; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isObject() const { return kind() == Kind::Object; }

    // The decoded text of a string (a \u escape gives one UTF-16 unit); empty for any other kind.
    QString toString() const;
    // The bytes between the quotes of a string written without escapes (its UTF-8 text); a null
    // view for any other string or kind.
    QByteArrayView unescapedText() const;
    // The number; 0 for any other kind.
    double toNumber() const;

    // Calls `visit(i, element)` for each element of an array, in order.
    template <typename Visit> void forEachElement(Visit visit) const;
    // Calls `visit(i, object)` for each element of an array that is an object (a JsonObject)
    // and `notObject(i)` for any other element, in order.
    template <typename Visit, typename NotObject>
    void forEachObject(Visit visit, NotObject notObject) const;

    // The first byte after this value.
    const char* after() const;

private:
    friend class JsonObject;
    // The first byte that is not white space at or after `at`.
    const char* skipSpace(const char* at) const;
    // The first element of an array, or its closing bracket; the next element, or the closing
    // bracket, after an element that ends before `after`.
    const char* firstElement() const { return skipSpace(m_at + 1); }
    const char* nextElement(const char* after) const;

    const char* m_at = nullptr;
    const char* m_end = nullptr;
    const JsonContainerEnds* m_ends = nullptr;
    // The first byte after the value once it is known, so that it is not looked for again.
    mutable const char* m_after = nullptr;
};

// The members of an object value, found in one pass over it. A key that occurs more than once
// has the value of its last occurrence, as in Qt's reader.
class JsonObject {
public:
    explicit JsonObject(const JsonValue& object);
    // Keys may point into the object itself.
    JsonObject(const JsonObject&) = delete;
    JsonObject& operator=(const JsonObject&) = delete;
    // Undefined when the object has no such member.
    JsonValue value(std::string_view key) const;
    bool contains(std::string_view key) const { return !value(key).isUndefined(); }
    // The first byte after the object.
    const char* after() const { return m_after; }

private:
    struct Member {
        std::string_view key; // in the text, or in m_decodedKeys when written with escapes
        JsonValue value;
    };
    QVarLengthArray<Member, 8> m_members;
    std::forward_list<std::string> m_decodedKeys; // UTF-8
    const char* m_after = nullptr;
};

template <typename Visit> void JsonValue::forEachElement(Visit visit) const {
    if (!isArray())
        return;
    qsizetype i = 0;
    for (const char* at = firstElement(); *at != ']'; ++i) {
        const JsonValue element(at, m_end, m_ends);
        visit(i, element);
        at = nextElement(element.after());
    }
}

template <typename Visit, typename NotObject>
void JsonValue::forEachObject(Visit visit, NotObject notObject) const {
    if (!isArray())
        return;
    qsizetype i = 0;
    for (const char* at = firstElement(); *at != ']'; ++i) {
        const JsonValue element(at, m_end, m_ends);
        if (!element.isObject()) {
            notObject(i);
            at = nextElement(element.after());
            continue;
        }
        const JsonObject object(element);
        visit(i, object);
        at = nextElement(object.after());
    }
}

} // namespace skm
