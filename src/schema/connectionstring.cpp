#include "schema/connectionstring.h"

#include "schema/namematch.h"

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

QChar ClosingCharFor(QChar opening) {
    if (opening == u'{')
        return u'}';
    if (opening == u'"' || opening == u'\'')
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

QuotedEntry ReadQuotedEntry(const QString& text, qsizetype from) {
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
    entry.closing = start < text.size() ? ClosingCharFor(text.at(start)) : QChar();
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
template <typename Visit> void ForEachQuotedEntry(const QString& text, Visit visit) {
    qsizetype position = 0;
    while (position <= text.size()) {
        const QuotedEntry entry = ReadQuotedEntry(text, position);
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

// The text with every password entry's value replaced by `masked`, or the entry dropped when
// `masked` is empty; also inside quoted values of other keys.
QString RewritePasswordEntries(const QString& text, const std::optional<QString>& masked) {
    QStringList entries;
    ForEachQuotedEntry(text, [&](const QuotedEntry& entry) {
        const bool hasKey = entry.equals >= 0;
        if (hasKey && IsPasswordKey(text.mid(entry.keyStart, entry.equals - entry.keyStart))) {
            if (masked)
                entries.append(text.mid(entry.keyStart, entry.equals + 1 - entry.keyStart) +
                               *masked);
        } else if (hasKey && !entry.closing.isNull()) {
            // A quoted value may hold a connection string of its own ("Extended Properties"):
            // its password entries are handled too, in the value as its reader gets it (doubled
            // closing characters made single), and written back quoted again.
            const qsizetype innerEnd = entry.closeAt < 0 ? entry.valueEnd : entry.closeAt;
            QString inner = text.mid(entry.valueStart + 1, innerEnd - entry.valueStart - 1);
            if (entry.closeAt >= 0) {
                const QString single(entry.closing);
                inner = RewritePasswordEntries(inner.replace(single + single, single), masked)
                            .replace(single, single + single);
            } else {
                inner = RewritePasswordEntries(inner, masked);
            }
            entries.append(text.mid(entry.keyStart, entry.valueStart + 1 - entry.keyStart) + inner +
                           text.mid(innerEnd, entry.valueEnd - innerEnd));
        } else {
            entries.append(text.mid(entry.keyStart, entry.entryEnd - entry.keyStart));
        }
    });
    return entries.join(u';');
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

namespace {

// A reader that does not know quotes (a driver, the description) splits at every ";": what it
// takes for a password entry is masked or dropped as well. A mask followed only by the closing
// characters of an enclosing value is left as it is.
QString RewritePlainPasswordEntries(const QString& text, bool drop) {
    QStringList entries;
    for (const QString& entry : SplitConnectionString(text)) {
        const qsizetype equals = entry.indexOf(u'=');
        if (equals < 0 || !IsPasswordKey(entry.left(equals))) {
            entries.append(entry);
            continue;
        }
        if (drop)
            continue;
        const QString value = entry.mid(equals + 1);
        const bool masked = value.startsWith(QStringLiteral("***")) &&
                            std::all_of(value.begin() + 3, value.end(), [](QChar c) {
                                return c == u'"' || c == u'\'' || c == u'}';
                            });
        entries.append(masked ? entry : entry.left(equals + 1) + QStringLiteral("***"));
    }
    return entries.join(u';');
}

} // namespace

QString MaskConnectionPassword(const QString& text) {
    return RewritePlainPasswordEntries(RewritePasswordEntries(text, QStringLiteral("***")), false);
}

QString RemoveConnectionPasswords(const QString& text) {
    return RewritePlainPasswordEntries(RewritePasswordEntries(text, std::nullopt), true);
}

bool HasConnectionPassword(const QString& text) {
    return RemoveConnectionPasswords(text) != text;
}

} // namespace skm
