#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace skm {

// The part of an address after its last "/" or "\" (the whole text when it has neither).
QString UrlFileName(const QString& address);

// "http://" + user + ":" + password + "@" + the rest, when a user is given and the address
// starts with "HTTP://" in any case; every other address unchanged.
QString UrlWithProxyLogin(const QString& address, const QString& user, const QString& password);

// Reads the control file's release date: three numbers separated by `separator`, ordered by the
// first of the letters d, m, y in `format` (any case). A two-digit year lies in this century.
// nullopt when the text is not a valid date in that form.
std::optional<QDate> ReadUpdateDate(const QString& text, const QString& format, QChar separator);

// The program's short date form, used for reports and the remembered update date.
QString ShortDateText(const QDate& date);
std::optional<QDate> ReadShortDate(const QString& text);

} // namespace skm
