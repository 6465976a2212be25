#pragma once

#include <QDateTime>
#include <QString>

namespace skm {

// Formats log lines: the local time stamp "dd.mm.yyyy hh:nn:ss : " followed by the message,
// which is appended unchanged. The stamp text is built once per second and reused for every
// line written within that second. One formatter per thread.
class LogLineFormatter {
public:
    // A line stamped with the current local time.
    QString format(const QString& message);

    // A line stamped with the given moment, shown in local time.
    static QString FormatAt(const QDateTime& moment, const QString& message);
    static QString StampText(const QDateTime& moment);

private:
    qint64 m_second = -1;
    QString m_stamp;
};

} // namespace skm
