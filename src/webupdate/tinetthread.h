#pragma once

#include <QThread>

namespace skm {

class TWebUpdate;

// The worker of one update run: runs the component's RunUpdate and frees itself when it has
// ended; its end is bound to the component's ThreadDone.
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
