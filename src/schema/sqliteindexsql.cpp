/*
 * Splits the key list of a stored CREATE INDEX statement into its terms in one pass over the
 * characters. Quoted runs are jumped whole through SqliteQuotedEnd and parentheses are counted. A
 * comma or the closing parenthesis at depth one ends a term, which BareTerm then strips of its
 * trailing order and collation words. Only the first parenthesised group is read, and the scan
 * returns as soon as it closes.
 */
#include "schema/sqliteindexsql.h"

#include <QRegularExpression>

namespace skm {
namespace {

bool IsQuote(QChar c) {
    return c == u'"' || c == u'\'' || c == u'`' || c == u'[';
}

// A key term without its trailing ASC/DESC and COLLATE clause.
QString BareTerm(QString term) {
    static const QRegularExpression order(QStringLiteral("\\s+(ASC|DESC)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression collate(
        QStringLiteral("\\s+COLLATE\\s+(\"[^\"]*\"|'[^']*'|`[^`]*`|\\[[^\\]]*\\]|\\w+)$"),
        QRegularExpression::CaseInsensitiveOption);
    // ASC/DESC is removed before COLLATE because SQLite writes the collation ahead of the order:
    // "b COLLATE NOCASE DESC" first loses " DESC", leaving "b COLLATE NOCASE" for the second
    // pattern.
    term = term.trimmed();
    term.remove(order);
    term.remove(collate);
    return term.trimmed();
}

} // namespace

qsizetype SqliteQuotedEnd(const QString& sql, qsizetype start) {
    const QChar open = sql[start];
    // A bracketed name has no doubling rule, so "[a]]" ends at its first ']'.
    const QChar close = open == u'[' ? QChar(u']') : open;
    for (qsizetype i = start + 1; i < sql.size(); ++i) {
        if (sql[i] != close)
            continue;
        // A doubled quote stands for itself.
        if (close != u']' && i + 1 < sql.size() && sql[i + 1] == close) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return -1;
}

QStringList SqliteIndexKeyTerms(const QString& createIndexSql) {
    QStringList terms;
    qsizetype depth = 0;
    qsizetype termStart = -1;
    for (qsizetype i = 0; i < createIndexSql.size();) {
        const QChar c = createIndexSql[i];
        if (IsQuote(c)) {
            i = SqliteQuotedEnd(createIndexSql, i);
            if (i < 0)
                return {};
            continue;
        }
        if (c == u'(') {
            if (++depth == 1)
                termStart = i + 1;
        } else if (c == u')' && depth > 0) {
            if (--depth == 0) {
                terms.append(BareTerm(createIndexSql.mid(termStart, i - termStart)));
                return terms;
            }
        } else if (c == u',' && depth == 1) {
            terms.append(BareTerm(createIndexSql.mid(termStart, i - termStart)));
            termStart = i + 1;
        }
        ++i;
    }
    return {};
}

} // namespace skm
