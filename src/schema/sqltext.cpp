/*
 * Compares SQL text without regard to layout and shows where two texts part. NormalizedSql walks
 * the text once. It holds back whitespace as a pending blank and copies each quoted run whole,
 * using QuotedEnd to find where the run ends. DifferenceExcerpts finds the first differing
 * character and cuts both texts at one shared start, moved back to the beginning of a word.
 */
#include "schema/sqltext.h"

#include <QRegularExpression>

namespace skm {
namespace {

// Characters of context shown before the first difference. The start may move back as far again to
// reach a word's beginning, so at most 40 characters in all.
constexpr qsizetype kContextBefore = 20;
constexpr qsizetype kExcerptLength = 70;
const QChar kEllipsis(0x2026);

// Quotes and '$' count as word characters, so a blank between a word and a quoted text is kept: "x
// 'a'" stays as it is instead of becoming "x'a'".
bool IsWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'\'' || c == u'"';
}

// The end of the quoted text that starts at `start`: a doubled quote stands for itself; a
// dollar quote ends at the same tag. -1 when `start` opens no quoted text.
qsizetype QuotedEnd(const QString& text, qsizetype start) {
    const QChar c = text[start];
    if (c == u'\'' || c == u'"') {
        for (qsizetype i = start + 1; i < text.size(); ++i) {
            if (text[i] != c)
                continue;
            // A doubled quote, as in 'it''s', is skipped as a pair and does not close the text.
            if (i + 1 < text.size() && text[i + 1] == c) {
                ++i;
                continue;
            }
            return i + 1;
        }
        // An unclosed quote runs to the end of the text.
        return text.size();
    }
    // A '$' right after a word character belongs to a name such as a$b and opens no dollar quote.
    if (c == u'$' && (start == 0 || !IsWordChar(text[start - 1]))) {
        // \G anchors the match at `start`; the tag may be empty ($$) or hold letters and
        // underscores.
        static const QRegularExpression tag(QStringLiteral("\\G\\$[A-Za-z_]*\\$"));
        const QRegularExpressionMatch match = tag.match(text, start);
        if (!match.hasMatch())
            return -1;
        const qsizetype close = text.indexOf(match.captured(), match.capturedEnd());
        // Example: for "$x$ body $x$" starting at 0, the tag is 3 long and the close is found at
        // 9, so the end is 12. With no closing tag the quote takes the rest of the text.
        return close < 0 ? text.size() : close + match.capturedLength();
    }
    return -1;
}

} // namespace

QString NormalizedSql(const QString& text) {
    QString result;
    result.reserve(text.size());
    bool pendingBlank = false;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c.isSpace()) {
            pendingBlank = true;
            ++i;
            continue;
        }
        // The held-back blank is written only between two word characters and never at the start.
        // Trailing blanks are dropped because nothing follows them.
        if (pendingBlank && !result.isEmpty() && IsWordChar(result.back()) && IsWordChar(c))
            result += u' ';
        pendingBlank = false;
        // Quoted text is copied whole, so the blanks inside it survive.
        const qsizetype quoteEnd = QuotedEnd(text, i);
        if (quoteEnd > i) {
            result += QStringView(text).mid(i, quoteEnd - i);
            i = quoteEnd;
            continue;
        }
        result += c;
        ++i;
    }
    return result;
}

std::pair<QString, QString> DifferenceExcerpts(const QString& text1, const QString& text2) {
    // Stops at the first differing index, or at the shorter length when one text is a prefix of
    // the other.
    qsizetype first = 0;
    while (first < text1.size() && first < text2.size() && text1[first] == text2[first])
        ++first;
    // The excerpts start at the beginning of a word, not in its middle.
    qsizetype start = std::max<qsizetype>(0, first - kContextBefore);
    // Steps back only while inside a word of text1, which is the shared prefix here, and never
    // more than 40 characters before the difference.
    while (start > 0 && first - start < 2 * kContextBefore && IsWordChar(text1[start - 1]) &&
           IsWordChar(text1[start]))
        --start;
    // A start that lands on a blank moves past it.
    if (start > 0 && text1[start].isSpace())
        ++start;
    const auto excerpt = [&](const QString& text) {
        QString shown = start > 0 ? QString(kEllipsis) : QString();
        shown += text.mid(start, kExcerptLength);
        // Example: with start 0 and a 50-character text, neither end gets an ellipsis.
        if (start + kExcerptLength < text.size())
            shown += kEllipsis;
        return shown;
    };
    return {excerpt(text1), excerpt(text2)};
}

} // namespace skm
