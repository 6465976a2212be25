/*
 * Maps an export action's name to a format, then maps that format to its file-dialog filter and to
 * its bytes, which come from the Word, Excel or HTML writer; WriteExportFile puts the bytes on
 * disk. An unknown name gives None, and None gives an empty filter and empty bytes.
 */
#include "compare/exportformat.h"

#include "compare/docxexport.h"
#include "compare/htmlexport.h"
#include "compare/xlsxexport.h"
#include "schema/skmerror.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace skm {

ExportFormat ExportFormatOfAction(const QString& actionName) {
    if (actionName == u"ExtrasExportDOC")
        return ExportFormat::Word;
    if (actionName == u"ExtrasExportXLS")
        return ExportFormat::Excel;
    if (actionName == u"ExtrasExportHTML")
        return ExportFormat::Html;
    return ExportFormat::None;
}

QString ExportFilter(ExportFormat format) {
    switch (format) {
    case ExportFormat::Word:
        return QStringLiteral("Worddokument (*.docx);;Worddokument (*.doc)");
    case ExportFormat::Excel:
        return QStringLiteral("Excel-Arbeitsmappe (*.xlsx);;Excel-Dateien (*.xls)");
    case ExportFormat::Html:
        return QStringLiteral("HTML-Dateien (*.htm);;HTML-Dateien (*.html)");
    case ExportFormat::None:
        break;
    }
    return {};
}

QByteArray ExportBytes(ExportFormat format, const ResultTable& table) {
    switch (format) {
    case ExportFormat::Word:
        return DocxExport(table);
    case ExportFormat::Excel:
        return XlsxExport(table);
    case ExportFormat::Html:
        return HtmlExport(table);
    case ExportFormat::None:
        break;
    }
    return {};
}

void WriteExportFile(const QString& fileName, const QByteArray& bytes) {
    const QFileInfo target(fileName);
    // Only an existing entry that is not a regular file takes this branch; a name that does not
    // exist yet, or a regular file, goes through QSaveFile below.
    if (target.exists() && !target.isFile()) {
        // A pipe or a device is written directly; renaming onto it would replace it.
        QFile special(fileName);
        // A directory is refused before open is tried, and a write shorter than the bytes counts
        // as a failure.
        if (target.isDir() || !special.open(QIODevice::WriteOnly) ||
            special.write(bytes) != bytes.size())
            throw SkmError(QStringLiteral("Cannot create file ") + fileName);
        return;
    }
    QSaveFile file(fileName);
    // commit returns false when the temporary file cannot be renamed into place, and that throws
    // the same error as a failed open or write.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw SkmError(QStringLiteral("Cannot create file ") + fileName);
}

} // namespace skm
