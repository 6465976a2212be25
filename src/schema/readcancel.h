#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>

namespace skm {

// A request to stop reading a catalogue, made on one thread and seen on the thread that reads:
// a wait for a server wakes at once (the descriptor becomes readable), and a read that is
// running is interrupted by the hook its backend has set for the time of the read.
class ReadCancel {
public:
    ReadCancel();
    ~ReadCancel();
    ReadCancel(const ReadCancel&) = delete;
    ReadCancel& operator=(const ReadCancel&) = delete;

    // Any thread; the first call counts.
    void cancel();
    bool requested() const { return m_requested.load(std::memory_order_acquire); }
    // Readable once cancel() was called; -1 when the system gave none (then waits end only by
    // their own timeout or progress).
    int descriptor() const { return m_descriptor; }

    // What cancel() calls to stop a running read (a server-side cancel, an interrupt of the
    // embedded database); added and removed by each reading thread around its read, which
    // checks requested() before it starts.
    int addInterrupt(std::function<void()> interrupt);
    void removeInterrupt(int id);

private:
    std::atomic<bool> m_requested{false};
    int m_descriptor = -1;
    std::mutex m_mutex;
    int m_lastId = 0;
    std::map<int, std::function<void()>> m_interrupts;
};

// Sets a backend's interrupt for the lifetime of a read.
class ReadInterruptScope {
public:
    ReadInterruptScope(ReadCancel* cancel, std::function<void()> interrupt)
        : m_cancel(cancel), m_id(cancel ? cancel->addInterrupt(std::move(interrupt)) : 0) {}
    ~ReadInterruptScope() {
        if (m_cancel)
            m_cancel->removeInterrupt(m_id);
    }
    ReadInterruptScope(const ReadInterruptScope&) = delete;
    ReadInterruptScope& operator=(const ReadInterruptScope&) = delete;

private:
    ReadCancel* m_cancel;
    int m_id;
};

} // namespace skm
