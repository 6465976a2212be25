#pragma once

#include "schema/catalogsnapshot.h"
#include "schema/schemabackend.h"

#include <QHash>
#include <optional>

namespace skm {

// A snapshot file named by "Data Source=" standing in for the database it was taken of. The
// file is read whole when the connection opens (a faulty file fails there, never halfway
// through a compare) and never written. Tables, fields, indexes and parameters come back as
// raw catalogue rows that the shared rules turn into exactly the stored records; a table that
// could not be read when the snapshot was taken fails again with the same message.
class SnapshotBackend final : public SchemaBackend {
public:
    explicit SnapshotBackend(const QString& connectionString);

    void open() override;
    void close() override;
    bool isOpen() const override { return m_snapshot.has_value(); }

    std::vector<CatalogueTable> tables() override;
    QStringList procedures() override;
    std::vector<CatalogueColumn> columns(const QString& table) override;
    std::vector<CatalogueIndexRow> indexRows(const QString& table) override;
    std::vector<CatalogueParameter> parameters(const QString& procedure) override;
    // The kinds the snapshot holds; without them only the kind of each table, from its list.
    ObjectCatalogue objects(const ObjectKinds& wanted) override;

private:
    const SnapshotTable& table(const QString& name) const;
    const SnapshotProcedure& procedure(const QString& name) const;

    QString m_path;
    std::optional<CatalogueSnapshot> m_snapshot;
    // The first entry of each name; a name in other letter case is looked up without regard
    // to case, as the database backends do.
    QHash<QString, qsizetype> m_tableByName;
    QHash<QString, qsizetype> m_procedureByName;
};

} // namespace skm
