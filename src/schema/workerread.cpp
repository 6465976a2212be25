#include "schema/workerread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <exception>

namespace skm {

WorkerRead::WorkerRead() = default;

WorkerRead::~WorkerRead() {
    if (m_worker)
        m_worker->wait();
}

bool WorkerRead::run(const std::function<void()>& read, QObject* owner) {
    const QPointer<QObject> alive(owner);
    std::exception_ptr failure;
    m_worker.reset(QThread::create([&read, &failure] {
        try {
            read();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    QObject::connect(m_worker.get(), &QThread::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    // The owner can go away while its read waits (its window closed); the destructor above has
    // then waited for the read, and the loop ends with the owner.
    if (owner)
        QObject::connect(owner, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (QCoreApplication::instance())
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &loop,
                         &QEventLoop::quit);
    m_worker->start();
    loop.exec();
    if (owner && !alive)
        return false;
    // Ended from outside (the application quits): the read still has to end before its data goes.
    m_worker->wait();
    m_worker.reset();
    if (failure)
        std::rethrow_exception(failure);
    return true;
}

} // namespace skm
