/*
 * Turns the skemora-cli argument list into a CliArguments value and merges command-line flags into
 * stored compare options. ParseCliArguments runs a one-pass ArgumentReader: options are handled as
 * they are met, while every other word is collected and checked afterwards, first by takeCommand
 * and then by takeFormat. Each flag set on the command line is also recorded in flagsGiven, which
 * OverrideOptions later replays over options stored in a document. Every rejected input throws
 * SkmError with a German message.
 */
#include "cli/cliarguments.h"

#include "schema/skmerror.h"

#include <QFileInfo>

namespace skm::cli {
namespace {

OutputFormat ParseFormat(const QString& value) {
    // Only the exact lowercase names are accepted; "JSON" or an empty value throws.
    if (value == u"table")
        return OutputFormat::Table;
    if (value == u"tsv")
        return OutputFormat::Tsv;
    if (value == u"json")
        return OutputFormat::Json;
    if (value == u"html")
        return OutputFormat::Html;
    if (value == u"xlsx")
        return OutputFormat::Xlsx;
    if (value == u"docx")
        return OutputFormat::Docx;
    throw SkmError(QStringLiteral("Unbekanntes Format \"%1\"; erlaubt sind table, tsv, json, "
                                  "html, xlsx und docx.")
                       .arg(value));
}

// Walks the argument list once; options may stand before, between or after the sources.
class ArgumentReader {
public:
    explicit ArgumentReader(const QStringList& arguments) : m_arguments(arguments) {}

    CliArguments read() {
        QStringList positional;
        bool optionsEnded = false;
        // m_next can advance by two in one turn when an option consumes its separate value.
        while (m_next < m_arguments.size()) {
            const QString argument = m_arguments.at(m_next++);
            // After "--", any word without a leading dash and a lone "-" are positional, so "--
            // -x" passes "-x" on as a word.
            if (optionsEnded || !argument.startsWith(u'-') || argument == u"-") {
                positional.append(argument);
                continue;
            }
            if (argument == u"--") {
                optionsEnded = true;
                continue;
            }
            if (argument == u"--help" || argument == u"-h") {
                // Help and version return at once: later arguments are not read and no command is
                // required, so "--help" alone is valid.
                m_result.request = CliArguments::Request::Help;
                return m_result;
            }
            if (argument == u"--version") {
                m_result.request = CliArguments::Request::Version;
                return m_result;
            }
            readOption(argument);
        }
        takeCommand(positional);
        // takeFormat runs after takeCommand, so a command error is reported before a format error.
        takeFormat();
        return m_result;
    }

private:
    void readOption(const QString& argument) {
        // "--name=value" is the same as "--name value".
        const qsizetype equals = argument.indexOf(u'=');
        const QString name = equals < 0 ? argument : argument.left(equals);
        // The inline value is reset for every option, so one option's value never carries over to
        // the next. Example: "--format=json" gives name "--format" and value "json"; "--exclude="
        // gives an empty value, which nonEmptyValue rejects.
        m_inlineValue = equals < 0 ? std::optional<QString>() : argument.mid(equals + 1);

        // Flag options take no value, so "--tables=yes" throws; each use is appended to
        // flagsGiven, even when it repeats an earlier one.
        if (name == u"--tables" || name == u"--no-tables")
            setFlag(name, &CompareOptions::CheckTables, name == u"--tables");
        else if (name == u"--sys-tables" || name == u"--no-sys-tables")
            setFlag(name, &CompareOptions::CheckSysTables, name == u"--sys-tables");
        else if (name == u"--fields" || name == u"--no-fields")
            setFlag(name, &CompareOptions::CheckFields, name == u"--fields");
        else if (name == u"--indexes" || name == u"--no-indexes")
            setFlag(name, &CompareOptions::CheckIndizes, name == u"--indexes");
        else if (name == u"--procedures" || name == u"--no-procedures")
            setFlag(name, &CompareOptions::CheckProcedures, name == u"--procedures");
        else if (name == u"--params" || name == u"--no-params")
            setFlag(name, &CompareOptions::CheckParam, name == u"--params");
        else if (readObjectCheck(name))
            ;
        else if (name == u"--quiet" || name == u"-q")
            switchOn(name, m_result.quiet);
        else if (name == u"--exclude") {
            // Each --exclude appends one prefix; exclusionsGiven tells OverrideOptions to replace
            // the stored list.
            m_result.options.ExclusionPrefixes.append(nonEmptyValue(name));
            m_result.exclusionsGiven = true;
        } else if (name == u"--only")
            m_result.only = positiveNumber(name);
        else if (name == u"--format") {
            // A repeated --format is allowed and the last one wins; m_formatGiven stops takeFormat
            // from choosing the format by the output name.
            m_result.format = ParseFormat(value(name));
            m_formatGiven = true;
        } else if (name == u"--output" || name == u"-o")
            setOnce(name, m_result.outputFile, nonEmptyValue(name));
        else if (name == u"--log")
            setOnce(name, m_result.logFile, nonEmptyValue(name));
        else if (name == u"--baseline")
            setOnce(name, m_result.baselineFile, nonEmptyValue(name));
        else if (name == u"--write-baseline")
            setOnce(name, m_result.writeBaselineFile, nonEmptyValue(name));
        else
            throw SkmError(
                QStringLiteral("Unbekannte Option \"%1\"; --help zeigt alle Optionen.").arg(name));
    }

