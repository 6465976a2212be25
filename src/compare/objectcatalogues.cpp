/*
 * Holds the object catalogues of both connections for a compare run and answers name lookups on
 * them. read takes each side's preloaded result, or else reads it, and rethrows a side's lost
 * exception. It then logs each wanted kind that a side failed to read or cannot read and marks
 * that kind not comparable. Finally it stores both catalogues and rebuilds their indexes.
 * Sequences and types are looked up through a NameIndex built at once. Tables and routines are
 * looked up first by exact key, and only after a miss through an index built on first need.
 */
#include "compare/objectcatalogues.h"

#include "compare/comparereporter.h"
#include "compare/lineescape.h"
#include "compare/nameindex.h"
#include "schema/connection.h"
#include "schema/objectread.h"
#include "schema/schemabackend.h"
#include "schema/skmerror.h"

#include <array>
#include <exception>
#include <future>
#include <iterator>
#include <optional>

namespace skm {

namespace {

// The name of each kind in log lines, in the order of kObjectKindMembers.
constexpr const char* kKindPlurals[] = {
    "Null-Werte und Vorgaben", "Fremdschlüssel", "Prüfungen", "Trigger",
    "Tabellenarten",           "Definitionen",   "Sequenzen", "Typen",
};
// Keeps the log names aligned with kObjectKindMembers, since read uses the same k for both arrays
// and for the failures map.
static_assert(std::size(kKindPlurals) == std::size(kObjectKindMembers));

// What the preload of each side read, or else read now (both sides at once, each connection
// used by its own thread alone meanwhile).
std::array<ObjectRead, 2> TakeOrRead(Connection& db1, Connection& db2, const ObjectKinds& wanted) {
    std::optional<ObjectRead> preloaded1 = db1.takePreloadedObjects();
    std::optional<ObjectRead> preloaded2 = db2.takePreloadedObjects();
    std::future<ObjectRead> second;
    if (!preloaded2)
        second = std::async(std::launch::async, [&] { return ReadObjects(db2, wanted); });
    ObjectRead first = preloaded1 ? std::move(*preloaded1) : ReadObjects(db1, wanted);
    return {std::move(first), preloaded2 ? std::move(*preloaded2) : second.get()};
}

} // namespace

struct ObjectCatalogues::Side {
    ObjectCatalogue catalogue;
    std::unique_ptr<NameIndex> sequenceIndex;
    std::unique_ptr<NameIndex> typeIndex;

    // Tables and routines are found by their exact names nearly always: their name indexes are
    // built at the first name that is not.
    const NameIndex& tableIndex() const {
        if (!tableIndexBuilt) {
            // The key list is kept beside the index so that a position found in the index can be
            // mapped back to a key of tables.
            tableNames = catalogue.tables.keys();
            tableIndexBuilt = std::make_unique<NameIndex>(tableNames);
        }
        return *tableIndexBuilt;
    }
    const NameIndex& routineIndex() const {
        if (!routineIndexBuilt) {
            routineNames = catalogue.routines.keys();
            routineIndexBuilt = std::make_unique<NameIndex>(routineNames);
        }
        return *routineIndexBuilt;
    }

    void index() {
        // Must run after each catalogue replacement: the lazy indexes are dropped so they are
        // rebuilt from the new keys, and the sequence and type indexes are rebuilt at once.
        tableIndexBuilt.reset();
        routineIndexBuilt.reset();
        sequenceIndex = std::make_unique<NameIndex>(NamesOf(catalogue.sequences));
        typeIndex = std::make_unique<NameIndex>(NamesOf(catalogue.types));
    }

