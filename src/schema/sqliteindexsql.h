#pragma once

#include <QString>
#include <QStringList>

namespace skm {

// The key terms of a CREATE INDEX statement as SQLite stores it, in key order, each without its
// ASC/DESC and COLLATE clause: "CREATE INDEX ix ON t (lower(a) DESC, b)" gives "lower(a)" and
// "b". SQLite reports no column name for an expression key; this is its text. Quotes, brackets
// and nested parentheses are respected; an unreadable statement gives an empty list.
QStringList SqliteIndexKeyTerms(const QString& createIndexSql);

// The position after the quoted identifier or string that starts at `start` ('...', "...",
// `...` or [...]; a doubled quote stands for itself), or -1 when it is not closed.
qsizetype SqliteQuotedEnd(const QString& sql, qsizetype start);

} // namespace skm
