#pragma once

#include "compare/resultrow.h"
#include "schema/fieldtype.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace skm {

// The result rows of a compare. Column 0 is always "Fehler"; column 1 names the kind of object
// ("Tabelle" for a table and anything in it, "Procedure" for a procedure and its parameters,
// "Sequenz" and "Typ" for sequences and enum or domain types).
enum class ObjectKind { Table, Procedure, Sequence, Type };
// Column 3: "Feld", "Index", "Parameter", "Fremdschlüssel", "Prüfung", "Trigger", "Definition",
// "Art", or empty for a row about the object itself.
enum class EntryKind {
    None,
    Field,
    Index,
    Parameter,
    ForeignKey,
    Check,
    Trigger,
    Definition,
    Kind
};

QString ObjectKindText(ObjectKind kind);
// "Tabellen", "Proceduren", "Sequenzen", "Typen": the objects of a pass in its log lines.
QString ObjectKindPluralText(ObjectKind kind);
QString EntryKindText(EntryKind kind);

// An object or entry that side A has and side B lacks: "fehlt" in column 7 - direction
// (column 6 when side A is DB 1, column 5 when it is DB 2), the other value column empty.
ResultRow MissingRow(ObjectKind object, const QString& objectName, EntryKind entry,
                     const QString& entryName, int direction);
// A property that differs: the value of DB 1 in column 5, that of DB 2 in column 6.
ResultRow DifferenceRow(ObjectKind object, const QString& objectName, EntryKind entry,
                        const QString& entryName, const QString& value1, const QString& value2);

// The data type and size of a field or parameter.
struct TypeAndSize {
    TFieldType type = TFieldType::ftUnknown;
    std::int32_t size = 0;
    QString typeName; // the database's own name, for ftVariant
};

// "Typ: " + type text when the types differ, otherwise "Größe: " + size when the sizes differ
// (a type difference hides a size difference); nothing when both agree. Two types that both
// have no counterpart in the type table (ftVariant) differ when their own names differ (by the
// name rule): the row then shows "Typ: " + each name.
std::optional<ResultRow> TypeOrSizeRow(ObjectKind object, const QString& objectName,
                                       EntryKind entry, const QString& entryName, TypeAndSize db1,
                                       TypeAndSize db2);

} // namespace skm
