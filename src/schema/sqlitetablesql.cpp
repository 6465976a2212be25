/*
 * Reads CHECK constraints and trigger timing from the SQL that SQLite stores, working on tokens
 * rather than characters. Tokens drops blanks and comments and keeps quoted runs whole.
 * TokenReader gives indexed access to those tokens, and both public functions walk the index
 * forward, jumping whole parenthesised groups with afterClosing. An unclosed quote yields no
 * tokens and so no checks. keyword and is read an index past the end as empty or false, so scans
 * that run off the end do not fail.
 */
#include "schema/sqlitetablesql.h"

#include "schema/namematch.h"
#include "schema/sqliteindexsql.h"
#include "schema/sqltext.h"

#include <vector>

namespace skm {
namespace {

// A half-open range [start, end) of the statement text; a Quoted token includes its quotes.
struct Token {
    enum class Kind { Word, Quoted, Punctuation };
    Kind kind;
    qsizetype start;
    qsizetype end;
};

bool IsWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// The tokens of a statement without blanks and comments; empty when a quote is not closed.
std::vector<Token> Tokens(const QString& sql) {
    std::vector<Token> tokens;
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && sql.mid(i, 2) == u"--") {
            // A line comment runs to its newline, or to the end of the text when none follows.
            const qsizetype end = sql.indexOf(u'\n', i);
            i = end < 0 ? sql.size() : end + 1;
        } else if (c == u'/' && sql.mid(i, 2) == u"/*") {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? sql.size() : end + 2;
        } else if (c == u'"' || c == u'\'' || c == u'`' || c == u'[') {
            const qsizetype end = SqliteQuotedEnd(sql, i);
            if (end < 0)
                return {};
            tokens.push_back({Token::Kind::Quoted, i, end});
            i = end;
        } else if (IsWordChar(c)) {
            qsizetype end = i + 1;
            while (end < sql.size() && IsWordChar(sql[end]))
                ++end;
            tokens.push_back({Token::Kind::Word, i, end});
            i = end;
        } else {
            tokens.push_back({Token::Kind::Punctuation, i, i + 1});
            ++i;
        }
    }
    return tokens;
}

class TokenReader {
public:
    // m_sql is held by reference, so the reader must not outlive the string it was built from.
    TokenReader(const QString& sql) : m_sql(sql), m_tokens(Tokens(sql)) {}

    bool atEnd() const { return m_position >= m_tokens.size(); }
    std::size_t position() const { return m_position; }
    void seek(std::size_t position) { m_position = position; }
    const Token& token(std::size_t at) const { return m_tokens[at]; }
    std::size_t size() const { return m_tokens.size(); }
    QString text(std::size_t at) const {
        return m_sql.mid(m_tokens[at].start, m_tokens[at].end - m_tokens[at].start);
    }
    // The word in upper case (a to z), or empty for anything else.
    QString keyword(std::size_t at) const {
        return at < m_tokens.size() && m_tokens[at].kind == Token::Kind::Word ? UpperAscii(text(at))
                                                                              : QString();
    }
    bool is(std::size_t at, QChar punctuation) const {
        return at < m_tokens.size() && m_tokens[at].kind == Token::Kind::Punctuation &&
               m_sql[m_tokens[at].start] == punctuation;
    }
    // An identifier without its quotes.
    QString name(std::size_t at) const {
        const QString raw = text(at);
        if (m_tokens[at].kind != Token::Kind::Quoted)
            return raw;
        const QChar close = raw.front() == u'[' ? QChar(u']') : raw.front();
        // Only quote doubling is undone: "a""b" gives a"b, while a bracketed name is returned as
        // written.
        QString inner = raw.mid(1, raw.size() - 2);
        if (close != u']')
            inner.replace(QString(2, close), QString(close));
        return inner;
    }
    // The token after the parenthesis that closes the one at `open`, or size() when unclosed.
    std::size_t afterClosing(std::size_t open) const {
        // `open` must be a '(' token: depth goes to 1 on it, and the ')' that brings depth back to
        // 0 ends the group, so ( a ( b ) ) gives the index after the last ')'.
        int depth = 0;
        for (std::size_t i = open; i < m_tokens.size(); ++i) {
            if (is(i, u'('))
                ++depth;
            else if (is(i, u')') && --depth == 0)
                return i + 1;
        }
        return m_tokens.size();
    }
    // The text between the parenthesis at `open` and its closing one.
    QString inside(std::size_t open, std::size_t afterClose) const {
        if (afterClose > m_tokens.size() || afterClose < open + 2)
            return {};
        // The text is cut from the end of '(' to the start of the closing ')', so comments and
        // layout inside stay as written.
        const qsizetype from = m_tokens[open].end;
        return m_sql.mid(from, m_tokens[afterClose - 1].start - from).trimmed();
    }
    qsizetype start(std::size_t at) const {
        return at < m_tokens.size() ? m_tokens[at].start : m_sql.size();
    }

private:
    const QString& m_sql;
    std::vector<Token> m_tokens;
    std::size_t m_position = 0;
};

