#pragma once

#include "webupdate/updateinteraction.h"

#include <QStringList>

namespace skm {

// A command line split into program and arguments at blanks, double quotes grouping; no shell
// ever sees the text.
QStringList SplitCommandLine(const QString& commandLine);

// Starts programs detached, without a shell, and opens addresses with xdg-open.
class DesktopLauncher : public UpdateLauncher {
public:
    void StartCommandLine(const QString& commandLine) override;
    void OpenAddress(const QString& address) override;
};

} // namespace skm
