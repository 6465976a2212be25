#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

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
    // The length of a stamp "dd.mm.yyyy hh:nn:ss : ".
    static constexpr qsizetype StampLength = 22;

    // How a stored line is shown in the log window and written to a log file: a message may
    // carry line breaks of its own (CR, LF or CR LF, as a failure line does before
    // "Fehlertext: "); each becomes a line break, and every following line starts with the
    // stamp of the line, so no shown line is without its stamp.
    static QStringList DisplayLines(const QString& line);

private:
    qint64 m_second = -1;
    QString m_stamp;
};

} // namespace skm
