// The SQLite backend on a database file of arbitrary bytes: opened read-only and read as a
// compare reads it (table list, then every table's fields and indexes twice, so that both the
// single-table and the whole-catalogue paths run). Only SkmError may come out.
#include "fuzzfile.h"
#include "schema/connection.h"
#include "schema/skmerror.h"
#include "schema/tableobject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = FuzzScratchFile(".db", data, size);
    try {
        skm::Connection connection(QStringLiteral("Provider=SQLite;Data Source=") + path);
        const QStringList names = connection.listTableNames(true);
        skm::TableObject table;
        for (int round = 0; round < 2; ++round) {
            for (const QString& name : names) {
                try {
                    table.open(connection, name);
                    (void)table.fields();
                    for (const QString& index : table.indexNames())
                        (void)table.findIndex(index);
                    table.close();
                } catch (const skm::SkmError&) {
                    table.close();
                }
            }
        }
        (void)connection.listProcedureNames();
    } catch (const skm::SkmError&) {
    }
    return 0;
}
