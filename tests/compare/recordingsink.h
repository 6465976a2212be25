#pragma once

#include "compare/comparesink.h"
#include "schema/skmerror.h"

#include <QRegularExpression>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

namespace skm::test {

// Records everything a compare run tells its owner, in order. `events` holds one entry per call
// ("log <message>", "row <cells joined by |>", "running 1", "error <message>", ...); progress
// steps are counted per bar and per reset.
class RecordingSink : public CompareSink {
public:
    std::vector<ResultRow> rows;
    QStringList lines;
    QStringList events;
    QStringList connectionInfo;
    std::array<int, 4> maximum{};
    std::array<int, 4> position{};
    // Steps of ProgressBar2 between two resets, one entry per pass.
    std::vector<int> objectStepsPerPass;
    // Asked after every progress step; true sets the cancel request for good.
    std::function<bool(const RecordingSink&)> cancelWhen;
    bool cancel = false;
    // A log message at which the sink itself fails, as an owner's failure during the passes.
    QString failAtMessage;
    // Called with every log message (without its stamp), to change the world mid-run.
    std::function<void(const QString&)> onLogMessage;

    void addResultRow(const ResultRow& row) override {
        rows.push_back(row);
        QStringList cells(row.cells.begin(), row.cells.end());
        events.append(QStringLiteral("row ") + cells.join(u'|'));
    }
    void addLogLine(const QString& line) override {
        lines.append(line);
        events.append(QStringLiteral("log ") + line.mid(StampLength));
        if (onLogMessage)
            onLogMessage(line.mid(StampLength));
        if (!failAtMessage.isEmpty() && line.mid(StampLength) == failAtMessage)
            throw SkmError(QStringLiteral("Liste nicht lesbar: ") + failAtMessage);
    }
    void setProgressMaximum(Bar bar, int value) override { maximum[Index(bar)] = value; }
    void setProgressPosition(Bar bar, int value) override {
        if (bar == Bar::Objects && value == 0)
            objectStepsPerPass.push_back(0);
        position[Index(bar)] = value;
    }
    void advanceProgress(Bar bar) override {
        ++position[Index(bar)];
        if (bar == Bar::Objects && !objectStepsPerPass.empty())
            ++objectStepsPerPass.back();
        if (cancelWhen && cancelWhen(*this))
            cancel = true;
    }
    void showProgress(bool visible) override {
        events.append(visible ? QStringLiteral("progress shown")
                              : QStringLiteral("progress hidden"));
    }
    bool cancelRequested() const override { return cancel; }
    void setCompareRunning(bool running) override {
        events.append(running ? QStringLiteral("running 1") : QStringLiteral("running 0"));
    }
    void setValueCaptions(const QString& title1, const QString& title2) override {
        events.append(QStringLiteral("headers ") + title1 + u'|' + title2);
    }
    void setCompareCaption(const QString& caption) override {
        events.append(QStringLiteral("caption ") + caption);
    }
    void registerCompare() override { events.append(QStringLiteral("register")); }
    void showConnectionInfo(const QString& connectionString1,
                            const QString& connectionString2) override {
        connectionInfo = {connectionString1, connectionString2};
        events.append(QStringLiteral("info"));
    }
    void showErrorMessage(const QString& message) override {
        events.append(QStringLiteral("error ") + message);
    }

    // The log messages without their time stamps.
    QStringList messages() const {
        QStringList result;
        for (const QString& line : lines)
            result.append(line.mid(StampLength));
        return result;
    }
    // True when every line starts with a stamp "dd.mm.yyyy hh:nn:ss : ".
    bool allLinesStamped() const {
        static const QRegularExpression stamp(
            QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d : "));
        for (const QString& line : lines)
            if (!stamp.match(line).hasMatch())
                return false;
        return true;
    }
    // The events that are not log lines or rows.
    QStringList milestones() const {
        QStringList result;
        for (const QString& event : events)
            if (!event.startsWith(QStringLiteral("log ")) &&
                !event.startsWith(QStringLiteral("row ")))
                result.append(event);
        return result;
    }

    static constexpr int StampLength = 22;

private:
    static std::size_t Index(Bar bar) { return static_cast<std::size_t>(bar); }
};

// Each row as its seven cells joined by "|".
inline QStringList JoinedRows(const std::vector<ResultRow>& rows) {
    QStringList result;
    for (const ResultRow& row : rows)
        result.append(QStringList(row.cells.begin(), row.cells.end()).join(u'|'));
    return result;
}

} // namespace skm::test
