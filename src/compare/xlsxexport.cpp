#include "compare/xlsxexport.h"

#include "schema/skmerror.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <array>
#include <xlsxwriter.h>

namespace skm {

namespace {

// The grid's column widths in pixels, as Excel character widths.
constexpr std::array<double, ResultRow::ColumnCount> ColumnWidths{9, 11, 22, 13, 27, 17, 17};
// The longest text an Excel cell holds.
constexpr qsizetype MaxCellLength = 32767;
constexpr qsizetype MaxSheetNameLength = 31;

SkmError WorkbookError(lxw_error error) {
    return SkmError(QStringLiteral("Die Excel-Datei kann nicht erstellt werden: ") +
                    QString::fromUtf8(lxw_strerror(error)));
}

// Without CR; other control characters but TAB and LF cannot stand in the sheet's XML either.
QByteArray CellText(const QString& text) {
    QString cell = text;
    cell.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\t' && c != u'\n'; });
    if (cell.size() > MaxCellLength)
        cell.truncate(MaxCellLength);
    return cell.toUtf8();
}

// Sheet names have at most 31 characters, none of []:*?/\, and differ from each other
// regardless of case.
QString SheetName(const QString& title, int number, QSet<QString>& used) {
    QString name = title;
    for (const QChar bad : QStringLiteral("[]:*?/\\"))
        name.replace(bad, QLatin1Char('_'));
    name = name.trimmed().left(MaxSheetNameLength);
    if (name.isEmpty())
        name = QStringLiteral("Tabelle%1").arg(number);
    QString unique = name;
    for (int suffix = 2; used.contains(unique.toLower()); ++suffix) {
        const QString tail = QStringLiteral(" (%1)").arg(suffix);
        unique = name.left(MaxSheetNameLength - tail.size()) + tail;
    }
    used.insert(unique.toLower());
    return unique;
}

class Workbook {
public:
    explicit Workbook(const QString& path) : m_path(QFile::encodeName(path)) {
        lxw_workbook_options options{};
        // Rows go straight to disk: the memory stays small for any number of rows.
        options.constant_memory = LXW_TRUE;
        m_workbook = workbook_new_opt(m_path.constData(), &options);
        if (m_workbook == nullptr)
            throw WorkbookError(LXW_ERROR_CREATING_XLSX_FILE);
        m_text = workbook_add_format(m_workbook);
        format_set_num_format(m_text, "@");
    }
    ~Workbook() {
        if (m_workbook != nullptr)
            workbook_close(m_workbook);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    void addSheet(const QString& name, const ResultTable& table) {
        const QByteArray utf8 = name.toUtf8();
        lxw_worksheet* sheet = workbook_add_worksheet(m_workbook, utf8.constData());
        if (sheet == nullptr)
            throw WorkbookError(LXW_ERROR_SHEETNAME_ALREADY_USED);
        for (lxw_col_t column = 0; column < ColumnWidths.size(); ++column)
            worksheet_set_column(sheet, column, column, ColumnWidths[column], m_text);
        writeRow(sheet, 0, table.header);
        lxw_row_t row = 1;
        for (const ResultRow& cells : table.rows)
            writeRow(sheet, row++, cells);
    }

    void close() {
        lxw_workbook* workbook = std::exchange(m_workbook, nullptr);
        const lxw_error error = workbook_close(workbook);
        if (error != LXW_NO_ERROR)
            throw WorkbookError(error);
    }

private:
    void writeRow(lxw_worksheet* sheet, lxw_row_t row, const ResultRow& cells) {
        for (lxw_col_t column = 0; column < ResultRow::ColumnCount; ++column) {
            const QByteArray text = CellText(cells[column]);
            const lxw_error error =
                text.isEmpty()
                    ? worksheet_write_blank(sheet, row, column, m_text)
                    : worksheet_write_string(sheet, row, column, text.constData(), m_text);
            if (error != LXW_NO_ERROR)
                throw WorkbookError(error);
        }
    }

    QByteArray m_path;
    lxw_workbook* m_workbook = nullptr;
    lxw_format* m_text = nullptr;
};

} // namespace

QByteArray XlsxExport(const ResultTable& table) {
    return XlsxExport(std::vector<ExportPart>{{QString(), &table}});
}

QByteArray XlsxExport(const std::vector<ExportPart>& parts) {
    // libxlsxwriter writes to a file; the workbook is built in a private folder and read back,
    // so that the caller decides how the target file is replaced.
    QTemporaryDir folder;
    if (!folder.isValid())
        throw SkmError(QStringLiteral("Die Excel-Datei kann nicht erstellt werden: kein "
                                      "temporärer Ordner (%1).")
                           .arg(folder.errorString()));
    const QString path = folder.filePath(QStringLiteral("export.xlsx"));
    {
        Workbook workbook(path);
        QSet<QString> used;
        int number = 1;
        for (const ExportPart& part : parts)
            workbook.addSheet(SheetName(part.title, number++, used), *part.table);
        workbook.close();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SkmError(QStringLiteral("Die Excel-Datei kann nicht gelesen werden: ") +
                       file.errorString());
    return file.readAll();
}

} // namespace skm
