#include "schema/skmerror.h"
#include "schema/workerread.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>

using namespace skm;

namespace {

// The event loop that run waits in needs the application object of a program. It stays until
// the process ends: destroyed among the static objects, it would outlive parts of Qt.
void EnsureApplication() {
    static int argc = 1;
    static char name[] = "workerread_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

// Waits until `released` is set; only the calling thread's events can set it.
void WaitUntil(const std::atomic<bool>& released) {
    while (!released.load())
        QThread::yieldCurrentThread();
}

// An object that holds its read, as a window does, and ends the read when it goes away.
class ReadOwner : public QObject {
public:
    ~ReadOwner() override { released = true; }
    std::atomic<bool> released{false};
    WorkerRead reader; // destroyed before the flag it waits for
};

} // namespace

TEST(WorkerRead, RunsOnAnotherThreadWhileTheCallingThreadsEventsGoOn) {
    EnsureApplication();
    WorkerRead reader;
    std::atomic<bool> released{false};
    bool runningSeen = false;
    Qt::HANDLE readThread = nullptr;
    // The read can only end once a timer of the calling thread has run.
    QTimer::singleShot(0, [&] {
        runningSeen = reader.isRunning();
        released = true;
    });
    EXPECT_TRUE(reader.run(
        [&] {
            readThread = QThread::currentThreadId();
            WaitUntil(released);
        },
        nullptr));
    EXPECT_TRUE(runningSeen);
    EXPECT_FALSE(reader.isRunning());
    EXPECT_NE(readThread, QThread::currentThreadId());
}

TEST(WorkerRead, AFailureOfTheReadIsThrownOnTheCallingThread) {
    EnsureApplication();
    WorkerRead reader;
    try {
        reader.run([] { throw ConnectionLostError(QStringLiteral("Abfrage abgebrochen.")); },
                   nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const ConnectionLostError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Abfrage abgebrochen."));
    }
    EXPECT_FALSE(reader.isRunning());
    // The next read runs as usual.
    int value = 0;
    EXPECT_TRUE(reader.run([&] { value = 7; }, nullptr));
    EXPECT_EQ(value, 7);
}

TEST(WorkerRead, AnOwnerDestroyedDuringTheReadEndsTheWaitWithFalse) {
    EnsureApplication();
    auto* owner = new ReadOwner;
    QTimer::singleShot(0, [owner] { delete owner; });
    const bool done = owner->reader.run([owner] { WaitUntil(owner->released); }, owner);
    EXPECT_FALSE(done);
}
