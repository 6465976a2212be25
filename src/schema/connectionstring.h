#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace skm {

// A connection string is text of ";"-separated entries. Quotes, braces and blanks are not
// interpreted: a ";" inside quotes still ends an entry.

// The entries in order; the text after the last ";" is the last entry (empty when the string
// ends with ";"). An empty string gives one empty entry.
QStringList SplitConnectionString(const QString& text);

// The value of the last entry that begins with `key` + "=" (key compared after converting a to z
// to upper case; no blank allowed before the key or around "="). The value is the rest of the
// entry, unchanged. Empty optional when no entry has the key. Pure, reentrant.
std::optional<QString> ConnectionStringValue(const QString& text, const QString& key);

// The same with an empty text for a missing key.
QString ConnectionStringValueOrEmpty(const QString& text, const QString& key);

// True when the text begins with "key=" under the same rule.
bool EntryHasKey(const QString& entry, const QString& key);

// The value of the last entry with `key`, read with quotes: a value that starts with a double
// quote, a single quote or a brace runs to its closing character, ";" inside included, and is
// returned without them (a doubled closing character stands for one). Keys compared after
// UpperAscii. This is how a backend reads the values it sends to its server.
std::optional<QString> QuotedConnectionStringValue(const QString& text, const QString& key);

// The connection string with the value of every password entry (any key whose name contains
// PWD, PASSWORD or PASSWD, any case; blanks around the key allowed) replaced by "***". A value
// counts as a password when any reader takes it for one: the plain split at every ";", the
// quote-aware reader of QuotedConnectionStringValue (libpq gets its password that way), and the
// brace rule of ODBC (a value in braces, quotes being plain text), each also inside a quoted
// value of another key ("Extended Properties"). Each is masked whole, quotes included; the
// closing characters of an enclosing value after it stay. Masking a masked string changes
// nothing. This is the only form of a connection string that may be shown in a caption, title,
// log line or message.
QString MaskConnectionPassword(const QString& text);

// The connection string with every password entry (as MaskConnectionPassword finds them)
// removed, with one ";" beside it; the other entries keep their text and order. No reader finds a
// password entry in the result. This is the form written into files.
QString RemoveConnectionPasswords(const QString& text);

// True when the connection string has a password entry.
bool HasConnectionPassword(const QString& text);

} // namespace skm
