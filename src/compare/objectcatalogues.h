#pragma once

#include "compare/compareoptions.h"
#include "schema/objectcatalogue.h"

#include <QString>
#include <QStringList>
#include <array>
#include <memory>

namespace skm {

class CompareReporter;
class Connection;
class NameIndex;

// The catalogues beyond fields, indexes and parameters of both databases of a compare, read
// once before the passes, both sides at the same time (each connection on a thread of its own,
// as part of its preload when the compare asked for them there), and only the kinds the options
// ask for.
//
// A kind that a source cannot give (ODBC has no check constraints, for example) is compared on
// neither side, and a log line says so. A kind whose read fails is compared on neither side
// either: its failure is logged and the compare counts as incomplete. A lost connection ends
// the run as everywhere.
class ObjectCatalogues {
public:
    ObjectCatalogues();
    ~ObjectCatalogues();
    ObjectCatalogues(ObjectCatalogues&&) noexcept;
    ObjectCatalogues& operator=(ObjectCatalogues&&) noexcept;

    // The kinds the options ask for; none when no opt-in check is on.
    static ObjectKinds WantedKinds(const CompareOptions& options);

    // Takes what the preload of each connection read (Connection::takePreloadedObjects), or
    // reads it now. Fails with the cancel signal when the owner has asked to cancel.
    void read(CompareReporter& out, Connection& db1, Connection& db2,
              const CompareOptions& options);

    // The kinds both sides could read.
    const ObjectKinds& comparable() const { return m_comparable; }

    // db is 1 or 2. A table or routine is found by its name as that side lists it, or else by
    // the program's name rule; a table without any of the kinds read has no entries.
    const TableObjects& table(int db, const QString& name) const;
    const RoutineDefinition* routine(int db, const QString& name) const;
    QStringList sequenceNames(int db) const;
    QStringList typeNames(int db) const;
    const SequenceDescription* sequence(int db, const QString& name) const;
    const TypeDescription* type(int db, const QString& name) const;

private:
    struct Side;
    const Side& side(int db) const { return *m_sides[static_cast<std::size_t>(db - 1)]; }

    std::array<std::unique_ptr<Side>, 2> m_sides;
    ObjectKinds m_comparable;
};

} // namespace skm
