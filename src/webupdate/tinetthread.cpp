/*
 * Runs the owner's RunUpdate on a worker thread; the thread's end calls ThreadDone.
 */
#include "webupdate/tinetthread.h"

#include "webupdate/twebupdate.h"

namespace skm {

TInetThread::TInetThread(TWebUpdate& owner) : m_owner(owner) {
    connect(this, &QThread::finished, &owner, &TWebUpdate::ThreadDone);
}

void TInetThread::run() {
    m_owner.RunUpdate();
}

} // namespace skm
