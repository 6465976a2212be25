#pragma once

#include "compare/compareoptions.h"
#include "document/inifile.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace skm {

// A compare document (.skm): the open connections and the compares between them. Connections
// are identified by their connection strings, compares by the 1-based positions of their two
// connections. Pure functions over an IniFile; reading and writing the file is the caller's.

// One stored connection: section "Database" + n.
struct DocumentConnection {
    QString connectionString; // written without any password entry
    bool checked = false;
};

// One stored compare: section "Compare" + n.
struct DocumentCompare {
    int db1 = 0; // 1-based position of DB 1; 0 or less: skipped when opened
    int db2 = 0;
    CompareOptions options;
    // The baseline of accepted differences named for this compare; written only when set.
    QString baseline;
};

struct CompareDocumentContent {
    QList<DocumentConnection> connections; // position n is connections[n - 1]
    QList<DocumentCompare> compares;
};

// What the document records about the program that writes it.
struct DocumentWriter {
    QString productVersion; // "SKM-Version", compared on opening
    QString fileVersion;    // "Prg-Version"
    QString langId;         // "Sprache"
    QDateTime written;      // "Erstellt", local time
    // The values of this program, written now.
    static DocumentWriter ThisProgram();
};

// The document's sections and keys in their order: "Skemora", "Database1".."DatabaseN",
// "Config" with "DBs", "Compare1".."CompareM" (prefixes before their count), then "Compares"
// added to "Config". Password entries are removed from every connection string.
IniFile BuildCompareDocument(const CompareDocumentContent& content, const DocumentWriter& writer);

// True when the document's "SKM-Version" equals productVersion exactly (missing counts as "").
bool DocumentVersionMatches(const IniFile& document, const QString& productVersion);

// "DBs" and "Compares" of "Config" (0 when missing or not numbers).
int DocumentConnectionCount(const IniFile& document);
int DocumentCompareCount(const IniFile& document);

// Section "Database" + position; an empty connection string means the entry is skipped.
DocumentConnection ReadDocumentConnection(const IniFile& document, int position);

// Section "Compare" + number: positions and the six flags as stored (defaults all on but
// "CheckSysTables"; no dependencies between them enforced), then the prefixes "Ausschluss1" to
// "Ausschluss" + "Ausschluesse", empty or missing ones left out; the opt-in checks
// ("CheckNullable", ...) off unless stored.
DocumentCompare ReadDocumentCompare(const IniFile& document, int number);

// The name a document is saved and opened under: ".skm" is appended unless the extension is
// ".skm" in any letter case (report -> report.skm, report.SKM stays, report.txt ->
// report.txt.skm).
QString CompareDocumentFileName(const QString& chosenName);

// The two messages of a document that cannot be used.
QString DocumentNotFoundMessage(const QString& path);
QString DocumentDamagedMessage(const QString& path);

// The file filter of the open and save dialogs.
QString CompareDocumentFilter();

} // namespace skm
