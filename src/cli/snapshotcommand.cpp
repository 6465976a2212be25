/*
 * Implements the "snapshot" subcommand. ParseSnapshotArguments turns the words after "snapshot"
 * into SnapshotArguments, and run either prints help or calls takeSnapshot. run turns any
 * exception into one line on errors with status 2. takeSnapshot resolves the source to a
 * connection string, refuses an output that is the source itself, and opens the connection. It
 * then captures the catalogue with an optional progress display, and the further objects when
 * asked. The connection is closed and the file written before any warnings or the summary line are
 * printed.
 */
#include "cli/snapshotcommand.h"

#include "cli/sourceresolver.h"
#include "cli/terminalprogress.h"
#include "schema/catalogsnapshot.h"
#include "schema/connection.h"
#include "schema/connectiondescription.h"
#include "schema/datalink.h"
#include "schema/skmerror.h"
#include "schema/snapshotfile.h"

#include <QFileInfo>
#include <optional>
#include <unistd.h>

namespace skm::cli {
namespace {

// next must point at the value and is moved past it. An empty value counts as missing, as in
// "--output=" or -o "".
QString TakeValue(const QStringList& arguments, qsizetype& next, const QString& name) {
    if (next >= arguments.size() || arguments.at(next).isEmpty())
        throw SkmError(QStringLiteral("Der Option %1 fehlt ihr Wert.").arg(name));
    return arguments.at(next++);
}

// canonicalFilePath is empty for a file that does not exist, so a new output file never matches.
// Existing paths are compared after links are resolved.
void RefuseSourceAsTarget(const QString& target, const QString& source) {
    const QString targetPath = QFileInfo(target).canonicalFilePath();
    if (!targetPath.isEmpty() && QFileInfo(source).canonicalFilePath() == targetPath)
        throw SkmError(
            QStringLiteral("Die Datei \"%1\" ist die Quelle und wird nicht überschrieben.")
                .arg(target));
}

void WarnUnreadable(const CatalogueSnapshot& snapshot, const std::function<void(QString)>& warn) {
    for (const SnapshotTable& table : snapshot.tables) {
        // A table's own error is reported instead of its index error, so each table gives at most
        // one warning.
        if (!table.error.isEmpty())
            warn(QStringLiteral("Warnung: Tabelle %1 nicht lesbar: %2")
                     .arg(table.name, table.error));
        else if (!table.indexError.isEmpty())
            warn(QStringLiteral("Warnung: Indexe der Tabelle %1 nicht lesbar: %2")
                     .arg(table.name, table.indexError));
    }
    for (const SnapshotProcedure& procedure : snapshot.procedures)
        if (!procedure.error.isEmpty())
            warn(QStringLiteral("Warnung: Parameter der Procedure %1 nicht lesbar: %2")
                     .arg(procedure.name, procedure.error));
}

} // namespace

SnapshotArguments ParseSnapshotArguments(const QStringList& arguments) {
    SnapshotArguments result;
    QStringList positional;
    qsizetype next = 0;
    while (next < arguments.size()) {
        const QString argument = arguments.at(next++);
        // Help returns at once, so later arguments, even faulty ones, are not checked.
        if (argument == u"--help" || argument == u"-h") {
            result.help = true;
            return result;
        }
        if (argument == u"--output" || argument == u"-o") {
            // Refused only when a file is already set at this point.
            if (!result.outputFile.isEmpty())
                throw SkmError(
                    QStringLiteral("Die Option %1 ist mehrfach angegeben.").arg(argument));
            result.outputFile = TakeValue(arguments, next, argument);
        } else if (argument.startsWith(u"--output=")) {
            // mid(9) skips the nine characters of "--output=". The value goes through TakeValue
            // with a one-element list, so an empty inline value gets the same message as a missing
            // one.
            QStringList inlineValue{argument.mid(9)};
            qsizetype first = 0;
            result.outputFile = TakeValue(inlineValue, first, QStringLiteral("--output"));
        } else if (argument == u"--quiet" || argument == u"-q") {
            result.quiet = true;
        } else if (argument == u"--all-objects") {
            result.allObjects = true;
        } else if (argument.startsWith(u'-') && argument != u"-") {
            throw SkmError(
                QStringLiteral("Unbekannte Option \"%1\"; snapshot --help zeigt alle Optionen.")
                    .arg(argument));
        } else {
            positional.append(argument);
        }
    }
    // No source gives "angegeben: 0". Two sources give 2, and the missing --output is reported
    // only after that check.
    if (positional.size() != 1)
        throw SkmError(QStringLiteral("snapshot erwartet genau eine Quelle, angegeben: %1.")
                           .arg(positional.size()));
    if (result.outputFile.isEmpty())
        throw SkmError(QStringLiteral("snapshot braucht --output DATEI."));
    result.source = positional.first();
    return result;
}

QString SnapshotHelpText() {
    return QStringLiteral(
        "Aufruf: skemora-cli snapshot QUELLE --output DATEI [--all-objects] [--quiet]\n"
        "\n"
        "Schreibt den Katalog der QUELLE (Tabellen, Sichten und Systemtabellen mit Feldern\n"
        "und Indexen, Proceduren mit Parametern) als Snapshot-Datei (JSON, UTF-8). Die Datei\n"
        "kann später überall als Quelle stehen, wo eine Datenbank stehen kann: als Pfad\n"
        "(Endung .skmsnap oder .json) oder als Provider=Snapshot;Data Source=DATEI.\n"
        "\n"
        "QUELLE wie bei compare: Verbindungs-String, SQLite-Datei, .udl-Datei oder Snapshot.\n"
        "\n"
        "Optionen:\n"
        "  --output DATEI, -o   die Snapshot-Datei (erst am Ende an ihren Platz gestellt)\n"
        "  --all-objects        auch Null-Werte, Vorgaben, Fremdschlüssel, Prüfungen, Trigger,\n"
        "                       Tabellenarten, Definitionen, Sequenzen und Typen aufnehmen\n"
        "  --quiet, -q          nichts auf die Standardausgabe schreiben, kein Fortschritt\n"
        "  --help, -h           diese Hilfe zeigen\n"
        "\n"
        "Rückgabewert: 0 Snapshot geschrieben, 2 nicht möglich.\n");
}

int SnapshotCommand::run(const QStringList& arguments) {
    try {
        const SnapshotArguments parsed = ParseSnapshotArguments(arguments);
        if (parsed.help) {
            // The help text's last newline is dropped because print adds one.
            print(m_out, SnapshotHelpText().chopped(1));
            return 0;
        }
        return takeSnapshot(parsed);
    } catch (const SkmError& error) {
        // simplified collapses line breaks and runs of whitespace in the message, so the error
        // stays on one line.
        print(m_errors, QStringLiteral("skemora-cli: ") + error.message().simplified());
    } catch (const std::exception& error) {
        print(m_errors, QStringLiteral("skemora-cli: ") + QString::fromLocal8Bit(error.what()));
    }
    return 2;
}

int SnapshotCommand::takeSnapshot(const SnapshotArguments& arguments) {
    // The source is resolved first, so an unusable source fails before the target check. The
    // target check comes before connecting.
    const QString connectionString = ResolveSource(arguments.source);
    RefuseSourceAsTarget(arguments.outputFile, arguments.source);
    Connection connection(connectionString);
    try {
        connection.open();
    } catch (const SkmError& error) {
        throw SkmError(QStringLiteral("Verbindung kann nicht geöffnet werden: ") + error.message());
    }

    std::optional<TerminalProgress> progress;
    // Progress is shown only when not quiet and when the errors stream is a terminal.
    if (!arguments.quiet && isatty(fileno(m_errors)))
        progress.emplace(m_errors, QStringList{QStringLiteral("Snapshot")});
    // The callback always returns true and narrows the counts to int.
    const auto report = [&](qsizetype done, qsizetype total) {
        if (progress)
            progress->setObjects(static_cast<int>(done), static_cast<int>(total));
        return true;
    };
    CatalogueSnapshot snapshot = CaptureSnapshot(
        connection, ConnectionTitle(ResolveConnectionString(connectionString)), report);
    // CaptureObjects uses the same open connection, so it must come before close.
    if (arguments.allObjects)
        snapshot.objects = CaptureObjects(connection);
    connection.close();
    // The progress display ends before any line is printed on the streams.
    progress.reset();

    // Warnings appear only after the file has been written. A failed write throws into run, and no
    // warnings are printed.
    WriteSnapshotFile(arguments.outputFile, snapshot);
    WarnUnreadable(snapshot, [this](const QString& line) { print(m_errors, line); });
    if (!arguments.quiet)
        print(m_out, QStringLiteral("Snapshot mit %1 Tabellen und %2 Proceduren geschrieben: %3")
                         .arg(snapshot.tables.size())
                         .arg(snapshot.procedures.size())
                         .arg(arguments.outputFile));
    return 0;
}

void SnapshotCommand::print(std::FILE* stream, const QString& line) const {
    const QByteArray bytes = (line + u'\n').toUtf8();
    // Each line is flushed at once, so lines on the two streams appear in the order they were
    // printed.
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace skm::cli
