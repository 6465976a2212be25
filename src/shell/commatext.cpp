/*
 * Splits and quotes items of the comma-text rule by moving one position index through the text:
 * SplitCommaText alternates between skipping blanks and handing the index to the quoted or plain
 * reader, each of which leaves it just past its item.
 */
#include "shell/commatext.h"

namespace skm {

namespace {

constexpr QChar Quote = QLatin1Char('"');
constexpr QChar Comma = QLatin1Char(',');

bool IsBlank(QChar c) {
    return c.unicode() >= 1 && c.unicode() <= 32;
}

// Reads a quoted item starting at the opening mark; pos ends after the closing mark.
QString ReadQuotedItem(const QString& text, qsizetype& pos) {
    QString item;
    ++pos;
    while (pos < text.size()) {
        const QChar c = text.at(pos);
        if (c == Quote) {
            // A doubled mark gives one literal mark: "a""b" reads as a"b.
            if (pos + 1 < text.size() && text.at(pos + 1) == Quote) {
                item.append(Quote);
                pos += 2;
                continue;
            }
            ++pos;
            return item;
        }
        item.append(c);
        ++pos;
    }
    return item;
}

QString ReadPlainItem(const QString& text, qsizetype& pos) {
    const qsizetype start = pos;
    while (pos < text.size() && text.at(pos).unicode() > 32 && text.at(pos) != Comma) {
        ++pos;
    }
    return text.mid(start, pos - start);
}

void SkipBlanks(const QString& text, qsizetype& pos) {
    while (pos < text.size() && IsBlank(text.at(pos))) {
        ++pos;
    }
}

} // namespace

QStringList SplitCommaText(const QString& input) {
    const qsizetype nul = input.indexOf(QChar(0));
    const QString text = nul < 0 ? input : input.left(nul);
    QStringList items;
    qsizetype pos = 0;
    SkipBlanks(text, pos);
    while (pos < text.size()) {
        // An empty plain item only arises at a comma, which is consumed right after, so the loop
        // always moves on; "a,,b" gives a, an empty item and b, while "a," gives just a.
        items.append(text.at(pos) == Quote ? ReadQuotedItem(text, pos) : ReadPlainItem(text, pos));
        SkipBlanks(text, pos);
        if (pos < text.size() && text.at(pos) == Comma) {
            ++pos;
            SkipBlanks(text, pos);
        }
    }
    return items;
}

QString QuoteCommaItem(const QString& item) {
    // An empty item is quoted so that it survives reading back even at the end, where a bare comma
    // gives nothing.
    bool needsQuotes = item.isEmpty();
    for (const QChar c : item) {
        if (c == Quote || c == Comma || c.unicode() <= 32) {
            needsQuotes = true;
            break;
        }
    }
    if (!needsQuotes) {
        return item;
    }
    QString quoted = item;
    quoted.replace(Quote, QStringLiteral("\"\""));
    return Quote + quoted + Quote;
}

} // namespace skm
