/*
 * Builds a CatalogueSnapshot from a live connection. It lists tables of the three accepted types
 * and all procedure names, sorts both by name, then reads each table's fields and indexes and each
 * procedure's parameters. When one object cannot be read, the message is stored in that entry and
 * the capture goes on, so the snapshot later fails that object in the same way. The optional
 * progress callback runs after each object, and a false return aborts with an SkmError.
 * CaptureObjects asks the backend for one kind at a time and merges the results.
 */
#include "schema/catalogsnapshot.h"

#include "schema/connection.h"
#include "schema/connectionstring.h"
#include "schema/datalink.h"
#include "schema/procedureobject.h"
#include "schema/schemabackend.h"
#include "schema/skmerror.h"
#include "schema/tableobject.h"

#include <QDateTime>
#include <algorithm>

namespace skm {
namespace {

// These are the same three types the snapshot reader accepts, so any other type the backend
// reports is left out of the snapshot.
bool ListedType(const QString& type) {
    return type == u"TABLE" || type == u"VIEW" || type == u"SYSTEM TABLE";
}

// The sort is stable, so entries with equal names keep the order the backend gave them.
template <typename Object> void SortByName(std::vector<Object>& objects) {
    std::stable_sort(objects.begin(), objects.end(),
                     [](const Object& a, const Object& b) { return a.name < b.name; });
}

// An SkmError supplies its own message; any other exception falls back to what(), decoded in the
// local 8-bit encoding.
QString MessageOf(const std::exception& error) {
    if (const auto* skm = dynamic_cast<const SkmError*>(&error))
        return skm->message();
    return QString::fromLocal8Bit(error.what());
}

void ReadTable(Connection& connection, TableObject& table, SnapshotTable& entry) {
    try {
        table.open(connection, entry.name);
    } catch (const std::exception& error) {
        // If the open fails, only the error is set, and fields and indexes stay empty.
        entry.error = MessageOf(error);
        return;
    }
    entry.fields = table.fields();
    try {
        for (const QString& name : table.indexNames())
            entry.indexes.append(*table.findIndex(name));
    } catch (const std::exception& error) {
        // Any indexes read before the failure are dropped, so the entry holds either all indexes
        // or none, while the fields already read are kept.
        entry.indexes.clear();
        entry.indexError = MessageOf(error);
    }
    table.close();
}

void ReadProcedure(Connection& connection, SnapshotProcedure& entry) {
    ProcedureObject procedure;
    try {
        procedure.readParameters(&connection, entry.name);
        // Parameters are stored only after readParameters returns without throwing.
        entry.parameters = procedure.parameters();
    } catch (const std::exception& error) {
        entry.error = MessageOf(error);
    }
}

} // namespace

CatalogueSnapshot CaptureSnapshot(Connection& connection, const QString& title,
                                  const SnapshotProgress& progress) {
    CatalogueSnapshot snapshot;
    snapshot.title = title;
    snapshot.provider = ConnectionStringValueOrEmpty(
        ResolveConnectionString(connection.connectionString()), QStringLiteral("PROVIDER"));
    snapshot.takenAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);

    for (const CatalogueTable& table : connection.backend().tables())
        if (ListedType(table.type))
            snapshot.tables.push_back({table.name, table.type, {}, {}, {}, {}});
    for (const QString& name : connection.listProcedureNames())
        snapshot.procedures.push_back({name, {}, {}});
    SortByName(snapshot.tables);
    SortByName(snapshot.procedures);

    const qsizetype total =
        static_cast<qsizetype>(snapshot.tables.size() + snapshot.procedures.size());
    qsizetype done = 0;
    // The total is fixed before any reading starts. With 3 tables and 2 procedures, the callback
    // sees (1,5) through (5,5), each call coming after an object is finished.
    const auto step = [&] {
        ++done;
        if (progress && !progress(done, total))
            throw SkmError(QStringLiteral("SKM-Abbruch"));
    };
    // One TableObject is reused for every table; ReadTable closes it after each successful open.
    TableObject table;
    for (SnapshotTable& entry : snapshot.tables) {
        ReadTable(connection, table, entry);
        step();
    }
    for (SnapshotProcedure& entry : snapshot.procedures) {
        ReadProcedure(connection, entry);
        step();
    }
    return snapshot;
}

ObjectCatalogue CaptureObjects(Connection& connection) {
    ObjectCatalogue catalogue;
    // Each kind is requested on its own, so an SkmError for one kind drops only that kind from the
    // merged catalogue.
    for (bool ObjectKinds::*kind : kObjectKindMembers) {
        ObjectKinds one;
        one.*kind = true;
        try {
            MergeObjectCatalogue(catalogue, connection.backend().objects(one));
        } catch (const ConnectionLostError&) {
            throw;
        } catch (const SkmError&) {
            // Left out: the snapshot then says the kind could not be read.
        }
    }
    return catalogue;
}

} // namespace skm
