/*
 * Compares the indexes of one table on both sides, matching them by name. Each name of side A is
 * looked up in a NameIndex over side B's names, and a name not found gives a MissingRow. When
 * properties are compared, a name found on both sides has both descriptions fetched with
 * findIndex. Their key fields, source and options are then checked independently, and each
 * mismatch adds its own DifferenceRow, so one index can give zero to three rows. Options are
 * compared as values and shown through IndexOptionTexts.
 */
#include "compare/indexcomparison.h"

#include "compare/comparereporter.h"
#include "compare/comparestep.h"
#include "compare/differencerows.h"
#include "compare/lineescape.h"
#include "compare/nameindex.h"
#include "compare/tablepair.h"
#include "schema/descriptiontexts.h"
#include "schema/tableobject.h"

namespace skm {

namespace {

// "Options: " followed by every option text, each ended by ";".
QString OptionsText(TIndexOptions options) {
    // When IndexOptionTexts leaves texts empty, the result is just "Options: ".
    QStringList texts;
    IndexOptionTexts(options, texts);
    QString result = QStringLiteral("Options: ");
    for (const QString& text : texts)
        result += text + QLatin1Char(';');
    return result;
}

void CompareIndexProperties(CompareReporter& out, const QString& table, const QString& index,
                            const IndexDescription& d1, const IndexDescription& d2) {
    // The lambda binds the table and index names, so each check below supplies only its two
    // values.
    const auto row = [&](const QString& value1, const QString& value2) {
        out.addRow(
            DifferenceRow(ObjectKind::Table, table, EntryKind::Index, index, value1, value2));
    };
    // The fields and sources are compared as exact text; the same prefix goes on both values, so
    // the row shows which property differs.
    if (d1.Fields != d2.Fields)
        row(QStringLiteral("Fields: ") + d1.Fields, QStringLiteral("Fields: ") + d2.Fields);
    if (d1.Source != d2.Source)
        row(QStringLiteral("Source: ") + d1.Source, QStringLiteral("Source: ") + d2.Source);
    // Both sides' options are written out in full, not only the options that differ.
    if (!(d1.Options == d2.Options))
        row(OptionsText(d1.Options), OptionsText(d2.Options));
}

} // namespace

void CompareIndexes(CompareReporter& out, TableObject& table1, TableObject& table2,
                    const CompareStep& step) {
    const QString& table = step.objectName;
    if (!StartTableComparison(out, QStringLiteral("Indizes"), table1, table2, step))
        return;

    const QStringList namesA = table1.indexNames();
    out.yield();
    const NameIndex namesB(table2.indexNames());
    out.yield();
    out.resetBar(CompareSink::Bar::Entries, namesA.size());
    for (const QString& index : namesA) {
        out.yield();
        if (out.keepsLog())
            out.log(QStringLiteral("Vergleich Index ") + EscapeLineBreaks(index) +
                    QStringLiteral(" in Tabelle ") + EscapeLineBreaks(table));
        if (!namesB.contains(index)) {
            out.addRow(
                MissingRow(ObjectKind::Table, table, EntryKind::Index, index, step.direction));
        } else if (step.compareProperties) {
            // Each index is looked up again by name on its own side; if either side does not find
            // it, no property row is written for it.
            const auto d1 = table1.findIndex(index);
            const auto d2 = table2.findIndex(index);
            if (d1 && d2)
                CompareIndexProperties(out, table, index, *d1, *d2);
        }
        out.AdvanceProgress(CompareSink::Bar::Entries);
    }
    table1.close();
    table2.close();
}

} // namespace skm