    mutable QStringList tableNames;
    mutable QStringList routineNames;
    mutable std::unique_ptr<NameIndex> tableIndexBuilt;
    mutable std::unique_ptr<NameIndex> routineIndexBuilt;
};

ObjectCatalogues::ObjectCatalogues() {
    m_sides[0] = std::make_unique<Side>();
    m_sides[1] = std::make_unique<Side>();
    // Indexing the default catalogues here means sequence and type lookups made before read find
    // an index to dereference.
    m_sides[0]->index();
    m_sides[1]->index();
}

ObjectCatalogues::~ObjectCatalogues() = default;
ObjectCatalogues::ObjectCatalogues(ObjectCatalogues&&) noexcept = default;
ObjectCatalogues& ObjectCatalogues::operator=(ObjectCatalogues&&) noexcept = default;

ObjectKinds ObjectCatalogues::WantedKinds(const CompareOptions& options) {
    ObjectKinds kinds;
    const bool tables = options.CheckTables;
    // Column rules serve both the nullable check and the defaults check; every table-bound kind
    // also needs CheckTables, and routines need both procedure and definition checks.
    kinds.columnRules = tables && (options.CheckNullable || options.CheckDefaults);
    kinds.foreignKeys = tables && options.CheckForeignKeys;
    kinds.checks = tables && options.CheckChecks;
    kinds.triggers = tables && options.CheckTriggers;
    kinds.tableKinds = tables && options.CheckKinds;
    kinds.routines = options.CheckProcedures && options.CheckDefinitions;
    kinds.sequences = options.CheckSequences;
    kinds.types = options.CheckTypes;
    return kinds;
}

void ObjectCatalogues::read(CompareReporter& out, Connection& db1, Connection& db2,
                            const CompareOptions& options) {
    const ObjectKinds wanted = WantedKinds(options);
    // A cancel given while the catalogues were read ends the run before its opt-in reads.
    if (out.sink().cancelRequested())
        throw SkmError(CompareReporter::CancelSignal());
    std::array<ObjectRead, 2> reads = TakeOrRead(db1, db2, wanted);
    // A side whose whole read was lost ends the run with its exception, side A being checked
    // first; failures of single kinds are handled in the loop below instead.
    for (const ObjectRead& side : reads)
        if (side.lost)
            std::rethrow_exception(side.lost);
    for (std::size_t k = 0; k < std::size(kObjectKindMembers); ++k) {
        bool ObjectKinds::*const kind = kObjectKindMembers[k];
        // Kinds that are not wanted are skipped, and their m_comparable flag is left as it was.
        if (!(wanted.*kind))
            continue;
        const QString plural = QString::fromUtf8(kKindPlurals[k]);
        bool bothRead = true;
        for (int db = 1; db <= 2; ++db) {
            const ObjectRead& side = reads[static_cast<std::size_t>(db - 1)];
            const QString where = QStringLiteral("Verbindung %1").arg(db);
            const auto failure = side.failures.constFind(k);
            // A read failure is logged with its text and recorded as not compared, while a kind
            // the side cannot read is only logged; either makes the kind not comparable. Both
            // sides are checked, so each side gets its own log line.
            if (failure != side.failures.constEnd()) {
                out.log(out.failureLine(QStringLiteral("Fehler beim Lesen der ") + plural +
                                            QStringLiteral(" von "),
                                        where, *failure));
                out.noteNotCompared(plural, where, *failure);
                bothRead = false;
            } else if (!(side.catalogue.available.*kind)) {
                out.log(plural + QStringLiteral(" werden nicht verglichen: ") + where +
                        QStringLiteral(" kann sie nicht lesen"));
                bothRead = false;
            }
        }
        m_comparable.*kind = bothRead;
    }
    for (int db = 1; db <= 2; ++db) {
        Side& side = *m_sides[static_cast<std::size_t>(db - 1)];
        // The catalogues are moved in only after the checks, so a rethrow above leaves the
        // previous catalogues and indexes in place.
        side.catalogue = std::move(reads[static_cast<std::size_t>(db - 1)].catalogue);
        side.index();
    }
}

const TableObjects& ObjectCatalogues::table(int db, const QString& name) const {
    static const TableObjects kNone;
    const Side& s = side(db);
    const auto exact = s.catalogue.tables.constFind(name);
    if (exact != s.catalogue.tables.constEnd())
        return *exact;
    const qsizetype found = s.tableIndex().indexOf(name);
    // The position found is turned back into a stored key through tableNames; an unknown name gets
    // the shared empty kNone.
    return found < 0 ? kNone : s.catalogue.tables.find(s.tableNames[found]).value();
}

const RoutineDefinition* ObjectCatalogues::routine(int db, const QString& name) const {
    const Side& s = side(db);
    const auto exact = s.catalogue.routines.constFind(name);
    if (exact != s.catalogue.routines.constEnd())
        return &*exact;
    const qsizetype found = s.routineIndex().indexOf(name);
    // Uses the same two-step lookup as table; an unknown name gives nullptr.
    return found < 0 ? nullptr : &s.catalogue.routines.find(s.routineNames[found]).value();
}

QStringList ObjectCatalogues::sequenceNames(int db) const {
    return NamesOf(side(db).catalogue.sequences);
}

QStringList ObjectCatalogues::typeNames(int db) const {
    return NamesOf(side(db).catalogue.types);
}

const SequenceDescription* ObjectCatalogues::sequence(int db, const QString& name) const {
    const Side& s = side(db);
    const qsizetype found = s.sequenceIndex->indexOf(name);
    // The position is valid in catalogue.sequences because the index was built from that list at
    // the last index call.
    return found < 0 ? nullptr : &s.catalogue.sequences[found];
}

const TypeDescription* ObjectCatalogues::type(int db, const QString& name) const {
    const Side& s = side(db);
    const qsizetype found = s.typeIndex->indexOf(name);
    return found < 0 ? nullptr : &s.catalogue.types[found];
}

} // namespace skm
