/*
 * Serves catalogue reads from a snapshot file named by Data Source instead of a live database.
 * open reads the file once and builds name indexes for tables and procedures; close drops both.
 * The readers dereference the snapshot without a check, so open must come first. Each lookup tries
 * the exact name, then a case-insensitive scan. An object recorded with an error replays that
 * error as an SkmError.
 */
#include "schema/snapshotbackend.h"

#include "schema/connectionstring.h"
#include "schema/skmerror.h"
#include "schema/snapshotfile.h"
#include "schema/snapshotrows.h"

namespace skm {
namespace {

// Maps each name to its position. For example, tables A, b, A give A -> 0 and b -> 1, because the
// reverse walk lets index 0 overwrite index 2.
template <typename Object>
QHash<QString, qsizetype> FirstByName(const std::vector<Object>& objects) {
    QHash<QString, qsizetype> index;
    index.reserve(static_cast<qsizetype>(objects.size()));
    // Walked backwards so that the first entry of a name is the one kept.
    for (qsizetype i = static_cast<qsizetype>(objects.size()) - 1; i >= 0; --i)
        index.insert(objects[static_cast<std::size_t>(i)].name, i);
    return index;
}

// The hash answers exact names; a name that differs only in case falls back to a linear scan,
// where the first case-insensitive hit wins. For example, "ORDERS" finds a table stored as
// "Orders".
template <typename Object>
const Object* Find(const std::vector<Object>& objects, const QHash<QString, qsizetype>& byName,
                   const QString& name) {
    const auto found = byName.constFind(name);
    if (found != byName.constEnd())
        return &objects[static_cast<std::size_t>(*found)];
    for (const Object& object : objects)
        if (object.name.compare(name, Qt::CaseInsensitive) == 0)
            return &object;
    return nullptr;
}

} // namespace

SnapshotBackend::SnapshotBackend(const QString& connectionString)
    : m_path(ConnectionStringValueOrEmpty(connectionString, QStringLiteral("DATA SOURCE"))) {}

void SnapshotBackend::open() {
    // A second open keeps the snapshot already read and does not read the file again.
    if (m_snapshot)
        return;
    if (m_path.isEmpty())
        throw SkmError(QStringLiteral("Keine Snapshot-Datei angegeben (Data Source)"));
    // If reading fails, the throw leaves m_snapshot and both indexes untouched. The positions stay
    // valid after the move, because moving the vectors keeps their order.
    CatalogueSnapshot snapshot = ReadSnapshotFile(m_path);
    m_tableByName = FirstByName(snapshot.tables);
    m_procedureByName = FirstByName(snapshot.procedures);
    m_snapshot = std::move(snapshot);
}

void SnapshotBackend::close() {
    m_snapshot.reset();
    m_tableByName.clear();
    m_procedureByName.clear();
}

std::vector<CatalogueTable> SnapshotBackend::tables() {
    std::vector<CatalogueTable> result;
    result.reserve(m_snapshot->tables.size());
    for (const SnapshotTable& table : m_snapshot->tables)
        result.push_back({table.name, table.type});
    return result;
}

QStringList SnapshotBackend::procedures() {
    QStringList names;
    names.reserve(static_cast<qsizetype>(m_snapshot->procedures.size()));
    for (const SnapshotProcedure& procedure : m_snapshot->procedures)
        names.append(procedure.name);
    return names;
}

std::vector<CatalogueColumn> SnapshotBackend::columns(const QString& name) {
    const SnapshotTable& found = table(name);
    // A table whose read failed when the snapshot was taken fails here with that recorded message.
    if (!found.error.isEmpty())
        throw SkmError(found.error);
    return SnapshotColumns(found.fields);
}

std::vector<CatalogueIndexRow> SnapshotBackend::indexRows(const QString& name) {
    const SnapshotTable& found = table(name);
    if (!found.error.isEmpty())
        throw SkmError(found.error);
    // The table's own error is checked first, so indexRows reports the same failure that columns
    // would.
    if (!found.indexError.isEmpty())
        throw SkmError(found.indexError);
    return SnapshotIndexRows(found.indexes);
}

std::vector<CatalogueParameter> SnapshotBackend::parameters(const QString& name) {
    const SnapshotProcedure& found = procedure(name);
    if (!found.error.isEmpty())
        throw SkmError(found.error);
    return SnapshotParameters(found.parameters);
}

const SnapshotTable& SnapshotBackend::table(const QString& name) const {
    if (const SnapshotTable* found = Find(m_snapshot->tables, m_tableByName, name))
        return *found;
    throw SkmError(QStringLiteral("Die Tabelle '%1' wurde nicht gefunden").arg(name));
}

const SnapshotProcedure& SnapshotBackend::procedure(const QString& name) const {
    if (const SnapshotProcedure* found = Find(m_snapshot->procedures, m_procedureByName, name))
        return *found;
    throw SkmError(QStringLiteral("Die Prozedur '%1' wurde nicht gefunden").arg(name));
}

ObjectCatalogue SnapshotBackend::objects(const ObjectKinds& wanted) {
    // Without a snapshot or its object section, the base class answers.
    if (!m_snapshot || !m_snapshot->objects)
        return SchemaBackend::objects(wanted);
    return KindsOf(*m_snapshot->objects, wanted);
}

} // namespace skm
