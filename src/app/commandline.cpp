#include "app/commandline.h"

#include "schema/namematch.h"

#include <QFileInfo>

namespace skm {

namespace {

bool LooksLikeSwitch(const QString& argument) {
    return argument.startsWith(QLatin1Char('/')) || argument.startsWith(QLatin1Char('-'));
}

// The switch names the program knows; they keep their meaning even where a file of that
// name happens to exist.
bool IsKnownSwitchName(const QString& name) {
    return name == QLatin1String("NOCOMPARE") || name == QLatin1String("NC") ||
           name == QLatin1String("REGISTER") || name == QLatin1String("UNREGISTER");
}

// A Linux path starts with "/" as well: a file manager passes documents as absolute paths.
// Such an argument is a document when it names an existing file or holds a second "/".
bool NamesADocument(const QString& argument) {
    return argument.count(QLatin1Char('/')) >= 2 || QFileInfo(argument).isFile();
}

} // namespace

bool IsCommandLineSwitch(const QString& argument) {
    if (!LooksLikeSwitch(argument)) {
        return false;
    }
    return IsKnownSwitchName(UpperAscii(argument.mid(1))) || !NamesADocument(argument);
}

CommandLineOutcome ProcessCommandLine(const QStringList& arguments, const QString& programPath) {
    CommandLineOutcome outcome;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // Argument 0 names the program itself, though not always by its full path.
        if (i == 0 || argument == programPath) {
            continue;
        }
        if (IsCommandLineSwitch(argument)) {
            const QString name = UpperAscii(argument.mid(1));
            if (name == QLatin1String("NOCOMPARE") || name == QLatin1String("NC")) {
                outcome.compareOnOpen = false;
            }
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
