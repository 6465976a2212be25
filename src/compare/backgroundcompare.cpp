#include "compare/backgroundcompare.h"

#include "compare/compareengine.h"
#include "schema/readcancel.h"

#include <QEventLoop>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace skm {

namespace {

using SinkCall = std::function<void(CompareSink&)>;

// One thing the run reported, kept until the calling thread takes it.
struct PendingItem {
    std::optional<ResultRow> row;
    std::optional<QString> line;
    SinkCall call;
};

struct BarState {
    int maximum = 0;
    int position = 0;
    bool changed = false;
};

} // namespace

// The engine's sink on the worker thread. Every report goes into one queue in the order it
// came; the first report into an empty queue asks the calling thread to take the queue, so the
// calling thread takes as much at once as has piled up while it was busy (painting, sorting)
// and is never flooded with one event per row. Progress travels as the bars' latest states.
class ForwardingSink final : public CompareSink {
public:
    ForwardingSink(CompareSink& target, QObject* receiver)
        : m_target(target), m_receiver(receiver) {}

    void addResultRow(const ResultRow& row) override { enqueue({row, std::nullopt, {}}); }
    void addLogLine(const QString& line) override { enqueue({std::nullopt, line, {}}); }
    void setProgressMaximum(Bar bar, int maximum) override {
        updateBar(bar, [maximum](BarState& state) { state.maximum = maximum; });
    }
    void setProgressPosition(Bar bar, int position) override {
        updateBar(bar, [position](BarState& state) { state.position = position; });
    }
    void advanceProgress(Bar bar) override {
        updateBar(bar, [](BarState& state) { ++state.position; });
    }
    void showProgress(bool visible) override {
        post([visible](CompareSink& target) { target.showProgress(visible); });
    }
    bool cancelRequested() const override { return m_cancel.load(); }
    std::shared_ptr<ReadCancel> readCancel() const override { return m_readCancel; }

    void setCompareRunning(bool running) override {
        postAndWait([running](CompareSink& target) { target.setCompareRunning(running); });
    }
    void setValueCaptions(const QString& title1, const QString& title2) override {
        post([title1, title2](CompareSink& target) { target.setValueCaptions(title1, title2); });
    }
    void setCompareCaption(const QString& caption) override {
        post([caption](CompareSink& target) { target.setCompareCaption(caption); });
    }
    void registerCompare() override {
        post([](CompareSink& target) { target.registerCompare(); });
    }
    void showConnectionInfo(const QString& connectionString1,
                            const QString& connectionString2) override {
        post([connectionString1, connectionString2](CompareSink& target) {
            target.showConnectionInfo(connectionString1, connectionString2);
        });
    }
    void showErrorMessage(const QString& message) override {
        postAndWait([message](CompareSink& target) { target.showErrorMessage(message); });
    }

    // Any thread.
    void cancel() {
        m_cancel = true;
        m_readCancel->cancel();
    }
    // The calling thread stops answering (it is going away): waits end at once.
    void abandon() {
        m_abandoned = true;
        m_answered.release();
    }

    // Calling thread: hands everything queued so far to the target, in order.
    void drain() {
        std::vector<PendingItem> items;
        std::array<BarState, 3> bars;
        {
            QMutexLocker lock(&m_mutex);
            items.swap(m_items);
            bars = m_bars;
            for (BarState& state : m_bars)
                state.changed = false;
            m_drainRequested = false;
        }
        std::vector<ResultRow> rows;
        for (PendingItem& item : items) {
            if (item.row) {
                rows.push_back(std::move(*item.row));
                continue;
            }
            if (!rows.empty()) {
                m_target.addResultRows(rows);
                rows.clear();
            }
            if (item.line)
                m_target.addLogLine(*item.line);
            else
                item.call(m_target);
        }
        if (!rows.empty())
            m_target.addResultRows(rows);
        for (std::size_t index = 0; index < bars.size(); ++index) {
            if (!bars[index].changed)
                continue;
            const auto bar = static_cast<Bar>(index + 1);
            m_target.setProgressMaximum(bar, bars[index].maximum);
            m_target.setProgressPosition(bar, bars[index].position);
        }
    }

private:
    void enqueue(PendingItem item) {
        QMutexLocker lock(&m_mutex);
        m_items.push_back(std::move(item));
        requestDrain();
    }
    void updateBar(Bar bar, const std::function<void(BarState&)>& change) {
        QMutexLocker lock(&m_mutex);
        BarState& state = m_bars[static_cast<std::size_t>(bar) - 1];
        change(state);
        state.changed = true;
        requestDrain();
    }
    // With m_mutex held.
    void requestDrain() {
        if (m_drainRequested)
            return;
        m_drainRequested = true;
        QMetaObject::invokeMethod(
            m_receiver, [this] { drain(); }, Qt::QueuedConnection);
    }
    void post(SinkCall call) { enqueue({std::nullopt, std::nullopt, std::move(call)}); }
    // The run goes on only after the calling thread has handled the call.
    void postAndWait(SinkCall call) {
        if (m_abandoned)
            return;
        post([this, call = std::move(call)](CompareSink& target) {
            call(target);
            m_answered.release();
        });
        m_answered.acquire();
    }

    CompareSink& m_target;
    QObject* m_receiver;
    QMutex m_mutex;
    std::vector<PendingItem> m_items;
    std::array<BarState, 3> m_bars{};
    bool m_drainRequested = false;
    std::atomic<bool> m_cancel{false};
    const std::shared_ptr<ReadCancel> m_readCancel = std::make_shared<ReadCancel>();
    std::atomic<bool> m_abandoned{false};
    QSemaphore m_answered;
};

BackgroundCompare::BackgroundCompare(CompareSide db1, CompareSide db2, CompareOptions options,
                                     CompareSink& target)
    : m_db1(std::move(db1)), m_db2(std::move(db2)), m_options(std::move(options)),
      m_forwarder(std::make_unique<ForwardingSink>(target, this)) {}

BackgroundCompare::~BackgroundCompare() {
    if (m_forwarder)
        m_forwarder->abandon();
}

CompareOutcome BackgroundCompare::Run() {
    CompareOutcome outcome;
    ForwardingSink& forwarder = *m_forwarder;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        CompareEngine engine(m_db1, m_db2, m_options, forwarder);
        outcome = engine.RunCompare();
    }));
    worker->setObjectName(QStringLiteral("compare"));

    QEventLoop loop;
    // Queued behind the run's last request to take the queue, so everything is handed over
    // before the loop ends.
    connect(
        worker.get(), &QThread::finished, this, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    m_running = true;
    worker->start();
    loop.exec();
    if (worker->isRunning()) {
        // The loop was ended from outside (the application quits): stop the run and stop
        // answering it, so the wait below cannot hang.
        forwarder.cancel();
        forwarder.abandon();
    } else {
        forwarder.drain();
    }
    worker->wait();
    m_running = false;
    return outcome;
}

void BackgroundCompare::Cancel() {
    m_forwarder->cancel();
}

} // namespace skm
