#pragma once

#include <QThread>

namespace skm {

class TWebUpdate;

// The worker of one update run: runs the component's RunUpdate; its end is bound to the
// component's ThreadDone. The component owns it and waits for its whole end (the thread's own
// clean-up after `finished` included) before it starts another or goes away, so that a program
// that ends after the run never ends while the worker still cleans up.
class TInetThread : public QThread {
    Q_OBJECT

public:
    explicit TInetThread(TWebUpdate& owner);

protected:
    void run() override;

private:
    TWebUpdate& m_owner;
};

} // namespace skm
