/*
 * Compares the sequence, type and routine-definition catalogue entries that both databases hold.
 * Each function looks up side 1 and side 2 by the step's object name in ObjectCatalogues and
 * returns quietly when either side lacks it. Every property becomes a labelled text on each side
 * and goes to AddDifference, which adds a DifferenceRow only when the two texts differ, so equal
 * properties leave nothing but the log line. SQL text such as return types and bodies passes
 * through NormalizedSql first, so layout alone never yields a row.
 */
#include "compare/objectcomparison.h"

#include "compare/comparereporter.h"
#include "compare/comparestep.h"
#include "compare/differencerows.h"
#include "compare/lineescape.h"
#include "compare/objectcatalogues.h"
#include "schema/sqltext.h"

namespace skm {

namespace {

// A row when the two texts differ.
void AddDifference(CompareReporter& out, ObjectKind object, const QString& name, EntryKind entry,
                   const QString& value1, const QString& value2) {
    // Both texts carry the same label, so comparing them compares the values: "Start: 1" against
    // "Start: 10" gives one row with those two texts, while equal values add nothing.
    if (value1 != value2)
        out.addRow(DifferenceRow(object, name, entry, QString(), value1, value2));
}

QString YesNo(bool value) {
    return value ? QStringLiteral("ja") : QStringLiteral("nein");
}

// Any kind not matched above, Composite included, ends in the Verbund text after the switch.
QString TypeKindText(TypeDescription::Kind kind) {
    switch (kind) {
    case TypeDescription::Kind::Enum:
        return QStringLiteral("Art: Aufzählung");
    case TypeDescription::Kind::Domain:
        return QStringLiteral("Art: Domäne");
    case TypeDescription::Kind::Composite:
        break;
    }
    return QStringLiteral("Art: Verbund");
}

} // namespace

void CompareSequence(CompareReporter& out, const ObjectCatalogues& objects,
                     const CompareStep& step) {
    out.log(QStringLiteral("Vergleiche Sequenz ") + EscapeLineBreaks(step.objectName));
    const SequenceDescription* a = objects.sequence(1, step.objectName);
    const SequenceDescription* b = objects.sequence(2, step.objectName);
    // A side without the sequence gives no row here, because the pass reports a missing object
    // itself.
    if (!a || !b)
        return;
    const auto property = [&](const QString& label, const QString& value1, const QString& value2) {
        AddDifference(out, ObjectKind::Sequence, step.objectName, EntryKind::None, label + value1,
                      label + value2);
    };
    property(QStringLiteral("Typ: "), a->DataType, b->DataType);
    property(QStringLiteral("Inkrement: "), a->Increment, b->Increment);
    property(QStringLiteral("Minimum: "), a->Minimum, b->Minimum);
    property(QStringLiteral("Maximum: "), a->Maximum, b->Maximum);
    property(QStringLiteral("Start: "), a->Start, b->Start);
    // Cycle is a flag, shown as ja or nein so that its row reads like the other properties.
    property(QStringLiteral("Zyklus: "), YesNo(a->Cycle), YesNo(b->Cycle));
}

void CompareType(CompareReporter& out, const ObjectCatalogues& objects, const CompareStep& step) {
    out.log(QStringLiteral("Vergleiche Typ ") + EscapeLineBreaks(step.objectName));
    const TypeDescription* a = objects.type(1, step.objectName);
    const TypeDescription* b = objects.type(2, step.objectName);
    if (!a || !b)
        return;
    // When the kinds differ, only the kind row is added: the labels or base type of an enum and a
    // domain mean different things, so comparing them would add noise.
    if (a->TypeKind != b->TypeKind) {
        AddDifference(out, ObjectKind::Type, step.objectName, EntryKind::None,
                      TypeKindText(a->TypeKind), TypeKindText(b->TypeKind));
        return;
    }
    const auto property = [&](const QString& label, const QString& value1, const QString& value2) {
        AddDifference(out, ObjectKind::Type, step.objectName, EntryKind::None, label + value1,
                      label + value2);
    };
    switch (a->TypeKind) {
    case TypeDescription::Kind::Enum:
        // The values are joined with ';' in list order, so the same values in another order still
        // give a row.
        property(QStringLiteral("Werte: "), a->Labels.join(u';'), b->Labels.join(u';'));
        break;
    case TypeDescription::Kind::Composite:
        property(QStringLiteral("Felder: "), a->Labels.join(u';'), b->Labels.join(u';'));
        break;
    case TypeDescription::Kind::Domain:
        property(QStringLiteral("Basistyp: "), a->BaseType, b->BaseType);
        break;
    }
}

void CompareDefinition(CompareReporter& out, const ObjectCatalogues& objects,
                       const CompareStep& step) {
    out.log(QStringLiteral("Vergleiche Definition der Procedure ") +
            EscapeLineBreaks(step.objectName));
    const RoutineDefinition* a = objects.routine(1, step.objectName);
    const RoutineDefinition* b = objects.routine(2, step.objectName);
    if (!a || !b)
        return;
    const QString returns = QStringLiteral("Rückgabe: ");
    // The return-type row is independent of the body row, so one procedure can get two rows.
    AddDifference(out, ObjectKind::Procedure, step.objectName, EntryKind::Definition,
                  returns + NormalizedSql(a->ReturnType), returns + NormalizedSql(b->ReturnType));
    const QString bodyA = NormalizedSql(a->Body);
    const QString bodyB = NormalizedSql(b->Body);
    // Equal normalized bodies stop here, before any excerpts are built.
    if (bodyA == bodyB)
        return;
    const auto [excerptA, excerptB] = DifferenceExcerpts(bodyA, bodyB);
    const QString definition = QStringLiteral("Definition: ");
    AddDifference(out, ObjectKind::Procedure, step.objectName, EntryKind::Definition,
                  definition + excerptA, definition + excerptB);
}

} // namespace skm
