#pragma once

#include "schema/objectcatalogue.h"

#include <QList>
#include <QString>

namespace skm {

// The CHECK constraints of a CREATE TABLE statement as SQLite stores it, in the order written:
// a named one ("CONSTRAINT c CHECK (...)") under its name, an unnamed column check under its
// column's name, an unnamed table check under its expression (with its layout taken out). The
// expression is the text between the parentheses as written. Quotes, comments and nested
// parentheses are respected; an unreadable statement gives none.
QList<CheckDescription> SqliteTableChecks(const QString& createTableSql);

// Timing, events and definition of a CREATE TRIGGER statement: "BEFORE", "INSERT OR UPDATE",
// and the statement's text from the timing (or the event when no timing is written) on, so that
// two triggers that differ only in the letter case of their names have equal definitions.
// SQLite's default timing is "BEFORE".
TriggerDescription SqliteTriggerParts(const QString& name, const QString& createTriggerSql);

} // namespace skm
