#pragma once

#include "compare/resulttable.h"

#include <QByteArray>
#include <QString>

namespace skm {

// What an export action writes. The generic action (Ctrl+E) names no format and writes nothing.
enum class ExportFormat { None, Word, Excel, Html };

// By the name of the executed action: ExtrasExportDOC, ExtrasExportXLS, ExtrasExportHTML.
ExportFormat ExportFormatOfAction(const QString& actionName);

// The file dialog's filter ("Text (*.ext);;Text2 (*.ext2)"): for Word and Excel the format
// actually written comes first, then the classic extension; empty for None.
QString ExportFilter(ExportFormat format);

// The file's bytes; empty for None.
QByteArray ExportBytes(ExportFormat format, const ResultTable& table);

// Writes an export under the name exactly as chosen: the file is replaced as a whole (written
// beside it and renamed into place), so a failure leaves the old file as it was; a pipe or a
// device is written directly. Throws
// SkmError "Cannot create file " + name when it cannot be written.
void WriteExportFile(const QString& fileName, const QByteArray& bytes);

} // namespace skm
