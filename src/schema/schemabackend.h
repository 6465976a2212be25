#pragma once

#include "schema/objectcatalogue.h"
#include "schema/readcancel.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace skm {

// Raw catalogue rows as one database backend reports them, with native types already mapped
// onto ADO type codes. The shared rules (type table, size rule, unique field names,
// auto-increment, index-row combination) are applied on top of these by TableObject and
// ProcedureObject, so every backend yields the same records by the same rules.

struct CatalogueTable {
    QString name;
    QString type; // "TABLE", "VIEW", "SYSTEM TABLE", "SYSTEM VIEW", ...
};

struct CatalogueColumn {
    QString name;
    int adoType = 0;
    qint64 definedSize = 0;
    int precision = 0;
    int numericScale = 0;
    // Empty when the backend does not expose the auto-increment property at all.
    std::optional<bool> autoIncrement;
    // The database's own name of the type (the declared type on SQLite); compared when a type
    // has no counterpart in the type table on either side (adVariant).
    QString typeName;
};

struct CatalogueIndexRow {
    QString indexName;
    QString columnName;
    int ordinalPosition = 0;
    bool primaryKey = false;
    bool unique = false;
    bool autoUpdate = true;
};

struct CatalogueParameter {
    QString name;
    int adoType = 0;
    int direction = 0; // ADO value; outside 0..4 is rejected when read
    int size = 0;
    int precision = 0;
    int numericScale = 0;
    QString typeName; // as for a column
};

// What a compare will ask of a catalogue, read in bulk before its passes start.
struct CatalogueParts {
    bool fields = false;
    bool indexes = false;
    bool procedures = false;
    bool parameters = false;
    // The opt-in kinds, read after the rest (see Connection::preload); a backend may read some
    // of them together with the parts above.
    ObjectKinds objects;
};

// One backend per connection. Not thread-safe; used by one thread at a time. Every failure is
// an SkmError carrying the server's or driver's own message. Backends read the catalogue only.
class SchemaBackend {
public:
    virtual ~SchemaBackend() = default;

    virtual void open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // All catalogue rows, in the backend's order. The connection is open when these are called.
    virtual std::vector<CatalogueTable> tables() = 0;
    virtual QStringList procedures() = 0;
    // Fails when the table cannot be opened (does not exist, no access).
    virtual std::vector<CatalogueColumn> columns(const QString& table) = 0;
    virtual std::vector<CatalogueIndexRow> indexRows(const QString& table) = 0;
    // Fails when the provider cannot describe the parameters.
    virtual std::vector<CatalogueParameter> parameters(const QString& procedure) = 0;

    // The kinds asked for beyond fields, indexes and parameters, read in bulk for the whole
    // database. A kind the backend cannot read is left out of `available`. By default only the
    // kind of each table object is given, from the table list.
    virtual ObjectCatalogue objects(const ObjectKinds& wanted);
    // Reads in bulk what `parts` names, so that the calls above are answered from memory. Only a
    // head start: a part that cannot be read is left to those calls, which read it (and fail)
    // as they would without it. Stops early when the read is cancelled.
    virtual void preload(const CatalogueParts& /*parts*/) {}

    // Remarks for the compare log that the backend collected since the last call (how the
    // database had to be opened, messages of the server), in German or as the server words them.
    virtual QStringList takeNotices() { return {}; }

    // A cancel that another thread may give while open() waits for a server (the wait ends with
    // "Verbindungsaufbau abgebrochen.") or while preload() reads. Without one, a wait runs until
    // the connect timeout.
    void setCancel(std::shared_ptr<ReadCancel> cancel) { m_cancel = std::move(cancel); }

    // How the owner reads objects. A compare reads them all: from the second object on, a
    // backend may read a whole catalogue kind at once. A browser window reads one object per
    // selection and keeps its connection open meanwhile: every read asks for that object only.
    enum class ReadPattern { WholeCatalogue, OneObjectAtATime };
    void setReadPattern(ReadPattern pattern) { m_readPattern = pattern; }

protected:
    ReadCancel* cancel() const { return m_cancel.get(); }
    bool cancelRequested() const { return m_cancel && m_cancel->requested(); }
    bool readsOneObjectAtATime() const { return m_readPattern == ReadPattern::OneObjectAtATime; }

private:
    std::shared_ptr<ReadCancel> m_cancel;
    ReadPattern m_readPattern = ReadPattern::WholeCatalogue;
};

// Picks the backend by the Provider= entry of the connection string; fails with
// "Unbekannter Provider: X" for a provider it does not know.
std::unique_ptr<SchemaBackend> CreateSchemaBackend(const QString& connectionString);

} // namespace skm
