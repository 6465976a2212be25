#include "compare/objectcatalogues.h"

#include "compare/comparereporter.h"
#include "compare/lineescape.h"
#include "compare/nameindex.h"
#include "schema/connection.h"
#include "schema/schemabackend.h"
#include "schema/skmerror.h"

#include <exception>
#include <future>
#include <iterator>

namespace skm {

namespace {

// One kind: the member of ObjectKinds and its name in log lines.
struct KindName {
    bool ObjectKinds::*kind;
    const char* plural;
};

constexpr KindName kKinds[] = {
    {&ObjectKinds::columnRules, "Null-Werte und Vorgaben"},
    {&ObjectKinds::foreignKeys, "Fremdschlüssel"},
    {&ObjectKinds::checks, "Prüfungen"},
    {&ObjectKinds::triggers, "Trigger"},
    {&ObjectKinds::tableKinds, "Tabellenarten"},
    {&ObjectKinds::routines, "Definitionen"},
    {&ObjectKinds::sequences, "Sequenzen"},
    {&ObjectKinds::types, "Typen"},
};

// What one side gave: its catalogue and, by position in kKinds, the message of each kind whose
// read failed; a lost connection to be passed on by the engine's thread.
struct SideRead {
    ObjectCatalogue catalogue;
    QHash<std::size_t, QString> failures;
    std::exception_ptr lost;
};

QString MessageOf(const std::exception& e) {
    if (const auto* error = dynamic_cast<const SkmError*>(&e))
        return error->message();
    return QString::fromLocal8Bit(e.what());
}

// Reads every wanted kind in one go; when that fails, kind by kind, so that the failure of one
// kind leaves the others compared.
SideRead ReadSide(Connection& connection, const ObjectKinds& wanted) {
    SideRead result;
    try {
        try {
            result.catalogue = connection.backend().objects(wanted);
            return result;
        } catch (const ConnectionLostError&) {
            throw;
        } catch (const std::exception&) {
            result.catalogue = {};
        }
        for (std::size_t k = 0; k < std::size(kKinds); ++k) {
            if (!(wanted.*kKinds[k].kind))
                continue;
            ObjectKinds one;
            one.*kKinds[k].kind = true;
            try {
                MergeObjectCatalogue(result.catalogue, connection.backend().objects(one));
            } catch (const ConnectionLostError&) {
                throw;
            } catch (const std::exception& e) {
                result.failures.insert(k, MessageOf(e));
            }
        }
    } catch (const ConnectionLostError&) {
        result.lost = std::current_exception();
    }
    return result;
}

} // namespace

struct ObjectCatalogues::Side {
    ObjectCatalogue catalogue;
    QStringList tableNames;
    QStringList routineNames;
    std::unique_ptr<NameIndex> tableIndex;
    std::unique_ptr<NameIndex> routineIndex;
    std::unique_ptr<NameIndex> sequenceIndex;
    std::unique_ptr<NameIndex> typeIndex;

    void index() {
        tableNames = catalogue.tables.keys();
        routineNames = catalogue.routines.keys();
        tableIndex = std::make_unique<NameIndex>(tableNames);
        routineIndex = std::make_unique<NameIndex>(routineNames);
        sequenceIndex = std::make_unique<NameIndex>(NamesOf(catalogue.sequences));
        typeIndex = std::make_unique<NameIndex>(NamesOf(catalogue.types));
    }
};

ObjectCatalogues::ObjectCatalogues() {
    m_sides[0] = std::make_unique<Side>();
    m_sides[1] = std::make_unique<Side>();
    m_sides[0]->index();
    m_sides[1]->index();
}

ObjectCatalogues::~ObjectCatalogues() = default;

ObjectKinds ObjectCatalogues::WantedKinds(const CompareOptions& options) {
    ObjectKinds kinds;
    const bool tables = options.CheckTables;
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
    // Both sides at once: each connection is used by its own thread alone meanwhile.
    auto second = std::async(std::launch::async, [&] { return ReadSide(db2, wanted); });
    SideRead reads[2] = {ReadSide(db1, wanted), second.get()};
    for (const SideRead& side : reads)
        if (side.lost)
            std::rethrow_exception(side.lost);
    for (std::size_t k = 0; k < std::size(kKinds); ++k) {
        const KindName& kind = kKinds[k];
        if (!(wanted.*kind.kind))
            continue;
        const QString plural = QString::fromUtf8(kind.plural);
        bool bothRead = true;
        for (int db = 1; db <= 2; ++db) {
            const SideRead& side = reads[db - 1];
            const QString where = QStringLiteral("Verbindung %1").arg(db);
            const auto failure = side.failures.constFind(k);
            if (failure != side.failures.constEnd()) {
                out.log(out.failureLine(QStringLiteral("Fehler beim Lesen der ") + plural +
                                            QStringLiteral(" von "),
                                        where, *failure));
                out.noteNotCompared(plural, where, *failure);
                bothRead = false;
            } else if (!(side.catalogue.available.*kind.kind)) {
                out.log(plural + QStringLiteral(" werden nicht verglichen: ") + where +
                        QStringLiteral(" kann sie nicht lesen"));
                bothRead = false;
            }
        }
        m_comparable.*kind.kind = bothRead;
    }
    for (int db = 1; db <= 2; ++db) {
        Side& side = *m_sides[static_cast<std::size_t>(db - 1)];
        side.catalogue = std::move(reads[db - 1].catalogue);
        side.index();
    }
}

const TableObjects& ObjectCatalogues::table(int db, const QString& name) const {
    static const TableObjects kNone;
    const Side& s = side(db);
    const auto exact = s.catalogue.tables.constFind(name);
    if (exact != s.catalogue.tables.constEnd())
        return *exact;
    const qsizetype found = s.tableIndex->indexOf(name);
    return found < 0 ? kNone : s.catalogue.tables.find(s.tableNames[found]).value();
}

const RoutineDefinition* ObjectCatalogues::routine(int db, const QString& name) const {
    const Side& s = side(db);
    const auto exact = s.catalogue.routines.constFind(name);
    if (exact != s.catalogue.routines.constEnd())
        return &*exact;
    const qsizetype found = s.routineIndex->indexOf(name);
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
    return found < 0 ? nullptr : &s.catalogue.sequences[found];
}

const TypeDescription* ObjectCatalogues::type(int db, const QString& name) const {
    const Side& s = side(db);
    const qsizetype found = s.typeIndex->indexOf(name);
    return found < 0 ? nullptr : &s.catalogue.types[found];
}

} // namespace skm
