/*
 * Turns a CompareDocumentContent into an IniFile and reads its sections back one at a time.
 * BuildCompareDocument writes the "Skemora" header, one "Database" section per connection and one
 * "Compare" section per compare, the latter through WriteCompare, then the two counts in "Config".
 * The readers look up a single section by its 1-based number and fall back to defaults for missing
 * keys. Writer and reader share kFlagKeys and ObjectChecks, so the flags always go out and come
 * back under the same key names.
 */
#include "document/comparedocument.h"

#include "app/versionrecord.h"
#include "schema/connectionstring.h"
#include "schema/namematch.h"

#include <algorithm>

namespace skm {

namespace {

const QString kSkemora = QStringLiteral("Skemora");
const QString kConfig = QStringLiteral("Config");

QString DatabaseSection(int position) {
    return QStringLiteral("Database") + QString::number(position);
}

QString CompareSection(int number) {
    return QStringLiteral("Compare") + QString::number(number);
}

// The highest n for which the section holds a key "Ausschluss" + n. The stored count is only
// followed up to there, so a hand-edited count of millions reads the keys that exist and ends.
int HighestPrefixKey(const IniFile& document, const QString& section) {
    // Key names are compared in ASCII upper case, so "ausschluss3" counts too. With keys
    // Ausschluss1, Ausschluss7 and AusschlussX the result is 7, because "X" does not parse as a
    // number. A bare "Ausschluss" or a negative suffix never raises the result above 0.
    static const QString kPrefixKey = QStringLiteral("AUSSCHLUSS");
    int highest = 0;
    for (const QString& key : document.KeyNames(section)) {
        const QString upper = UpperAscii(key);
        if (!upper.startsWith(kPrefixKey))
            continue;
        bool isNumber = false;
        const int n = upper.mid(kPrefixKey.size()).toInt(&isNumber);
        if (isNumber && n > highest)
            highest = n;
    }
    return highest;
}

// The six flags with their key names and their defaults when read.
struct FlagKey {
    const char* key;
    bool CompareOptions::*flag;
    bool defaultValue;
};

// The defaults apply only on reading; WriteCompare writes all six flags whatever their values.
constexpr FlagKey kFlagKeys[] = {
    {"CheckTables", &CompareOptions::CheckTables, true},
    {"CheckSysTables", &CompareOptions::CheckSysTables, false},
    {"CheckFields", &CompareOptions::CheckFields, true},
    {"CheckIndizes", &CompareOptions::CheckIndizes, true},
    {"CheckProcedures", &CompareOptions::CheckProcedures, true},
    {"CheckParam", &CompareOptions::CheckParam, true},
};

void WriteCompare(IniFile& ini, int number, const DocumentCompare& compare) {
    const QString section = CompareSection(number);
    ini.WriteInteger(section, QStringLiteral("DB1"), compare.db1);
    ini.WriteInteger(section, QStringLiteral("DB2"), compare.db2);
    for (const FlagKey& flag : kFlagKeys)
        ini.WriteBool(section, QString::fromLatin1(flag.key), compare.options.*flag.flag);
    const QStringList& prefixes = compare.options.ExclusionPrefixes;
    // Prefixes are numbered from 1 in list order: ["TMP", "OLD"] gives Ausschluss1=TMP,
    // Ausschluss2=OLD, then Ausschluesse=2.
    for (qsizetype k = 0; k < prefixes.size(); ++k)
        ini.WriteString(section, QStringLiteral("Ausschluss") + QString::number(k + 1),
                        prefixes.at(k));
    ini.WriteInteger(section, QStringLiteral("Ausschluesse"), int(prefixes.size()));
    // The opt-in checks only when set: older programs ignore the keys, and a document without
    // them reads as a compare without them.
    for (const ObjectCheck& check : ObjectChecks())
        if (compare.options.*check.flag)
            ini.WriteBool(section, QString::fromLatin1(check.key), true);
    if (!compare.baseline.isEmpty())
        ini.WriteString(section, QStringLiteral("Baseline"), compare.baseline);
}

} // namespace

DocumentWriter DocumentWriter::ThisProgram() {
    VersionRecord record;
    // The language id is set before the record is read and is written to the document as
    // "Sprache".
    record.LangId = QStringLiteral("0407");
    record.ReadVersionRecord();
    return {record.VersionText(VersionForm::Product), record.FileVersion, record.LangId,
            QDateTime::currentDateTime()};
}

IniFile BuildCompareDocument(const CompareDocumentContent& content, const DocumentWriter& writer) {
    IniFile ini;
    ini.WriteString(kSkemora, QStringLiteral("SKM-Version"), writer.productVersion);
    ini.WriteString(kSkemora, QStringLiteral("Prg-Version"), writer.fileVersion);
    ini.WriteString(kSkemora, QStringLiteral("Sprache"), writer.langId);
    ini.WriteString(kSkemora, QStringLiteral("Erstellt"),
                    writer.written.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    // Position counts the connections as they are written, so "DBs" equals the number of Database
    // sections, and a compare's db1 and db2 refer to these 1-based numbers.
    int position = 0;
    for (const DocumentConnection& connection : content.connections) {
        ++position;
        ini.WriteString(DatabaseSection(position), QStringLiteral("ConnectionString"),
                        RemoveConnectionPasswords(connection.connectionString));
        ini.WriteBool(DatabaseSection(position), QStringLiteral("Checked"), connection.checked);
    }
    ini.WriteInteger(kConfig, QStringLiteral("DBs"), position);
    int number = 0;
    for (const DocumentCompare& compare : content.compares)
        WriteCompare(ini, ++number, compare);
    ini.WriteInteger(kConfig, QStringLiteral("Compares"), number);
    return ini;
}

bool DocumentVersionMatches(const IniFile& document, const QString& productVersion) {
    return document.ReadString(kSkemora, QStringLiteral("SKM-Version")) == productVersion;
}

int DocumentConnectionCount(const IniFile& document) {
    return document.ReadInteger(kConfig, QStringLiteral("DBs"), 0);
}

int DocumentCompareCount(const IniFile& document) {
    return document.ReadInteger(kConfig, QStringLiteral("Compares"), 0);
}

DocumentConnection ReadDocumentConnection(const IniFile& document, int position) {
    const QString section = DatabaseSection(position);
    return {document.ReadString(section, QStringLiteral("ConnectionString")),
            document.ReadBool(section, QStringLiteral("Checked"), false)};
}

DocumentCompare ReadDocumentCompare(const IniFile& document, int number) {
    const QString section = CompareSection(number);
    DocumentCompare compare;
    // A missing DB1 or DB2 reads as 0.
    compare.db1 = document.ReadInteger(section, QStringLiteral("DB1"), 0);
    compare.db2 = document.ReadInteger(section, QStringLiteral("DB2"), 0);
    for (const FlagKey& flag : kFlagKeys)
        compare.options.*flag.flag =
            document.ReadBool(section, QString::fromLatin1(flag.key), flag.defaultValue);
    // The opt-in checks default to false, matching WriteCompare, which stores them only when set.
    for (const ObjectCheck& check : ObjectChecks())
        compare.options.*check.flag =
            document.ReadBool(section, QString::fromLatin1(check.key), false);
    // The loop runs up to the smaller of the stored count and the highest key.
    // Ausschluesse=1000000 with keys up to Ausschluss3 reads 3 keys; Ausschluesse=2 with keys up
    // to Ausschluss5 reads only 1 and 2. A count of 0 or less reads none.
    const int count = std::min(document.ReadInteger(section, QStringLiteral("Ausschluesse"), 0),
                               HighestPrefixKey(document, section));
    for (int k = 1; k <= count; ++k) {
        const QString prefix =
            document.ReadString(section, QStringLiteral("Ausschluss") + QString::number(k));
        // Gaps leave no empty prefix behind, so the list read back can be shorter than its count.
        if (!prefix.isEmpty())
            compare.options.ExclusionPrefixes.append(prefix);
    }
    compare.baseline = document.ReadString(section, QStringLiteral("Baseline"));
    return compare;
}

QString CompareDocumentFileName(const QString& chosenName) {
    // Matches the extension in any letter case, so ".Skm" is kept as chosen.
    if (UpperAscii(chosenName).endsWith(QStringLiteral(".SKM")))
        return chosenName;
    return chosenName + QStringLiteral(".skm");
}

QString DocumentNotFoundMessage(const QString& path) {
    // The path stands on a line of its own between two CR characters.
    return QStringLiteral("Datei: \r") + path + QStringLiteral("\r nicht gefunden.");
}

QString DocumentDamagedMessage(const QString& path) {
    return QStringLiteral("Datei: \r") + path +
           QStringLiteral("\r ist fehlerhaft, oder von einer älteren Version.");
}

QString CompareDocumentFilter() {
    return QStringLiteral("Skemora-Dateien (*.skm)");
}

} // namespace skm
