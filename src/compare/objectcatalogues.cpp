#include "compare/objectcatalogues.h"

#include "compare/comparereporter.h"
#include "compare/lineescape.h"
#include "compare/nameindex.h"
#include "schema/connection.h"
#include "schema/schemabackend.h"
#include "schema/skmerror.h"

#include <optional>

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
    Connection* connections[2] = {&db1, &db2};
    for (const KindName& kind : kKinds) {
        if (!(wanted.*kind.kind))
            continue;
        const QString plural = QString::fromUtf8(kind.plural);
        ObjectKinds one;
        one.*kind.kind = true;
        bool bothRead = true;
        std::optional<ObjectCatalogue> reads[2];
        for (int db = 1; db <= 2; ++db) {
            QString failure;
            try {
                ObjectCatalogue read = connections[db - 1]->backend().objects(one);
                if (read.available.*kind.kind) {
                    reads[db - 1] = std::move(read);
                    continue;
                }
                out.log(plural + QStringLiteral(" werden nicht verglichen: Verbindung %1 kann sie "
                                                "nicht lesen")
                                     .arg(db));
            } catch (const ConnectionLostError&) {
                throw;
            } catch (const SkmError& e) {
                failure = e.message();
            } catch (const std::exception& e) {
                failure = QString::fromLocal8Bit(e.what());
            }
            if (!failure.isEmpty()) {
                const QString where = QStringLiteral("Verbindung %1").arg(db);
                out.log(out.failureLine(QStringLiteral("Fehler beim Lesen der ") + plural +
                                            QStringLiteral(" von "),
                                        where, failure));
                out.noteNotCompared(plural, where, failure);
            }
            bothRead = false;
        }
        if (!bothRead)
            continue;
        m_comparable.*kind.kind = true;
        for (int db = 1; db <= 2; ++db)
            MergeObjectCatalogue(m_sides[static_cast<std::size_t>(db - 1)]->catalogue,
                                 std::move(*reads[db - 1]));
    }
    m_sides[0]->index();
    m_sides[1]->index();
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