    // "--nullable" and the other opt-in checks, their "--no-" forms, and "--all-objects".
    bool readObjectCheck(const QString& name) {
        // For "--all-objects" every check is switched on and recorded, giving one flagsGiven entry
        // per check.
        const bool all = name == u"--all-objects";
        bool known = all;
        for (const ObjectCheck& check : ObjectChecks()) {
            const QString on = QLatin1String(check.cliName);
            // The off form replaces the first two characters of cliName with "--no-", so
            // "--nullable" pairs with "--no-nullable".
            const QString off = QStringLiteral("--no-") + on.mid(2);
            if (all || name == on || name == off) {
                // name != off is true both for the on form and for --all-objects, so only the off
                // form clears the flag.
                setFlag(name, check.flag, name != off);
                known = true;
            }
        }
        return known;
    }

    void setFlag(const QString& name, bool CompareOptions::*flag, bool value) {
        refuseInlineValue(name);
        m_result.options.*flag = value;
        // Recording the pair lets OverrideOptions reapply exactly the flags given, in order: a
        // check switched on by --all-objects and then off by its own --no- form ends off.
        m_result.flagsGiven.append({flag, value});
    }
    int positiveNumber(const QString& name) {
        const QString text = value(name);
        bool ok = false;
        const int number = text.toInt(&ok);
        // Values such as "0", "-3" or "abc" throw, and the number must fit an int.
        if (!ok || number < 1)
            throw SkmError(
                QStringLiteral("Der Wert der Option %1 muss eine Zahl ab 1 sein, nicht \"%2\".")
                    .arg(name, text));
        return number;
    }
    void switchOn(const QString& name, bool& flag) {
        refuseInlineValue(name);
        flag = true;
    }
    void refuseInlineValue(const QString& name) const {
        if (m_inlineValue)
            throw SkmError(QStringLiteral("Die Option %1 erwartet keinen Wert.").arg(name));
    }

    QString value(const QString& name) {
        if (m_inlineValue)
            return *m_inlineValue;
        if (m_next >= m_arguments.size())
            throw SkmError(QStringLiteral("Der Option %1 fehlt ihr Wert.").arg(name));
        // Without an inline value, the next argument is taken as the value even when it starts
        // with a dash, so "--output --quiet" names the output file "--quiet".
        return m_arguments.at(m_next++);
    }
    QString nonEmptyValue(const QString& name) {
        QString text = value(name);
        if (text.isEmpty())
            throw SkmError(QStringLiteral("Der Wert der Option %1 ist leer.").arg(name));
        return text;
    }
    static void setOnce(const QString& name, QString& target, const QString& text) {
        // The targets start empty and nonEmptyValue never yields an empty text, so a non-empty
        // target means the option was already given.
        if (!target.isEmpty())
            throw SkmError(QStringLiteral("Die Option %1 ist mehrfach angegeben.").arg(name));
        target = text;
    }

    void takeCommand(const QStringList& positional) {
        if (positional.isEmpty())
            throw SkmError(
                QStringLiteral("Kein Befehl angegeben. Aufruf: skemora-cli compare "
                               "QUELLE1 QUELLE2 [Optionen] oder skemora-cli run DOKUMENT.skm "
                               "[Optionen]; --help zeigt alle Optionen."));
        // run returns here, before the --only check below, which is why --only is accepted only
        // for run.
        if (positional.first() == u"run") {
            takeRun(positional);
            return;
        }
        if (positional.first() != u"compare")
            throw SkmError(
                QStringLiteral("Unbekannter Befehl \"%1\"; die Befehle sind compare, run, "
                               "snapshot und update.")
                    .arg(positional.first()));
        if (m_result.only != 0)
            throw SkmError(QStringLiteral("Die Option --only gilt nur für run."));
        // Sources are counted without the command word: "compare a" reports 1.
        if (positional.size() < 3)
            throw SkmError(QStringLiteral("compare erwartet zwei Quellen (QUELLE1 QUELLE2), "
                                          "angegeben: %1.")
                               .arg(positional.size() - 1));
        if (positional.size() > 3)
            throw SkmError(QStringLiteral("Überzähliges Argument \"%1\"; compare erwartet genau "
                                          "zwei Quellen.")
                               .arg(positional.at(3)));
        // The sources are stored as given; their kind is not checked here.
        m_result.source1 = positional.at(1);
        m_result.source2 = positional.at(2);
    }

