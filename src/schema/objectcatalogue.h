#pragma once

#include "schema/columnrules.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace skm {

// The catalogue beyond fields, indexes and parameters: what a column allows and defaults to,
// foreign keys, check constraints, triggers, sequences, enum and domain types, routine bodies
// and the kind of each table object. Read in bulk, one query per kind for the whole database,
// and only the kinds a compare asks for.

// Which kinds to read, or which kinds a source could read.
struct ObjectKinds {
    bool columnRules = false; // nullability and defaults
    bool foreignKeys = false;
    bool checks = false;
    bool triggers = false;
    bool sequences = false;
    bool types = false;
    bool routines = false;
    bool tableKinds = false;

    bool any() const {
        return columnRules || foreignKeys || checks || triggers || sequences || types || routines ||
               tableKinds;
    }
};

// Every kind, in the order they are read.
inline constexpr bool ObjectKinds::*kObjectKindMembers[] = {
    &ObjectKinds::columnRules, &ObjectKinds::foreignKeys, &ObjectKinds::checks,
    &ObjectKinds::triggers,    &ObjectKinds::tableKinds,  &ObjectKinds::routines,
    &ObjectKinds::sequences,   &ObjectKinds::types,
};

struct ForeignKeyDescription {
    // The constraint's name; a source that names none uses the referencing fields.
    QString Name;
    QStringList Fields;
    QString TargetTable;
    QStringList TargetFields;
    QString OnDelete; // "CASCADE", "SET NULL", "SET DEFAULT", "RESTRICT", "NO ACTION"
    QString OnUpdate;
};

struct CheckDescription {
    // The constraint's name; an unnamed check is named by its column, or by its expression.
    QString Name;
    QString Expression;
};

struct TriggerDescription {
    QString Name;
    QString Timing; // "BEFORE", "AFTER", "INSTEAD OF"
    QString Events; // "INSERT OR UPDATE", ...
    QString Definition;
};

// What kind of table object a listed table is.
enum class TableKind { Table, View, MaterializedView, PartitionedTable, Other };

struct TableObjects {
    std::optional<TableKind> Kind;
    ColumnRules Columns;
    QList<ForeignKeyDescription> ForeignKeys;
    QList<CheckDescription> Checks;
    QList<TriggerDescription> Triggers;
};

struct SequenceDescription {
    QString Name;
    QString DataType;
    QString Increment;
    QString Minimum;
    QString Maximum;
    QString Start;
    bool Cycle = false;
};

struct TypeDescription {
    enum class Kind { Enum, Domain, Composite };
    QString Name;
    Kind TypeKind = Kind::Enum;
    QStringList Labels; // enum labels, or a composite type's fields ("name type"), in order
    QString BaseType;   // a domain's base type with its modifier
};

struct RoutineDefinition {
    QString Body;
    QString ReturnType; // as the catalogue prints it; empty for a procedure
};

struct ObjectCatalogue {
    // The kinds that were read; a kind the source cannot give stays false and has no entries.
    ObjectKinds available;
    // By the table's name as the table list gives it.
    QHash<QString, TableObjects> tables;
    QList<SequenceDescription> sequences; // in the source's order
    QList<TypeDescription> types;         // in the source's order
    // By the procedure's name as the procedure list gives it.
    QHash<QString, RoutineDefinition> routines;
};

// Only the entries of the kinds wanted, which the result gives as available when the catalogue
// held them.
ObjectCatalogue KindsOf(const ObjectCatalogue& catalogue, const ObjectKinds& wanted);

// Adds what a read of further kinds gave (their entries and their availability).
void MergeObjectCatalogue(ObjectCatalogue& into, ObjectCatalogue&& read);

} // namespace skm