bool StartsTableConstraint(const QString& keyword) {
    return keyword == u"CONSTRAINT" || keyword == u"CHECK" || keyword == u"PRIMARY" ||
           keyword == u"UNIQUE" || keyword == u"FOREIGN";
}

// The checks of one column or table constraint definition, tokens [from, to).
void ReadChecks(const TokenReader& tokens, std::size_t from, std::size_t to,
                QList<CheckDescription>& checks) {
    // Unless the definition starts with a table-constraint keyword, its first token is the column
    // name and reading starts after it.
    const bool tableConstraint = StartsTableConstraint(tokens.keyword(from));
    const QString column = tableConstraint ? QString() : tokens.name(from);
    QString constraintName;
    for (std::size_t i = tableConstraint ? from : from + 1; i < to;) {
        const QString keyword = tokens.keyword(i);
        // Groups outside CHECK, such as a type's length or a DEFAULT expression, are jumped whole
        // so their words are never read as constraint keywords.
        if (tokens.is(i, u'(')) {
            i = tokens.afterClosing(i);
            continue;
        }
        if (keyword == u"CONSTRAINT" && i + 1 < to) {
            constraintName = tokens.name(i + 1);
            i += 2;
            continue;
        }
        if (keyword == u"CHECK" && tokens.is(i + 1, u'(')) {
            const std::size_t after = tokens.afterClosing(i + 1);
            CheckDescription check;
            check.Expression = tokens.inside(i + 1, after);
            // "qty INTEGER CHECK ( qty>0 )" gives Expression "qty>0" and Name "qty"; a constraint
            // name would win over the column name.
            check.Name = !constraintName.isEmpty() ? constraintName
                         : !column.isEmpty()       ? column
                                                   : NormalizedSql(check.Expression);
            checks.append(check);
            constraintName.clear();
            i = after;
            continue;
        }
        // Any word but CONSTRAINT clears a pending name, so in "CONSTRAINT pk PRIMARY KEY CHECK (x
        // > 0)" the check is not named pk.
        if (!keyword.isEmpty() && keyword != u"CONSTRAINT")
            constraintName.clear();
        ++i;
    }
}

} // namespace

QList<CheckDescription> SqliteTableChecks(const QString& createTableSql) {
    const TokenReader tokens(createTableSql);
    // The definitions sit inside the first parenthesis, separated by commas at its level.
    std::size_t open = 0;
    while (open < tokens.size() && !tokens.is(open, u'('))
        ++open;
    if (open >= tokens.size())
        return {};
    // The index of the matching ')', or of the last token when the list is unclosed.
    const std::size_t close = tokens.afterClosing(open) - 1;
    QList<CheckDescription> checks;
    std::size_t definitionStart = open + 1;
    // Nested groups are jumped so that only commas at the list's own level, and its closing ')',
    // end a definition.
    for (std::size_t i = open + 1; i <= close && i < tokens.size();) {
        if (tokens.is(i, u'(')) {
            i = tokens.afterClosing(i);
            continue;
        }
        if (i == close || tokens.is(i, u',')) {
            if (i > definitionStart)
                ReadChecks(tokens, definitionStart, i, checks);
            definitionStart = i + 1;
        }
        ++i;
    }
    return checks;
}

TriggerDescription SqliteTriggerParts(const QString& name, const QString& createTriggerSql) {
    TriggerDescription trigger;
    trigger.Name = name;
    const TokenReader tokens(createTriggerSql);
    std::size_t i = 0;
    // CREATE [TEMP|TEMPORARY] TRIGGER [IF NOT EXISTS] [schema.]name
    while (i < tokens.size() && tokens.keyword(i) != u"TRIGGER")
        ++i;
    // Steps over TRIGGER, then IF NOT EXISTS as three tokens, then the name, plus a dot and a
    // second part for s.t. When no TRIGGER word exists, i runs past the end: timing reads BEFORE,
    // events are empty and the definition is empty.
    ++i;
    if (tokens.keyword(i) == u"IF")
        i += 3;
    ++i;
    if (tokens.is(i, u'.'))
        i += 2;
    const std::size_t definitionStart = i;
    const QString first = tokens.keyword(i);
    if (first == u"BEFORE" || first == u"AFTER") {
        trigger.Timing = first;
        ++i;
    } else if (first == u"INSTEAD") {
        trigger.Timing = QStringLiteral("INSTEAD OF");
        i += 2;
    } else {
        // No timing is written, so the definition starts at the event word.
        trigger.Timing = QStringLiteral("BEFORE");
    }
    // Only one word is taken, e.g. "UPDATE" from "UPDATE OF a ON t".
    trigger.Events = tokens.keyword(i);
    trigger.Definition = createTriggerSql.mid(tokens.start(definitionStart)).trimmed();
    return trigger;
}

} // namespace skm