    void takeFormat() {
        // An explicit --format wins over the output name: "--output r.xlsx" chooses Xlsx, but
        // "--format tsv --output r.xlsx" stays Tsv.
        if (!m_formatGiven && !m_result.outputFile.isEmpty())
            m_result.format = FormatOfFileName(m_result.outputFile);
        const bool binary =
            m_result.format == OutputFormat::Xlsx || m_result.format == OutputFormat::Docx;
        // Only an explicit --format xlsx or docx can reach this throw, since a format taken from
        // the file name implies an output file.
        if (binary && m_result.outputFile.isEmpty())
            throw SkmError(QStringLiteral("Das Format %1 braucht --output DATEI; es wird nicht "
                                          "auf die Standardausgabe geschrieben.")
                               .arg(m_result.format == OutputFormat::Xlsx ? u"xlsx" : u"docx"));
    }

    void takeRun(const QStringList& positional) {
        // Exactly one document must follow run; its path is stored as given, without checking that
        // it exists.
        if (positional.size() < 2)
            throw SkmError(QStringLiteral("run erwartet ein Vergleichsdokument (DOKUMENT.skm)."));
        if (positional.size() > 2)
            throw SkmError(QStringLiteral("Überzähliges Argument \"%1\"; run erwartet genau "
                                          "ein Vergleichsdokument.")
                               .arg(positional.at(2)));
        m_result.command = CliArguments::Command::Run;
        m_result.document = positional.at(1);
    }

