#include "schema/connectionstring.h"

#include "schema/namematch.h"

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
    const QString upper = UpperAscii(key.trimmed());
    return upper == u"PWD" || upper.endsWith(u"PASSWORD") || upper.endsWith(u"PASSWD");
}

QChar ClosingCharFor(QChar opening) {
    if (opening == u'{')
        return u'}';
    if (opening == u'"' || opening == u'\'')
        return opening;
    return QChar();
}

// Position just after the masked value that starts at `from`: the end of the entry, or for a
// quoted or braced value the end of the entry that holds the closing character.
qsizetype EndOfValue(const QString& text, qsizetype from) {
    qsizetype start = from;
    while (start < text.size() && text.at(start) == u' ')
        ++start;
    const QChar closing = start < text.size() ? ClosingCharFor(text.at(start)) : QChar();
    qsizetype searchFrom = from;
    if (!closing.isNull()) {
        // A doubled closing character stands for the character itself inside the value.
        qsizetype close = text.indexOf(closing, start + 1);
        while (close >= 0 && close + 1 < text.size() && text.at(close + 1) == closing)
            close = text.indexOf(closing, close + 2);
        if (close < 0)
            return text.size();
        searchFrom = close + 1;
    }
    const qsizetype semicolon = text.indexOf(u';', searchFrom);
    return semicolon < 0 ? text.size() : semicolon;
}

// One entry of a connection string; a password entry reaches to the end of its value, which
// may hold ";" inside quotes or braces.
struct EntrySpan {
    qsizetype start;
    qsizetype equals; // -1 when the entry has no "="
    qsizetype end;    // index of the ";" after it, or the text's size
    bool password;
};

template <typename Visit> void VisitEntries(const QString& text, Visit visit) {
    qsizetype position = 0;
    while (position <= text.size()) {
        qsizetype end = text.indexOf(u';', position);
        if (end < 0)
            end = text.size();
        qsizetype equals = text.indexOf(u'=', position);
        if (equals >= end)
            equals = -1;
        const bool password = equals >= 0 && IsPasswordKey(text.mid(position, equals - position));
        if (password)
            end = EndOfValue(text, equals + 1);
        visit(EntrySpan{position, equals, end, password});
        if (end >= text.size())
            break;
        position = end + 1;
    }
}

} // namespace

QString MaskConnectionPassword(const QString& text) {
    QStringList entries;
    VisitEntries(text, [&](const EntrySpan& entry) {
        if (entry.password)
            entries.append(text.mid(entry.start, entry.equals + 1 - entry.start) +
                           QStringLiteral("***"));
        else
            entries.append(text.mid(entry.start, entry.end - entry.start));
    });
    return entries.join(u';');
}

QString RemoveConnectionPasswords(const QString& text) {
    QStringList entries;
    VisitEntries(text, [&](const EntrySpan& entry) {
        if (!entry.password)
            entries.append(text.mid(entry.start, entry.end - entry.start));
    });
    return entries.join(u';');
}

bool HasConnectionPassword(const QString& text) {
    bool found = false;
    VisitEntries(text, [&](const EntrySpan& entry) { found = found || entry.password; });
    return found;
}

} // namespace skm
