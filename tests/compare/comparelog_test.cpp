/*
 * Tests the compare log. LogLineFormatter turns a message into a line stamped "dd.MM.yyyy HH:mm:ss
 * : ", either at a given moment or at the current second, and splits a stored line into display
 * lines. CompareLog keeps stamped or preformatted lines, counts them and copies them out. The
 * tests spell out the expected strings by hand, so they fix the stamp layout: 19 characters of
 * date and time, then " : ", 22 in all before the message.
 */
#include "compare/comparelog.h"
#include "compare/loglineformatter.h"
#include "gtestprinters.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace skm;

TEST(LogLine, StampIsLocalDateAndTimeZeroPadded) {
    const QDateTime moment(QDate(2001, 12, 24), QTime(9, 5, 7));
    // Every field is zero padded: day 24, month 12, hour 9 as 09, minute 5 as 05, second 7 as 07.
    // An empty message still keeps the separator and its trailing blank.
    EXPECT_EQ(LogLineFormatter::FormatAt(moment, QStringLiteral("Vergleich starten")),
              QStringLiteral("24.12.2001 09:05:07 : Vergleich starten"));
    EXPECT_EQ(LogLineFormatter::FormatAt(moment, QString()),
              QStringLiteral("24.12.2001 09:05:07 : "));
    // The message is appended unchanged, a CR included.
    EXPECT_EQ(LogLineFormatter::FormatAt(QDateTime(QDate(2026, 1, 2), QTime(23, 59, 59)),
                                         QStringLiteral("a\rb")),
              QStringLiteral("02.01.2026 23:59:59 : a\rb"));
}

TEST(LogLine, FormatterStampsWithTheCurrentSecond) {
    LogLineFormatter formatter;
    const QDateTime before = QDateTime::currentDateTime();
    const QString first = formatter.format(QStringLiteral("eins"));
    const QString second = formatter.format(QStringLiteral("zwei"));
    const QDateTime after = QDateTime::currentDateTime();

    // The first 19 characters are the stamp. Parsing them back with the same pattern checks the
    // layout, and an invalid result means the layout differs.
    const QDateTime stamped =
        QDateTime::fromString(first.left(19), QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    ASSERT_TRUE(stamped.isValid()) << first.toStdString();
    // The stamp carries whole seconds only, so the lower bound drops the start time's
    // milliseconds: a start at 10:00:00.700 still allows a stamp of 10:00:00.
    EXPECT_GE(stamped, before.addMSecs(-before.time().msec()));
    EXPECT_LE(stamped, after);
    EXPECT_EQ(first.mid(19), QStringLiteral(" : eins"));
    EXPECT_TRUE(second.endsWith(QStringLiteral(" : zwei")));
}

TEST(CompareLog, AddsCountsAndCopiesLines) {
    CompareLog log;
    EXPECT_EQ(log.LogLineCount(), 0);
    log.AddLogLine(QStringLiteral("Vergleich starten"));
    // AddFormattedLine keeps its argument as given, with no second stamp, as the check on copy[1]
    // below shows.
    log.AddFormattedLine(QStringLiteral("24.12.2001 09:05:07 : Vergleich beenden"));
    EXPECT_EQ(log.LogLineCount(), 2);

    // GetLogLines replaces the list's content rather than appending to it, so the old entry must
    // be gone and exactly the two log lines remain.
    QStringList copy{QStringLiteral("old content")};
    log.GetLogLines(copy);
    ASSERT_EQ(copy.size(), 2);
    EXPECT_TRUE(copy[0].endsWith(QStringLiteral(" : Vergleich starten")));
    // AddLogLine stamps the message: 22 characters of stamp and separator plus the 17 of
    // "Vergleich starten".
    EXPECT_EQ(copy[0].size(), 22 + 17);
    EXPECT_EQ(copy[1], QStringLiteral("24.12.2001 09:05:07 : Vergleich beenden"));
    EXPECT_EQ(log.line(1), copy[1]);
    EXPECT_EQ(CompareLog::NoLog, -1);
}

TEST(CompareLog, KeepsManyLinesWithUmlautsAndCarriageReturnsUnchanged) {
    CompareLog log;
    QStringList written;
    // Enough lines to fill several blocks, and one line longer than a block.
    for (int i = 0; i < 40000; ++i)
        written.append(
            QStringLiteral("01.02.2026 03:04:05 : Fehler beim öffnen der Tabelle \"t%1\"\r"
                           "Fehlertext: Größe")
                .arg(i));
    // One line of 2^20 umlauts and one empty line cover the extremes of length. The copy must
    // equal the input element for element, order included.
    written.append(QString(1 << 20, u'ä'));
    written.append(QString());
    for (const QString& line : written)
        log.AddFormattedLine(line);

    QStringList copy;
    log.GetLogLines(copy);
    EXPECT_EQ(log.LogLineCount(), written.size());
    EXPECT_EQ(copy, written);
}

TEST(LogLine, DisplayLinesStampEveryLineOfAMessage) {
    struct Case {
        const char* line;
        std::vector<const char*> shown;
    };
    // A break of any kind (CR LF, LF or a lone CR) starts a new shown line that repeats the first
    // line's stamp. CR LF counts as one break, so no empty line appears between a and b.
    const std::vector<Case> cases = {
        {"24.12.2001 09:05:07 : Vergleich starten", {"24.12.2001 09:05:07 : Vergleich starten"}},
        {"24.12.2001 09:05:07 : ", {"24.12.2001 09:05:07 : "}},
        {"24.12.2001 09:05:07 : Fehler \"t\" in V\rFehlertext: kaputt",
         {"24.12.2001 09:05:07 : Fehler \"t\" in V", "24.12.2001 09:05:07 : Fehlertext: kaputt"}},
        // A server message of several lines, each kind of line break once.
        {"24.12.2001 09:05:07 : a\r\nb\nc\rd",
         {"24.12.2001 09:05:07 : a", "24.12.2001 09:05:07 : b", "24.12.2001 09:05:07 : c",
          "24.12.2001 09:05:07 : d"}},
    };
    for (const Case& c : cases) {
        QStringList expected;
        for (const char* line : c.shown)
            expected.append(QString::fromUtf8(line));
        EXPECT_EQ(LogLineFormatter::DisplayLines(QString::fromUtf8(c.line)), expected) << c.line;
    }
}
