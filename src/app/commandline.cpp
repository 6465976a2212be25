#include "app/commandline.h"

#include "schema/namematch.h"

namespace skm {

namespace {

bool IsSwitch(const QString& argument) {
    return argument.startsWith(QLatin1Char('/')) || argument.startsWith(QLatin1Char('-'));
}

} // namespace

CommandLineOutcome ProcessCommandLine(const QStringList& arguments, const QString& programPath) {
    CommandLineOutcome outcome;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (IsSwitch(argument)) {
            const QString name = UpperAscii(argument.mid(1));
            if (name == QLatin1String("NOCOMPARE") || name == QLatin1String("NC")) {
                outcome.compareOnOpen = false;
            }
            continue;
        }
        // Argument 0 names the program itself, though not always by its full path.
        if (i == 0 || argument == programPath) {
            continue;
        }
        outcome.documents.append(argument);
    }
    return outcome;
}

bool ClosesAtOnce(const QStringList& arguments) {
    if (arguments.size() < 2) {
        return false;
    }
    const QString first = arguments.at(1).toUpper();
    return first == QLatin1String("/REGISTER") || first == QLatin1String("/UNREGISTER");
}

} // namespace skm