    const QStringList& m_arguments;
    bool m_formatGiven = false;
    // Index of the next unread argument; value() advances it when it consumes an option's separate
    // value.
    qsizetype m_next = 0;
    // Holds the text after '=' for the option being read, or an empty optional when the option had
    // no '='.
    std::optional<QString> m_inlineValue;
    CliArguments m_result;
};

} // namespace

OutputFormat FormatOfFileName(const QString& fileName) {
    // Only the last suffix counts and case is ignored: "Report.HTM" gives Html, "a.tar.json" gives
    // Json, and a missing or unknown suffix gives Table.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"htm" || suffix == u"html")
        return OutputFormat::Html;
    if (suffix == u"xlsx")
        return OutputFormat::Xlsx;
    if (suffix == u"docx")
        return OutputFormat::Docx;
    if (suffix == u"json")
        return OutputFormat::Json;
    if (suffix == u"tsv")
        return OutputFormat::Tsv;
    return OutputFormat::Table;
}

CliArguments ParseCliArguments(const QStringList& arguments) {
    // The reader is a temporary, so its reference to arguments never outlives this call.
    return ArgumentReader(arguments).read();
}

CompareOptions OverrideOptions(CompareOptions stored, const CliArguments& arguments) {
    // Only flags named on the command line override stored values; they are replayed in the order
    // given, so the last mention of a flag wins.
    for (const auto& [flag, value] : arguments.flagsGiven)
        stored.*flag = value;
    // Given prefixes replace the stored list rather than extend it: stored {"tmp"} with --exclude
    // old leaves {"old"}.
    if (arguments.exclusionsGiven)
        stored.ExclusionPrefixes = arguments.options.ExclusionPrefixes;
    return stored;
}

QString CliHelpText() {
    // The option names listed here must match the ones readOption accepts, or the help would show
    // options that throw.
    return QStringLiteral(
        "Aufruf: skemora-cli compare QUELLE1 QUELLE2 [Optionen]\n"
        "        skemora-cli run DOKUMENT.skm [Optionen] [--only N]\n"
        "        skemora-cli snapshot QUELLE --output DATEI\n"
        "        skemora-cli update [--url ADRESSE] [--yes] [--accept-licence] [--dry-run]\n"
        "        (skemora-cli snapshot --help und update --help beschreiben diese Befehle)\n"
        "\n"
        "Vergleicht die Schemata zweier Datenbanken mit derselben Vergleichslogik wie das\n"
        "Programm skemora und gibt jeden Unterschied als eine Zeile aus.\n"
        "\n"
        "run öffnet die Verbindungen eines Vergleichsdokuments (.skm) und führt jeden darin\n"
        "gespeicherten Vergleich in seiner Reihenfolge mit seinen gespeicherten Optionen aus;\n"
        "die Optionen der Befehlszeile gehen den gespeicherten vor. Jeder Vergleich beginnt\n"
        "mit der Zeile \"Vergleich TITEL1 mit TITEL2\" (json: ein Array mit \"caption\";\n"
        "html und docx: eine Tabelle je Vergleich, xlsx: ein Tabellenblatt je Vergleich).\n"
        "Dokumente enthalten keine Passwörter: die Verbindung n des Dokuments nimmt ihr\n"
        "Passwort aus SKEMORA_PASSWORD_n, sonst aus SKEMORA_PASSWORD (nicht für SQLite);\n"
        "PostgreSQL nutzt außerdem PGPASSWORD und ~/.pgpass. Es wird nie nachgefragt.\n"
        "\n"
        "QUELLE ist ein Verbindungs-String (Provider=...;...), der Pfad einer vorhandenen\n"
        "SQLite-Datei (kurz für Provider=SQLite;Data Source=PFAD), eine .udl-Datei oder eine\n"
        "Snapshot-Datei (.skmsnap oder JSON; skemora-cli snapshot --help).\n"
        "Ein PostgreSQL-Verbindungs-String ohne Password nutzt PGPASSWORD oder ~/.pgpass.\n"
        "\n"
        "Optionen:\n"
        "  --no-tables          Tabellenlisten nicht vergleichen (--tables: doch)\n"
        "  --sys-tables         Systemtabellen einbeziehen (--no-sys-tables: nicht)\n"
        "  --no-fields          Felder gleichnamiger Tabellen nicht vergleichen (--fields)\n"
        "  --no-indexes         Indexe gleichnamiger Tabellen nicht vergleichen (--indexes)\n"
        "  --no-procedures      Procedurelisten nicht vergleichen (--procedures)\n"
        "  --no-params          Parameter gleichnamiger Proceduren nicht vergleichen\n"
        "                       (--params)\n"
        "  --nullable           Null-Werte (NOT NULL) gleichnamiger Felder vergleichen\n"
        "  --defaults           Vorgabewerte gleichnamiger Felder vergleichen\n"
        "  --foreign-keys       Fremdschlüssel gleichnamiger Tabellen vergleichen\n"
        "  --checks             Prüfungen (CHECK) gleichnamiger Tabellen vergleichen\n"
        "  --triggers           Trigger gleichnamiger Tabellen vergleichen\n"
        "  --kinds              Art gleichnamiger Tabellen vergleichen (Tabelle oder Sicht)\n"
        "  --definitions        Rumpf und Rückgabetyp gleichnamiger Proceduren vergleichen\n"
        "  --sequences          Sequenzen vergleichen\n"
        "  --types              Aufzählungstypen und Domänen vergleichen\n"
        "  --all-objects        alle neun eben genannten Vergleiche (je mit --no-...: nicht)\n"
        "  --exclude PRÄFIX     Tabellen, Proceduren, Sequenzen und Typen mit diesem\n"
        "                       Namensanfang auslassen\n"
        "                       (Groß-/Kleinschreibung egal; mehrfach angebbar)\n"
        "  --format FORMAT      table (Vorgabe), tsv, json, html, xlsx oder docx\n"
        "                       (xlsx und docx nur mit --output)\n"
        "  --output DATEI       Ergebnis in DATEI statt auf die Standardausgabe schreiben;\n"
        "                       ohne --format wählt die Endung .htm, .html, .xlsx, .docx,\n"
        "                       .json oder .tsv das Format\n"
        "  --log DATEI          Protokoll des Vergleichs in DATEI schreiben (ohne Passwörter)\n"
        "  --baseline DATEI     akzeptierte Unterschiede (eine frühere tsv- oder json-Ausgabe):\n"
        "                       sie werden als akzeptiert markiert, nicht mehr auftretende als\n"
        "                       erledigt aufgeführt; Rückgabewert 1 nur bei neuen Unterschieden\n"
        "  --write-baseline DATEI  die gefundenen Unterschiede als Baseline schreiben\n"
        "                       (json, mit Endung .tsv als tsv)\n"
        "  --only N             run: nur den N-ten Vergleich des Dokuments ausführen\n"
        "  --quiet, -q          nichts auf die Standardausgabe schreiben, kein Fortschritt\n"
        "  --help, -h           diese Hilfe zeigen\n"
        "  --version            Versionsnummer zeigen\n"
        "\n"
        "Rückgabewert: 0 keine Unterschiede, 1 Unterschiede gefunden, 2 Vergleich nicht\n"
        "möglich (falsche Argumente, Verbindung nicht möglich, Namensliste nicht lesbar,\n"
        "Dokument fehlt oder ist unbrauchbar; bei run: in mindestens einem Vergleich).\n");
}

} // namespace skm::cli
