// Reads a whole catalogue the way a compare does: every table's fields and indexes and every
// procedure's parameters, through the schema access layer, and reports counts, wall time and
// peak memory.
//
// Usage: catalogue_bench CONNECTION_STRING...
//        (a path ending in .db stands for "Provider=SQLite;Data Source=PATH")
// bench/run_catalogue_bench.sh N generates the catalogues and times this next to the floor.

#include "schema/connection.h"
#include "schema/procedureobject.h"
#include "schema/skmerror.h"
#include "schema/tableobject.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <sys/resource.h>

namespace {

struct Counts {
    long tables = 0;
    long fields = 0;
    long indexes = 0;
    long procedures = 0;
    long parameters = 0;
};

QString ConnectionStringFor(const QString& argument) {
    if (!argument.contains(u'=') && argument.endsWith(QStringLiteral(".db")))
        return QStringLiteral("Provider=SQLite;Data Source=") + argument;
    return argument;
}

Counts ReadCatalogue(const QString& connectionString) {
    Counts counts;
    skm::Connection connection(connectionString);
    const QStringList tables = connection.listTableNames(false);
    skm::TableObject table;
    for (const QString& name : tables) {
        table.open(connection, name);
        counts.fields += table.fields().size();
        for (const QString& index : table.indexNames())
            counts.indexes += table.findIndex(index).has_value();
        table.close();
    }
    counts.tables = tables.size();
    const QStringList procedures = connection.listProcedureNames();
    skm::ProcedureObject procedure;
    for (const QString& name : procedures) {
        procedure.readParameters(&connection, name);
        counts.parameters += procedure.parameters().size();
    }
    counts.procedures = procedures.size();
    connection.close();
    return counts;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "usage: catalogue_bench CONNECTION_STRING...\n");
        return 2;
    }
    QElapsedTimer total;
    total.start();
    try {
        for (const QString& argument : arguments) {
            QElapsedTimer timer;
            timer.start();
            const Counts counts = ReadCatalogue(ConnectionStringFor(argument));
            std::printf("%ld tables, %ld fields, %ld indexes, %ld procedures, %ld parameters: "
                        "%.3f s\n",
                        counts.tables, counts.fields, counts.indexes, counts.procedures,
                        counts.parameters, timer.nsecsElapsed() / 1e9);
        }
    } catch (const skm::SkmError& error) {
        std::fprintf(stderr, "Fehler: %s\n", error.what());
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("total %.3f s, peak %.1f MB\n", total.nsecsElapsed() / 1e9,
                usage.ru_maxrss / 1024.0);
    return 0;
}
