/*
 * Escapes backslash, TAB, CR and LF as two-character sequences. The backslash itself is escaped
 * too, so a name that literally holds backslash and n comes out as \\n and cannot be mistaken for
 * an escaped LF.
 */
#include "compare/lineescape.h"

#include <algorithm>

namespace skm {

QString EscapeLineBreaks(const QString& text) {
    // Most names hold nothing to escape: they are shared, not copied.
    const auto special = [](QChar c) {
        return c == u'\\' || c == u'\t' || c == u'\r' || c == u'\n';
    };
    if (std::none_of(text.begin(), text.end(), special))
        return text;
    QString escaped;
    // The reserve is a lower bound, since each escaped character adds one more: a, TAB, b (three
    // characters) becomes a\tb (four).
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            escaped += QStringLiteral("\\\\");
            break;
        case u'\t':
            escaped += QStringLiteral("\\t");
            break;
        case u'\r':
            escaped += QStringLiteral("\\r");
            break;
        case u'\n':
            escaped += QStringLiteral("\\n");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

} // namespace skm
