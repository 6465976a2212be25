/*
 * Builds, filters and merges ObjectCatalogue values. The default SchemaBackend::objects gives only
 * table kinds, taken from the type strings of the table list. KindsOf copies a catalogue, keeping
 * the kinds that are both wanted and available. MergeObjectCatalogue adds a later read to an
 * earlier one. Availability is walked through kObjectKindMembers, so the loops here cover every
 * kind listed in that array.
 */
#include "schema/objectcatalogue.h"

#include "schema/schemabackend.h"

namespace skm {

// The table list already tells tables from views; a backend that knows more says so itself.
ObjectCatalogue SchemaBackend::objects(const ObjectKinds& wanted) {
    ObjectCatalogue catalogue;
    if (!wanted.tableKinds)
        return catalogue;
    for (const CatalogueTable& table : tables()) {
        TableKind kind = TableKind::Other;
        // Any type other than the four listed, an empty one included, gives Other.
        if (table.type == u"TABLE" || table.type == u"SYSTEM TABLE")
            kind = TableKind::Table;
        else if (table.type == u"VIEW" || table.type == u"SYSTEM VIEW")
            kind = TableKind::View;
        TableObjects& objects = catalogue.tables[table.name];
        // When the list names a table twice, the first kind found is kept.
        if (!objects.Kind)
            objects.Kind = kind;
    }
    // Marked available even when the table list is empty.
    catalogue.available.tableKinds = true;
    return catalogue;
}

ObjectCatalogue KindsOf(const ObjectCatalogue& catalogue, const ObjectKinds& wanted) {
    ObjectCatalogue result;
    for (bool ObjectKinds::*kind : kObjectKindMembers)
        result.available.*kind = catalogue.available.*kind && wanted.*kind;
    const ObjectKinds& take = result.available;
    for (auto it = catalogue.tables.cbegin(); it != catalogue.tables.cend(); ++it) {
        TableObjects table;
        if (take.tableKinds)
            table.Kind = it->Kind;
        if (take.columnRules)
            table.Columns = it->Columns;
        if (take.foreignKeys)
            table.ForeignKeys = it->ForeignKeys;
        if (take.checks)
            table.Checks = it->Checks;
        if (take.triggers)
            table.Triggers = it->Triggers;
        // Every table keeps its entry even when no per-table kind is taken.
        result.tables.insert(it.key(), table);
    }
    if (take.sequences)
        result.sequences = catalogue.sequences;
    if (take.types)
        result.types = catalogue.types;
    if (take.routines)
        result.routines = catalogue.routines;
    return result;
}

void MergeObjectCatalogue(ObjectCatalogue& into, ObjectCatalogue&& read) {
    for (auto it = read.tables.begin(); it != read.tables.end(); ++it) {
        TableObjects& table = into.tables[it.key()];
        TableObjects& part = it.value();
        // A kind from the later read overrides; an unset one leaves the earlier kind in place.
        if (part.Kind)
            table.Kind = part.Kind;
        // Lists are appended to, not replaced.
        table.Columns += std::move(part.Columns);
        table.ForeignKeys += std::move(part.ForeignKeys);
        table.Checks += std::move(part.Checks);
        table.Triggers += std::move(part.Triggers);
    }
    into.sequences += std::move(read.sequences);
    into.types += std::move(read.types);
    // A routine named in both keeps the definition from the later read.
    into.routines.insert(read.routines);
    for (bool ObjectKinds::*kind : kObjectKindMembers)
        into.available.*kind = into.available.*kind || read.available.*kind;
}

} // namespace skm
