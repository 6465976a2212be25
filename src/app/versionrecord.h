#pragma once

#include <QString>

namespace skm {

// The forms of the version text shown by the program.
enum class VersionForm {
    Product,             // the ProductVersion value
    Numbered,            // a.b, with " Beta c" when c > 0
    NumberedWithRelease, // as Numbered, followed by " (Release: d)"
};

// Reader of the program's version record. The record is fixed at build time; it has one string
// block, for the German language key "0407". A read for another language key finds nothing and
// leaves the values as they were, as a file without a version record does.
class VersionRecord {
public:
    // The language whose block is read; the reader's own default is "040C", the main window
    // sets "0407".
    QString LangId = QStringLiteral("040C");
    // The file whose record is read; the program sets its own path before every read.
    QString ExeName;

    QString FileVersion;
    QString ProductVersion;
    QString OriginalFilename;
    QString ProductName;

    void ReadVersionRecord();
    // Reads the record, then forms the text.
    QString VersionText(VersionForm form);

    // The numbered form built from a file version "a.b.c.d".
    static QString NumberedVersion(const QString& fileVersion, bool withRelease);
};

} // namespace skm
