#include "compare/bothsides.h"

#include "compare/comparesink.h"
#include "schema/connection.h"
#include "schema/readcancel.h"
#include "schema/schemabackend.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace skm {

namespace {

// How often the waiting thread looks at the sink; the end of both reads wakes it at once.
constexpr std::chrono::milliseconds kLookInterval{20};

struct Side {
    Connection& connection;
    std::exception_ptr failure;
    QStringList notices;
};

void OpenAndRead(Side& side, const CatalogueParts& parts, const ReadCancel& cancel) {
    try {
        side.connection.open();
    } catch (...) {
        side.failure = std::current_exception();
        return;
    }
    side.notices = side.connection.takeNotices();
    if (cancel.requested())
        return;
    try {
        side.connection.preload(parts);
    } catch (...) {
        // Left to the passes, which read again what they need and report its failure.
    }
}

// Stops both threads quickly when the waiting thread leaves by an exception (of the sink).
struct CancelWhenUnwinding {
    ReadCancel& cancel;
    int exceptions = std::uncaught_exceptions();
    ~CancelWhenUnwinding() {
        if (std::uncaught_exceptions() > exceptions)
            cancel.cancel();
    }
};

} // namespace

std::array<QStringList, 2> OpenBothSides(Connection& connection1, Connection& connection2,
                                         const CatalogueParts& parts, CompareSink& sink) {
    // The owner's own cancel, when it has one, also ends the waits of the passes after this.
    std::shared_ptr<ReadCancel> cancel = sink.readCancel();
    if (!cancel)
        cancel = std::make_shared<ReadCancel>();
    connection1.setCancel(cancel);
    connection2.setCancel(cancel);
    std::array<Side, 2> sides{Side{connection1, {}, {}}, Side{connection2, {}, {}}};
    std::mutex mutex;
    std::condition_variable finished;
    int running = 2;
    const auto work = [&](Side& side) {
        OpenAndRead(side, parts, *cancel);
        {
            const std::lock_guard lock(mutex);
            --running;
        }
        finished.notify_one();
    };
    {
        const std::jthread thread1(work, std::ref(sides[0]));
        const std::jthread thread2(work, std::ref(sides[1]));
        const CancelWhenUnwinding cancelWhenUnwinding{*cancel};
        std::unique_lock lock(mutex);
        while (running > 0) {
            finished.wait_for(lock, kLookInterval);
            lock.unlock();
            sink.yield();
            if (sink.cancelRequested())
                cancel->cancel();
            lock.lock();
        }
    }
    for (const Side& side : sides)
        if (side.failure)
            std::rethrow_exception(side.failure);
    return {sides[0].notices, sides[1].notices};
}

} // namespace skm
