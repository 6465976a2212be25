/*
 * Compares the per-table catalogue entries for one step of a table pass: column rules, foreign
 * keys, checks, triggers and the table kind. CompareTableObjects picks side A and side B from the
 * step's direction, fetches both TableObjects from ObjectCatalogues, and runs only the kinds that
 * both sides could read. Named entries go through CompareNamedEntries, which reports names that B
 * lacks in every visit and property differences only when the step compares properties. Each
 * property helper turns a pair of entries into labelled text pairs, and only unequal pairs become
 * rows. Column rules and the table kind are compared only in the property visit.
 */
#include "compare/tableobjectcomparison.h"

#include "compare/comparereporter.h"
#include "compare/comparestep.h"
#include "compare/differencerows.h"
#include "compare/lineescape.h"
#include "compare/nameindex.h"
#include "compare/objectcatalogues.h"
#include "schema/sqltext.h"

#include <functional>

namespace skm {

namespace {

using Values = std::pair<QString, QString>;

// Not even built when the owner drops the log.
void LogStart(CompareReporter& out, const QString& what, const CompareStep& step) {
    if (out.keepsLog())
        out.log(QStringLiteral("Vergleiche ") + what + QStringLiteral(" (") +
                step.directionDigit() + QStringLiteral(") in Tabelle ") +
                EscapeLineBreaks(step.objectName));
}

QString NullText(bool nullable) {
    return nullable ? QStringLiteral("Null: erlaubt") : QStringLiteral("Null: nicht erlaubt");
}

QString DefaultText(const QString* value) {
    return QStringLiteral("Vorgabe: ") + (value ? NormalizedSql(*value) : QString());
}

bool SameDefault(const QString* a, const QString* b) {
    // Two absent defaults are equal, and an absent one differs from a present one; the texts are
    // compared only when both exist.
    return a && b ? *a == *b : a == b;
}

QString KindText(std::optional<TableKind> kind) {
    QString text = QStringLiteral("Art: ");
    // An unset kind is shown as "andere", the same text as TableKind::Other.
    switch (kind.value_or(TableKind::Other)) {
    case TableKind::Table:
        return text + QStringLiteral("Tabelle");
    case TableKind::View:
        return text + QStringLiteral("Sicht");
    case TableKind::MaterializedView:
        return text + QStringLiteral("Materialisierte Sicht");
    case TableKind::PartitionedTable:
        return text + QStringLiteral("Partitionierte Tabelle");
    case TableKind::Other:
        break;
    }
    return text + QStringLiteral("andere");
}

// Nullability and default of every field of side A that side B has too.
void CompareColumnRules(CompareReporter& out, const ColumnRules& fieldsA,
                        const ColumnRules& fieldsB, const CompareOptions& options,
                        const CompareStep& step) {
    LogStart(out, QStringLiteral("Feldeigenschaften"), step);
    // The bar is reset before the empty check, so it is reset for this step even when side A has
    // no fields.
    out.resetBar(CompareSink::Bar::Entries, fieldsA.size());
    if (fieldsA.isEmpty())
        return;
    // This index is built with NameIndex's default rule, not the ASCII rule the parameters use.
    const NameIndex namesB(fieldsB.names());
    for (qsizetype i = 0; i < fieldsA.size(); ++i) {
        const qsizetype found = namesB.indexOf(fieldsA.name(i));
        if (found >= 0) {
            const auto row = [&](const QString& value1, const QString& value2) {
                out.addRow(DifferenceRow(ObjectKind::Table, step.objectName, EntryKind::Field,
                                         fieldsA.name(i), value1, value2));
            };
            const bool nullableA = fieldsA.nullable(i);
            const bool nullableB = fieldsB.nullable(found);
            // Each rule has its own option, so one field can give a nullability row, a default
            // row, both or neither.
            if (options.CheckNullable && nullableA != nullableB)
                row(NullText(nullableA), NullText(nullableB));
            const QString* defaultA = fieldsA.defaultText(i);
            const QString* defaultB = fieldsB.defaultText(found);
            if (options.CheckDefaults && !SameDefault(defaultA, defaultB)) {
                const QString default1 = DefaultText(defaultA);
                const QString default2 = DefaultText(defaultB);
                // Raw texts that differ can still match after NormalizedSql, and an absent default
                // prints like an empty one. The shown texts are therefore compared again before a
                // row is added.
                if (default1 != default2)
                    row(default1, default2);
            }
        }
        out.AdvanceProgress(CompareSink::Bar::Entries);
    }
}

// Entries identified by their names: those side B lacks give "fehlt"; in the first visit, every
// property that differs gives a row with the two texts `properties` returns for it.
template <typename Entry>
void CompareNamedEntries(
    CompareReporter& out, const QString& what, EntryKind entry, const QList<Entry>& entriesA,
    const QList<Entry>& entriesB, const CompareStep& step,
    const std::function<std::vector<Values>(const Entry&, const Entry&)>& properties) {
    LogStart(out, what, step);
    out.resetBar(CompareSink::Bar::Entries, entriesA.size());
    if (entriesA.isEmpty())
        return;
    const NameIndex namesB(NamesOf(entriesB));
    for (const Entry& a : entriesA) {
        const qsizetype found = namesB.indexOf(a.Name);
        // A name that B lacks is reported in every visit; the step's direction tells which side
        // lacks it.
        if (found < 0) {
            out.addRow(
                MissingRow(ObjectKind::Table, step.objectName, entry, a.Name, step.direction));
        } else if (step.compareProperties) {
            // Only pairs whose texts differ become rows: a foreign key with changed rules but the
            // same fields and target gives one row.
            for (const auto& [value1, value2] : properties(a, entriesB[found]))
                if (value1 != value2)
                    out.addRow(DifferenceRow(ObjectKind::Table, step.objectName, entry, a.Name,
                                             value1, value2));
        }
        out.AdvanceProgress(CompareSink::Bar::Entries);
    }
}

QString Rules(const ForeignKeyDescription& key) {
    // Gives, for example, "Regeln: ON DELETE CASCADE; ON UPDATE NO ACTION".
    return QStringLiteral("Regeln: ON DELETE ") + key.OnDelete + QStringLiteral("; ON UPDATE ") +
           key.OnUpdate;
}

std::vector<Values> ForeignKeyProperties(const ForeignKeyDescription& a,
                                         const ForeignKeyDescription& b) {
    const auto fields = [](const ForeignKeyDescription& key) -> QString {
        return QStringLiteral("Fields: ") + key.Fields.join(u';');
    };
    const auto target = [](const ForeignKeyDescription& key) -> QString {
        return QStringLiteral("Ziel: ") + key.TargetTable + u'(' + key.TargetFields.join(u';') +
               u')';
    };
    std::vector<Values> values;
    values.emplace_back(fields(a), fields(b));
    // The target is the table with its fields in brackets, for example "Ziel: Kunde(Id;Nr)".
    values.emplace_back(target(a), target(b));
    values.emplace_back(Rules(a), Rules(b));
    return values;
}

std::vector<Values> CheckProperties(const CheckDescription& a, const CheckDescription& b) {
    const QString expression = QStringLiteral("Ausdruck: ");
    std::vector<Values> values;
    values.emplace_back(expression + NormalizedSql(a.Expression),
                        expression + NormalizedSql(b.Expression));
    return values;
}

std::vector<Values> TriggerProperties(const TriggerDescription& a, const TriggerDescription& b) {
    const QString definitionA = NormalizedSql(a.Definition);
    const QString definitionB = NormalizedSql(b.Definition);
    // Equal normalized definitions give no pair at all, which also skips building the excerpts.
    if (definitionA == definitionB)
        return {};
    const auto [excerptA, excerptB] = DifferenceExcerpts(definitionA, definitionB);
    const QString definition = QStringLiteral("Definition: ");
    std::vector<Values> values;
    values.emplace_back(definition + excerptA, definition + excerptB);
    return values;
}

} // namespace

void CompareTableObjects(CompareReporter& out, const ObjectCatalogues& objects,
                         const CompareOptions& options, const CompareStep& step) {
    const ObjectKinds& kinds = objects.comparable();
    const int dbA = step.direction;
    // Direction 1 compares side 1 against side 2, and direction 2 the reverse (3 - 2 = 1), so each
    // direction reports what its side B lacks.
    const int dbB = 3 - step.direction;
    const TableObjects& a = objects.table(dbA, step.objectName);
    const TableObjects& b = objects.table(dbB, step.objectName);
    // Column rules produce no missing rows here, so they run only in the property visit.
    if (kinds.columnRules && step.compareProperties)
        CompareColumnRules(out, a.Columns, b.Columns, options, step);
    if (kinds.foreignKeys)
        CompareNamedEntries<ForeignKeyDescription>(out, QStringLiteral("Fremdschlüssel"),
                                                   EntryKind::ForeignKey, a.ForeignKeys,
                                                   b.ForeignKeys, step, ForeignKeyProperties);
    if (kinds.checks)
        CompareNamedEntries<CheckDescription>(out, QStringLiteral("Prüfungen"), EntryKind::Check,
                                              a.Checks, b.Checks, step, CheckProperties);
    if (kinds.triggers)
        CompareNamedEntries<TriggerDescription>(out, QStringLiteral("Trigger"), EntryKind::Trigger,
                                                a.Triggers, b.Triggers, step, TriggerProperties);
    if (kinds.tableKinds && step.compareProperties) {
        LogStart(out, QStringLiteral("Art"), step);
        // A row needs both kinds known and different; an unknown kind on either side gives none.
        if (a.Kind && b.Kind && *a.Kind != *b.Kind)
            out.addRow(DifferenceRow(ObjectKind::Table, step.objectName, EntryKind::Kind, QString(),
                                     KindText(a.Kind), KindText(b.Kind)));
    }
}

} // namespace skm
