/*
 * Compares the field lists of one table on both sides. Each field of side A is looked up by name
 * among the fields of side B: a field not found gives a MissingRow, and a field found is passed to
 * TypeOrSizeRow when properties are compared. StartTableComparison decides first whether the table
 * is compared at all. The CompareReporter collects the rows, the log lines and the progress.
 */
#include "compare/fieldcomparison.h"

#include "compare/comparereporter.h"
#include "compare/comparestep.h"
#include "compare/differencerows.h"
#include "compare/lineescape.h"
#include "compare/nameindex.h"
#include "compare/tablepair.h"
#include "schema/tableobject.h"

namespace skm {

namespace {

void CompareFieldProperties(CompareReporter& out, const QString& table, const FieldDescription& f,
                            const FieldDescription& g) {
    // TypeOrSizeRow gets the data type, size and type name of both fields and returns an optional
    // row; when it returns none, nothing is added.
    if (auto row =
            TypeOrSizeRow(ObjectKind::Table, table, EntryKind::Field, f.Name,
                          {f.DataType, f.Size, f.TypeName}, {g.DataType, g.Size, g.TypeName}))
        out.addRow(*row);
}

} // namespace

void CompareFields(CompareReporter& out, TableObject& table1, TableObject& table2,
                   const CompareStep& step) {
    const QString& table = step.objectName;
    if (!StartTableComparison(out, QStringLiteral("Felder"), table1, table2, step))
        return;

    const QList<FieldDescription>& fieldsA = table1.fields();
    const QList<FieldDescription>& fieldsB = table2.fields();
    // The names of side B are indexed once under the locale rule, so a field whose name differs
    // only in case is found and not reported missing.
    const NameIndex namesB(NamesOf(fieldsB));
    out.resetBar(CompareSink::Bar::Entries, fieldsA.size());
    for (const FieldDescription& f : fieldsA) {
        // The log text is built only when a log is kept, and names are escaped so that a line
        // break in a name cannot split the log line.
        if (out.keepsLog())
            out.log(QStringLiteral("Vergleiche Feld ") + EscapeLineBreaks(f.Name) +
                    QStringLiteral(" in Tabelle ") + EscapeLineBreaks(table));
        out.yield();
        // found can index fieldsB directly because namesB was built from NamesOf(fieldsB) in list
        // order.
        const qsizetype found = namesB.indexOf(f.Name);
        if (found < 0)
            out.addRow(
                MissingRow(ObjectKind::Table, table, EntryKind::Field, f.Name, step.direction));
        else if (step.compareProperties)
            CompareFieldProperties(out, table, f, fieldsB[found]);
        out.AdvanceProgress(CompareSink::Bar::Entries);
    }
    table1.close();
    table2.close();
}

} // namespace skm
