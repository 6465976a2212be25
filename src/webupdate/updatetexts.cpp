/*
 * Text helpers for the web update: taking the file name out of an address, putting a proxy login
 * into an HTTP address, and reading dates either in the control file's configurable order or in
 * the program's fixed dotted form.
 */
#include "webupdate/updatetexts.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace skm {

QString UrlFileName(const QString& address) {
    // lastIndexOf gives -1 for a missing separator, so with neither separator the start is 0 and
    // the whole text comes back. "a/b\c.cab" gives "c.cab", and a trailing separator gives an
    // empty name.
    const qsizetype at = std::max(address.lastIndexOf(u'/'), address.lastIndexOf(u'\\'));
    return address.mid(at + 1);
}

QString UrlWithProxyLogin(const QString& address, const QString& user, const QString& password) {
    if (user.isEmpty() || !address.startsWith(QLatin1String("HTTP://"), Qt::CaseInsensitive))
        return address;
    return QStringLiteral("http://") + user + u':' + password + u'@' + address.mid(7);
}

std::optional<QDate> ReadUpdateDate(const QString& text, const QString& format, QChar separator) {
    const QStringList parts = text.trimmed().split(separator);
    if (parts.size() != 3)
        return std::nullopt;
    int numbers[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        numbers[i] = parts.at(i).trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    const qsizetype first = format.toLower().indexOf(QRegularExpression(QStringLiteral("[dmy]")));
    const QChar order = first < 0 ? u'd' : format.at(first).toLower();
    int day = numbers[0], month = numbers[1], year = numbers[2];
    if (order == u'm') {
        month = numbers[0];
        day = numbers[1];
    } else if (order == u'y') {
        year = numbers[0];
        month = numbers[1];
        day = numbers[2];
    }
    // A year written with at most two digits gets the current century added: 24 becomes 2024
    // during 2000 to 2099, while "024" stays year 24.
    if (year >= 0 && year < 100 && parts.at(order == u'y' ? 0 : 2).trimmed().size() <= 2)
        year += QDate::currentDate().year() / 100 * 100;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString ShortDateText(const QDate& date) {
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

std::optional<QDate> ReadShortDate(const QString& text) {
    const QDate date = QDate::fromString(text.trimmed(), QStringLiteral("d.M.yyyy"));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace skm
