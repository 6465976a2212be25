/*
 * Builds stamped log lines. format caches the stamp text for each second of std::time, while
 * FormatAt and StampText stamp any moment they are given. DisplayLines splits a stored line at its
 * breaks and puts the line's first StampLength characters in front of every continuation.
 */
#include "compare/loglineformatter.h"

#include <QRegularExpression>
#include <ctime>

namespace skm {

QString LogLineFormatter::format(const QString& message) {
    const qint64 second = static_cast<qint64>(std::time(nullptr));
    // m_second starts at -1, so the first call always builds the stamp.
    if (second != m_second) {
        m_stamp = StampText(QDateTime::fromSecsSinceEpoch(second));
        m_second = second;
    }
    return m_stamp + message;
}

QString LogLineFormatter::FormatAt(const QDateTime& moment, const QString& message) {
    return StampText(moment) + message;
}

QStringList LogLineFormatter::DisplayLines(const QString& line) {
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList parts = line.split(breaks);
    const QString stamp = line.left(StampLength);
    for (qsizetype i = 1; i < parts.size(); ++i)
        parts[i].prepend(stamp);
    return parts;
}

QString LogLineFormatter::StampText(const QDateTime& moment) {
    return moment.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) +
           QStringLiteral(" : ");
}

} // namespace skm
