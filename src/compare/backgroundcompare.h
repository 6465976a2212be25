#pragma once

#include "compare/compareoptions.h"
#include "compare/compareoutcome.h"
#include "compare/compareside.h"
#include "compare/comparesink.h"

#include <QObject>
#include <memory>

namespace skm {

class ForwardingSink;

// Runs one compare on a worker thread and hands every sink call to a sink that lives on the
// calling thread, in the order the run makes them. Rows and log lines travel in batches and
// progress as the latest bar states, so a large compare does not flood the calling thread;
// setCompareRunning and showErrorMessage wait until the calling thread has handled them, so the
// main window's rules and a message box take effect before the run goes on, as if it ran there.
//
// Thread contract: construct, Run and destroy on the calling thread (the user-interface thread
// of the window that owns `target`); Cancel may be called from any thread. `target` must outlive
// Run; nothing reaches it after Run returned.
class BackgroundCompare final : public QObject {
    Q_OBJECT
public:
    BackgroundCompare(CompareSide db1, CompareSide db2, CompareOptions options,
                      CompareSink& target);
    ~BackgroundCompare() override;

    // Starts the run and waits for its end in a local event loop, so the calling thread's
    // events (painting, the cancel button, sorting) keep running meanwhile.
    CompareOutcome Run();
    // Asks the run to stop at its next progress step.
    void Cancel();
    bool isRunning() const { return m_running; }

private:
    CompareSide m_db1;
    CompareSide m_db2;
    CompareOptions m_options;
    std::unique_ptr<ForwardingSink> m_forwarder;
    bool m_running = false;
};

} // namespace skm
