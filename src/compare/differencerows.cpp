/*
 * Builds the German result rows of a compare. RowAbout fills the columns 0 to 4 that every row
 * shares, and MissingRow and DifferenceRow add the value columns on top. TypeOrSizeRow chooses
 * between a type row, a size row or no row at all. The three text functions turn the enums into
 * the captions that land in columns 1 and 3 and in the log lines of a pass.
 */
#include "compare/differencerows.h"

#include "schema/descriptiontexts.h"
#include "schema/namematch.h"

namespace skm {

namespace {

// Columns 0 to 4 are the same for every kind of row; columns 5 and 6 are left to the caller.
ResultRow RowAbout(ObjectKind object, const QString& objectName, EntryKind entry,
                   const QString& entryName) {
    ResultRow row;
    row[0] = QStringLiteral("Fehler");
    row[1] = ObjectKindText(object);
    row[2] = objectName;
    row[3] = EntryKindText(entry);
    row[4] = entryName;
    return row;
}

} // namespace

QString ObjectKindText(ObjectKind kind) {
    switch (kind) {
    case ObjectKind::Table:
        return QStringLiteral("Tabelle");
    case ObjectKind::Procedure:
        return QStringLiteral("Procedure");
    case ObjectKind::Sequence:
        return QStringLiteral("Sequenz");
    case ObjectKind::Type:
        return QStringLiteral("Typ");
    }
    // Reached only for a value outside the enumerators, which gives an empty caption; the other
    // two text functions end the same way.
    return {};
}

QString ObjectKindPluralText(ObjectKind kind) {
    switch (kind) {
    case ObjectKind::Table:
        return QStringLiteral("Tabellen");
    case ObjectKind::Procedure:
        return QStringLiteral("Proceduren");
    case ObjectKind::Sequence:
        return QStringLiteral("Sequenzen");
    case ObjectKind::Type:
        return QStringLiteral("Typen");
    }
    return {};
}

QString EntryKindText(EntryKind kind) {
    switch (kind) {
    case EntryKind::Field:
        return QStringLiteral("Feld");
    case EntryKind::Index:
        return QStringLiteral("Index");
    case EntryKind::Parameter:
        return QStringLiteral("Parameter");
    case EntryKind::ForeignKey:
        return QStringLiteral("Fremdschlüssel");
    case EntryKind::Check:
        return QStringLiteral("Prüfung");
    case EntryKind::Trigger:
        return QStringLiteral("Trigger");
    case EntryKind::Definition:
        return QStringLiteral("Definition");
    case EntryKind::Kind:
        return QStringLiteral("Art");
    // None leaves column 3 empty, which marks a row about the object itself rather than an entry
    // in it.
    case EntryKind::None:
        break;
    }
    return {};
}

ResultRow MissingRow(ObjectKind object, const QString& objectName, EntryKind entry,
                     const QString& entryName, int direction) {
    ResultRow row = RowAbout(object, objectName, entry, entryName);
    row[7 - direction] = QStringLiteral("fehlt");
    return row;
}

ResultRow DifferenceRow(ObjectKind object, const QString& objectName, EntryKind entry,
                        const QString& entryName, const QString& value1, const QString& value2) {
    ResultRow row = RowAbout(object, objectName, entry, entryName);
    row[5] = value1;
    row[6] = value2;
    return row;
}

std::optional<ResultRow> TypeOrSizeRow(ObjectKind object, const QString& objectName,
                                       EntryKind entry, const QString& entryName, TypeAndSize db1,
                                       TypeAndSize db2) {
    // The checks run in a fixed order and the first one that differs decides: type, then the
    // database's own name for ftVariant, then size. Example: ftInteger of size 4 against ftString
    // of size 50 gives "Typ: " plus each FieldTypeText, and the size is not reported.
    if (db1.type != db2.type) {
        const QString type = QStringLiteral("Typ: ");
        return DifferenceRow(object, objectName, entry, entryName, type + FieldTypeText(db1.type),
                             type + FieldTypeText(db2.type));
    }
    // The types are equal at this point, so checking db1 alone covers both sides. typeName is
    // compared only for ftVariant, so other types with different own names still match.
    if (db1.type == TFieldType::ftVariant && !SameNameLocale(db1.typeName, db2.typeName)) {
        const QString type = QStringLiteral("Typ: ");
        return DifferenceRow(object, objectName, entry, entryName, type + db1.typeName,
                             type + db2.typeName);
    }
    // Example: ftString of size 40 against ftString of size 50 gives "Größe: 40" and "Größe: 50".
    if (db1.size != db2.size) {
        const QString size = QStringLiteral("Größe: ");
        return DifferenceRow(object, objectName, entry, entryName, size + QString::number(db1.size),
                             size + QString::number(db2.size));
    }
    return std::nullopt;
}

} // namespace skm
