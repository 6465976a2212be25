#include "schema/connectionstring.h"

#include "schema/namematch.h"

#include <QSet>
#include <algorithm>

namespace skm {

QStringList SplitConnectionString(const QString& text) {
    return text.split(u';', Qt::KeepEmptyParts);
}

bool EntryHasKey(const QString& entry, const QString& key) {
    const qsizetype length = key.size() + 1;
    return entry.size() >= length && UpperAscii(entry.left(length)) == UpperAscii(key) + u'=';
}

std::optional<QString> ConnectionStringValue(const QString& text, const QString& key) {
    std::optional<QString> value;
    for (const QString& entry : SplitConnectionString(text))
        if (EntryHasKey(entry, key))
            value = entry.mid(key.size() + 1);
    return value;
}

QString ConnectionStringValueOrEmpty(const QString& text, const QString& key) {
    return ConnectionStringValue(text, key).value_or(QString());
}

namespace {

bool IsPasswordKey(const QString& key) {
    const QString upper = UpperAscii(key);
    return upper.contains(u"PWD") || upper.contains(u"PASSWORD") || upper.contains(u"PASSWD");
}

// Which characters open a quoted value: our own reader (and libpq as we fill it) takes double
// quotes, single quotes and braces; an ODBC driver manager and driver take braces only.
enum class QuoteRule { QuotesAndBraces, BracesOnly };

QChar ClosingCharFor(QChar opening, QuoteRule rule = QuoteRule::QuotesAndBraces) {
    if (opening == u'{')
        return u'}';
    if (rule == QuoteRule::QuotesAndBraces && (opening == u'"' || opening == u'\''))
        return opening;
    return QChar();
}

// One entry of a connection string read with quotes: a value that starts with a quote or a
// brace runs to its closing character (a doubled closing character stands for itself), ";"
// inside included; a value whose closing character is missing runs to the end of the text.
struct QuotedEntry {
    qsizetype keyStart = 0;
    qsizetype equals = -1; // -1 for an entry without "="
    qsizetype valueEnd = 0;
    qsizetype entryEnd = 0; // the ";" after the entry, or the end of the text
    QChar closing;          // null for a plain value
    qsizetype valueStart = 0;
    qsizetype closeAt = -1; // the closing character; -1 for a plain value or a missing one
};

QuotedEntry ReadQuotedEntry(const QString& text, qsizetype from,
                            QuoteRule rule = QuoteRule::QuotesAndBraces) {
    QuotedEntry entry;
    entry.keyStart = from;
    qsizetype end = text.indexOf(u';', from);
    if (end < 0)
        end = text.size();
    // Looked for in this entry only: a search to the end of the text for every entry would make
    // a long string without "=" cost the square of its length.
    const qsizetype equalsInEntry = QStringView(text).mid(from, end - from).indexOf(u'=');
    if (equalsInEntry < 0) {
        entry.valueEnd = entry.entryEnd = end;
        return entry;
    }
    const qsizetype equals = from + equalsInEntry;
    entry.equals = equals;
    qsizetype start = equals + 1;
    while (start < text.size() && text.at(start) == u' ')
        ++start;
    entry.valueStart = start;
    entry.closing = start < text.size() ? ClosingCharFor(text.at(start), rule) : QChar();
    qsizetype searchFrom = equals + 1;
    if (!entry.closing.isNull()) {
        qsizetype close = text.indexOf(entry.closing, start + 1);
        while (close >= 0 && close + 1 < text.size() && text.at(close + 1) == entry.closing)
            close = text.indexOf(entry.closing, close + 2);
        if (close < 0) {
            entry.valueEnd = entry.entryEnd = text.size();
            return entry;
        }
        entry.closeAt = close;
        searchFrom = close + 1;
    }
    const qsizetype semicolon = text.indexOf(u';', searchFrom);
    entry.valueEnd = entry.entryEnd = semicolon < 0 ? text.size() : semicolon;
    return entry;
}

// Calls visit(entry) for every entry in order.
template <typename Visit>
void ForEachQuotedEntry(const QString& text, Visit visit,
                        QuoteRule rule = QuoteRule::QuotesAndBraces) {
    qsizetype position = 0;
    while (position <= text.size()) {
        const QuotedEntry entry = ReadQuotedEntry(text, position, rule);
        visit(entry);
        if (entry.entryEnd >= text.size())
            break;
        position = entry.entryEnd + 1;
    }
}

// A quoted or braced value without its enclosing characters, doubled ones made single.
QString UnquotedValue(const QString& text, const QuotedEntry& entry) {
    if (entry.closeAt < 0) // plain, or never closed: the value as it stands
        return text.mid(entry.equals + 1, entry.valueEnd - entry.equals - 1);
    QString inner = text.mid(entry.valueStart + 1, entry.closeAt - entry.valueStart - 1);
    inner.replace(QString(2, entry.closing), QString(entry.closing));
    return inner;
}

// Where the readers of a connection string find password entries and their values, as ranges
// of the text, and where the quoted values of other keys that hold them end.
using TextRange = std::pair<qsizetype, qsizetype>; // [begin, end)
struct PasswordRanges {
    QList<TextRange> values;
    QList<TextRange> entries;                         // from the key to the end of the value
    QSet<qsizetype> closings;                         // closing characters of enclosing values
    QSet<std::pair<qsizetype, qsizetype>> nestedRead; // quoted values already read inside
};

// Nesting deeper than this is read by no reader (one level is "Extended Properties"); it bounds
// the work for hostile input.
constexpr int kMaxNesting = 8;

// A text as one reader gets it, with the position in the whole connection string of each of
// its characters (and one more for its end).
struct ReadText {
    QString text;
    QList<qsizetype> positions;
};

ReadText WholeText(const QString& text) {
    ReadText read{text, {}};
    read.positions.reserve(text.size() + 1);
    for (qsizetype i = 0; i <= text.size(); ++i)
        read.positions.append(i);
    return read;
}

// The value of a quoted entry as its reader gets it: without the enclosing characters and with
// doubled closing characters made single; a value never closed as it stands.
ReadText QuotedValueText(const ReadText& outer, const QuotedEntry& entry) {
    ReadText inner;
    if (entry.closeAt < 0) {
        const qsizetype from = entry.equals + 1;
        inner.text = outer.text.mid(from, entry.valueEnd - from);
        inner.positions = outer.positions.mid(from, entry.valueEnd - from + 1);
        return inner;
    }
    for (qsizetype i = entry.valueStart + 1; i < entry.closeAt; ++i) {
        inner.text.append(outer.text.at(i));
        inner.positions.append(outer.positions.at(i));
        if (outer.text.at(i) == entry.closing)
            ++i; // the second of a doubled pair
    }
    inner.positions.append(outer.positions.at(entry.closeAt));
    return inner;
}

void CollectPasswordRanges(const ReadText& read, int depth, PasswordRanges& ranges);

void CollectPlainPasswordRanges(const ReadText& read, PasswordRanges& ranges) {
    qsizetype from = 0;
    for (const QString& entry : SplitConnectionString(read.text)) {
        const qsizetype equals = entry.indexOf(u'=');
        if (equals >= 0 && IsPasswordKey(entry.left(equals))) {
            const qsizetype end = read.positions.at(from + entry.size());
            ranges.values.append({read.positions.at(from + equals + 1), end});
            ranges.entries.append({read.positions.at(from), end});
        }
        from += entry.size() + 1;
    }
}

void CollectQuotedPasswordRanges(const ReadText& read, QuoteRule rule, int depth,
                                 PasswordRanges& ranges) {
    const QString& text = read.text;
    ForEachQuotedEntry(
        text,
        [&](const QuotedEntry& entry) {
            if (entry.equals < 0)
                return;
            if (IsPasswordKey(text.mid(entry.keyStart, entry.equals - entry.keyStart))) {
                const qsizetype end = read.positions.at(entry.valueEnd);
                ranges.values.append({read.positions.at(entry.equals + 1), end});
                ranges.entries.append({read.positions.at(entry.keyStart), end});
                return;
            }
            if (entry.closing.isNull() || depth >= kMaxNesting)
                return;
            // A quoted value may hold a connection string of its own ("Extended Properties").
            const qsizetype innerEnd = entry.closeAt < 0 ? entry.valueEnd : entry.closeAt;
            if (entry.closeAt >= 0)
                ranges.closings.insert(read.positions.at(entry.closeAt));
            const std::pair<qsizetype, qsizetype> extent{read.positions.at(entry.equals + 1),
                                                         read.positions.at(innerEnd)};
            if (ranges.nestedRead.contains(extent))
                return;
            ranges.nestedRead.insert(extent);
            CollectPasswordRanges(QuotedValueText(read, entry), depth + 1, ranges);
        },
        rule);
}

void CollectPasswordRanges(const ReadText& read, int depth, PasswordRanges& ranges) {
    CollectPlainPasswordRanges(read, ranges);
    CollectQuotedPasswordRanges(read, QuoteRule::QuotesAndBraces, depth, ranges);
    CollectQuotedPasswordRanges(read, QuoteRule::BracesOnly, depth, ranges);
}

PasswordRanges FindPasswordRanges(const QString& text) {
    PasswordRanges ranges;
    CollectPasswordRanges(WholeText(text), 0, ranges);
    return ranges;
}

// The ranges sorted, overlapping and touching ones joined.
QList<TextRange> JoinedRanges(QList<TextRange> ranges) {
    std::sort(ranges.begin(), ranges.end());
    QList<TextRange> joined;
    for (const TextRange& range : ranges) {
        if (!joined.isEmpty() && range.first <= joined.last().second)
            joined.last().second = std::max(joined.last().second, range.second);
        else
            joined.append(range);
    }
    return joined;
}

// Where a range ends once the closing characters of enclosing values at its end are left out:
// the value around an inner password keeps its end.
qsizetype EndBeforeClosings(const TextRange& range, const PasswordRanges& ranges) {
    qsizetype end = range.second;
    while (end > range.first && ranges.closings.contains(end - 1))
        --end;
    return end;
}

// One pass of the mask: every password value becomes "***".
QString MaskPasswordValues(const QString& text) {
    const PasswordRanges ranges = FindPasswordRanges(text);
    QString masked;
    qsizetype copied = 0;
    for (const TextRange& range : JoinedRanges(ranges.values)) {
        masked += QStringView(text).mid(copied, range.first - copied);
        masked += QStringLiteral("***");
        const qsizetype kept = EndBeforeClosings(range, ranges);
        masked += QStringView(text).mid(kept, range.second - kept);
        copied = range.second;
    }
    masked += QStringView(text).mid(copied);
    return masked;
}

// One pass of the removal: every password entry goes with one ";" beside it.
QString DropPasswordEntries(const QString& text) {
    const PasswordRanges ranges = FindPasswordRanges(text);
    QList<TextRange> dropped;
    for (const TextRange& entry : ranges.entries) {
        TextRange range{entry.first, EndBeforeClosings(entry, ranges)};
        if (range.first > 0 && text.at(range.first - 1) == u';')
            --range.first;
        else if (range.second < text.size() && text.at(range.second) == u';')
            ++range.second;
        dropped.append(range);
    }
    QString kept;
    qsizetype copied = 0;
    for (const TextRange& range : JoinedRanges(dropped)) {
        kept += QStringView(text).mid(copied, range.first - copied);
        copied = range.second;
    }
    kept += QStringView(text).mid(copied);
    return kept;
}

// A pass can change how the rest is read (a value that held ";" or a quote joins or splits
// entries), so passes repeat until the text stays as it is: masking a masked string changes
// nothing, and no reader finds a password entry in a string with its passwords removed. A pass
// only replaces or removes text, so nothing of a password comes back.
constexpr int kMaxPasses = 16;

template <typename Pass> QString RepeatUntilStable(const QString& text, Pass pass) {
    QString result = pass(text);
    for (int round = 1; round < kMaxPasses; ++round) {
        QString again = pass(result);
        if (again == result)
            break;
        result = std::move(again);
    }
    return result;
}

} // namespace

std::optional<QString> QuotedConnectionStringValue(const QString& text, const QString& key) {
    std::optional<QString> value;
    const QString wanted = UpperAscii(key);
    ForEachQuotedEntry(text, [&](const QuotedEntry& entry) {
        if (entry.equals >= 0 &&
            UpperAscii(text.mid(entry.keyStart, entry.equals - entry.keyStart)) == wanted)
            value = UnquotedValue(text, entry);
    });
    return value;
}

QString MaskConnectionPassword(const QString& text) {
    return RepeatUntilStable(text, MaskPasswordValues);
}

QString RemoveConnectionPasswords(const QString& text) {
    return RepeatUntilStable(text, DropPasswordEntries);
}

bool HasConnectionPassword(const QString& text) {
    return RemoveConnectionPasswords(text) != text;
}

} // namespace skm
