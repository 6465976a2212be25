/*
 * Starts commands and opens addresses on a desktop by handing them directly to QProcess as a
 * program and argument list, never through a shell.
 */
#include "webupdate/desktoplauncher.h"

#include <QProcess>

namespace skm {

QStringList SplitCommandLine(const QString& commandLine) {
    return QProcess::splitCommand(commandLine);
}

void DesktopLauncher::StartCommandLine(const QString& commandLine) {
    QStringList arguments = SplitCommandLine(commandLine);
    if (arguments.isEmpty())
        return;
    // The first word is the program and the rest are its arguments; an empty command line starts
    // nothing.
    const QString program = arguments.takeFirst();
    QProcess::startDetached(program, arguments);
}

void DesktopLauncher::OpenAddress(const QString& address) {
    // An empty address opens nothing.
    if (!address.isEmpty())
        QProcess::startDetached(QStringLiteral("xdg-open"), {address});
}

} // namespace skm
