#include "schema/readcancel.h"

#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace skm {

ReadCancel::ReadCancel() : m_descriptor(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

ReadCancel::~ReadCancel() {
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

// The lock is held from the request to the last interrupt: a reader woken by the descriptor
// cannot remove its interrupt (the server-side cancel of its query) before it has run, which
// would leave the query waiting on the server after the reader has gone.
void ReadCancel::cancel() {
    const std::lock_guard lock(m_mutex);
    if (m_requested.exchange(true, std::memory_order_acq_rel))
        return;
    if (m_descriptor >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_descriptor, &one, sizeof one);
    }
    for (const auto& [id, interrupt] : m_interrupts)
        interrupt();
}

int ReadCancel::addInterrupt(std::function<void()> interrupt) {
    const std::lock_guard lock(m_mutex);
    m_interrupts.emplace(++m_lastId, std::move(interrupt));
    return m_lastId;
}

void ReadCancel::removeInterrupt(int id) {
    const std::lock_guard lock(m_mutex);
    m_interrupts.erase(id);
}

} // namespace skm
