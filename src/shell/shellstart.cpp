/*
 * Ties the command line to the single-instance socket. A second start turns its documents into
 * Open lines and sends them to the running program's socket. The registration switches write or
 * remove the document type. ProgramSocketPath derives the socket from the program path, so a
 * sender and a receiver started from the same program file arrive at the same path.
 */
#include "shell/shellstart.h"

#include "app/commandline.h"
#include "schema/skmerror.h"
#include "shell/programassociation.h"
#include "shell/singleinstance.h"

#include <QDir>
#include <QTextStream>

namespace skm {

namespace {

// Each wait step in SendShellExecute (connect, write, answer) gets this full time, so one forward
// can take longer than 5000 ms in total.
constexpr int ForwardTimeoutMs = 5000;

} // namespace

QString ProgramSocketPath(const QString& programPath) {
    return ShellSocketPath(ShellServiceName(programPath), QString::fromLatin1(ShellTopic));
}

std::optional<QString> ForwardedOpenText(const QStringList& arguments, const QString& programPath) {
    const CommandLineOutcome outcome = ProcessCommandLine(arguments, programPath);
    if (outcome.documents.isEmpty()) {
        return std::nullopt;
    }
    QStringList lines;
    for (const QString& document : outcome.documents) {
        // The receiver splits execute text at every line break, so such a path would arrive as
        // broken lines; the whole forward is refused instead of dropping one document.
        if (document.contains(QLatin1Char('\n')) || document.contains(QLatin1Char('\r'))) {
            return std::nullopt;
        }
        // Relative documents are resolved against this start's current folder, because the running
        // program has a current folder of its own.
        lines.append(OpenDocumentLine(QDir::current().absoluteFilePath(document)));
    }
    return lines.join(QLatin1Char('\n'));
}

bool ForwardDocumentsToRunningInstance(const QStringList& arguments, const QString& programPath) {
    const std::optional<QString> text = ForwardedOpenText(arguments, programPath);
    if (!text) {
        return false;
    }
    try {
        // ProgramSocketPath may raise SkmError when the folder check fails; it is caught like a
        // refused connection, so this start goes on as the first one.
        return SendShellExecute(ProgramSocketPath(programPath), *text, ForwardTimeoutMs);
    } catch (const SkmError&) {
        return false;
    }
}

std::optional<int> RunRegistrationSwitch(const QStringList& arguments, const QString& programPath) {
    if (!ClosesAtOnce(arguments)) {
        return std::nullopt;
    }
    // Index 0 holds the program itself, as InstallShellIntegration's mid(1) shows. Any switch
    // other than "/REGISTER" (any case) unregisters.
    const bool registering = arguments.at(1).toUpper() == QLatin1String("/REGISTER");
    try {
        if (registering) {
            RegisterProgramDocumentType(programPath);
        } else {
            UnregisterProgramDocumentType(programPath);
        }
    } catch (const SkmError& error) {
        QTextStream(stderr) << error.message() << Qt::endl;
        return 1;
    }
    return 0;
}

} // namespace skm
