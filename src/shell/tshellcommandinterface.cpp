/*
 * Dispatches shell commands from execute text and from program arguments to the handler members,
 * and turns FileAssociations lines into registrations. StandardCommands pairs the addresses of the
 * four handler members with their verb names, so registering and dispatching use one table.
 * Handlers are std::function members read when a command arrives, so they may be assigned after
 * construction. Every handler call goes through CallSwallowing.
 */
#include "shell/tshellcommandinterface.h"

#include "shell/commatext.h"
#include "shell/keystore.h"
#include "shell/tfileassociation.h"

#include <QRegularExpression>

namespace skm {

namespace {

bool SameCommand(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// Calls a handler; whatever it raises stays here, as the shell always gets its answer.
template <typename Handler, typename... Args>
void CallSwallowing(const Handler& handler, const Args&... args) {
    try {
        handler(args...);
    } catch (...) {
    }
}

bool StartsAsSwitch(const QString& argument) {
    return argument.startsWith(QLatin1Char('/')) || argument.startsWith(QLatin1Char('-'));
}

} // namespace

TShellCommandInterface::TShellCommandInterface(QObject* parent) : QObject(parent) {
    // This name is passed as the topic in RegisterAssociations, so renaming the object changes
    // what gets registered.
    setObjectName(QStringLiteral("ShellCommandInterface"));
}

std::array<TShellCommandInterface::StandardCommand, 4>
TShellCommandInterface::StandardCommands() const {
    // The entries point at this object's members; *handler tells whether one is assigned.
    return {{{&OnCmdOpenFile, QStringLiteral("Open")},
             {&OnCmdNewFile, QStringLiteral("New")},
             {&OnCmdPrintFile, QStringLiteral("Print")},
             {&OnCmdPrintFileTo, QStringLiteral("PrintTo")}}};
}

void TShellCommandInterface::RegisterAssociations(KeyStore& store, const QString& programPath) {
    for (qsizetype i = FileAssociations.size() - 1; i >= 0; --i) {
        TFileAssociation association = TFileAssociation::ParseAssociation(FileAssociations.at(i));
        association.BlankStartOption = BlankStartOption;
        // Standard verbs are added only with exactly one definition line that owns its type, and
        // only for assigned handlers. A command the line already names keeps its argument.
        if (FileAssociations.size() == 1 && association.Owns) {
            for (const auto& [handler, name] : StandardCommands()) {
                if (*handler && association.IndexOfCommand(name) < 0) {
                    association.SetCommand(name, QString());
                }
            }
        }
        association.WriteToRegistry(store, objectName(), programPath);
    }
    // Flushing happens once, after all lines.
    store.Flush();
}

void TShellCommandInterface::UnregisterAssociations(KeyStore& store) {
    for (qsizetype i = FileAssociations.size() - 1; i >= 0; --i) {
        TFileAssociation::ParseAssociation(FileAssociations.at(i)).RemoveFromRegistry(store);
    }
    store.Flush();
}

bool TShellCommandInterface::DispatchShellCommand(const QString& command, const QString& fileName,
                                                  const QString& option) {
    bool handled = false;
    for (const auto& [handler, name] : StandardCommands()) {
        // Verbs match in any case, so "print" runs OnCmdPrintFile.
        if (SameCommand(command, name) && *handler) {
            CallSwallowing(*handler, fileName, option);
            handled = true;
        }
    }
    // OnCmdCustom also gets a standard verb whose handler is unassigned.
    if (!handled && OnCmdCustom) {
        CallSwallowing(OnCmdCustom, command, fileName, option);
        handled = true;
    }
    return handled;
}

bool TShellCommandInterface::RunCommandLine(const QString& line) {
    // At least one character must stand between the brackets; "[]" is not run and goes on to
    // OnExecuteMacro.
    if (line.size() <= 2 || !line.startsWith(QLatin1Char('[')) ||
        !line.endsWith(QLatin1Char(']'))) {
        return false;
    }
    const QStringList elements = SplitCommaText(line.mid(1, line.size() - 2));
    if (elements.isEmpty()) {
        // A bracketed line with no elements counts as handled, so it never reaches OnExecuteMacro.
        return true; // dropped, not passed on
    }
    // Elements after the second are joined by blanks: Print, f, a, b gives option "a b".
    const QString option = elements.mid(2).join(QLatin1Char(' '));
    return DispatchShellCommand(elements.first(), elements.value(1), option);
}

void TShellCommandInterface::ExecuteShellText(const QString& text) {
    // The static expression is built once. SkipEmptyParts drops blank lines, including those
    // between "\r\n" pairs.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList unhandled;
    for (const QString& line : text.split(lineBreak, Qt::SkipEmptyParts)) {
        if (!RunCommandLine(line)) {
            unhandled.append(line);
        }
    }
    // All unhandled lines of one text go to the macro handler together, in one call.
    if (!unhandled.isEmpty() && OnExecuteMacro) {
        CallSwallowing(OnExecuteMacro, unhandled);
    }
}

void TShellCommandInterface::ProcessCommandLine(const QStringList& arguments) {
    // The last argument is dispatched first.
    for (qsizetype i = arguments.size() - 1; i >= 0; --i) {
        const QString& argument = arguments.at(i);
        if (StartsAsSwitch(argument) && argument.contains(QLatin1Char(':'))) {
            const qsizetype colon = argument.indexOf(QLatin1Char(':'));
            // "/Print:f.txt/x" gives command "Print", fileName "f.txt" and option "x". Without '/'
            // in the rest, the first '-' splits it.
            const QString command = argument.mid(1, colon - 1);
            const QString rest = argument.mid(colon + 1);
            qsizetype split = rest.indexOf(QLatin1Char('/'));
            if (split < 0) {
                split = rest.indexOf(QLatin1Char('-'));
            }
            const QString fileName = split < 0 ? rest : rest.left(split);
            const QString option = split < 0 ? QString() : rest.mid(split + 1);
            DispatchShellCommand(command, fileName, option);
        } else if (!argument.isEmpty() && !StartsAsSwitch(argument)) {
            DispatchShellCommand(QStringLiteral("Open"), argument, QString());
        } else if (StartsAsSwitch(argument) && OnCommandSwitch) {
            // The leading '/' or '-' is cut, so "/quiet" passes "quiet".
            CallSwallowing(OnCommandSwitch, argument.mid(1));
        }
    }
}

} // namespace skm
