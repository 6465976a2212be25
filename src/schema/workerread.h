#pragma once

#include <QPointer>
#include <functional>
#include <memory>

class QObject;
class QThread;

namespace skm {

// One read at a time on a worker thread, waited for in a local event loop of the calling thread,
// so that its events (painting, a click that cancels the read) keep running meanwhile.
//
// Thread contract: construct, run and destroy on one thread (the owner's); the read itself runs
// on the worker and must touch nothing that the calling thread uses while it waits. run is not
// reentrant: a caller that is asked for a second read while one runs cancels the first and
// reads again once run returned.
class WorkerRead {
public:
    WorkerRead();
    // Waits for the end of a running read (its owner cancels it first), so that nothing the read
    // uses goes away under it.
    ~WorkerRead();
    WorkerRead(const WorkerRead&) = delete;
    WorkerRead& operator=(const WorkerRead&) = delete;

    // Runs `read` on a worker thread and returns once it ended; its exception is thrown again
    // here. Returns false, touching nothing more, when `owner` (the object that holds this one)
    // was destroyed while the read ran: the caller must then return at once as well.
    bool run(const std::function<void()>& read, QObject* owner);
    bool isRunning() const { return m_worker != nullptr; }

private:
    std::unique_ptr<QThread> m_worker;
};

} // namespace skm
