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
        if (table.type == u"TABLE" || table.type == u"SYSTEM TABLE")
            kind = TableKind::Table;
        else if (table.type == u"VIEW" || table.type == u"SYSTEM VIEW")
            kind = TableKind::View;
        TableObjects& objects = catalogue.tables[table.name];
        if (!objects.Kind)
            objects.Kind = kind;
    }
    catalogue.available.tableKinds = true;
    return catalogue;
}

} // namespace skm
