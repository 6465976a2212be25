/*
 * Reads the fields and indexes of one table and the parameter list of one procedure.
 */
#include "schema/objectdetails.h"

#include "schema/connection.h"
#include "schema/procedureobject.h"
#include "schema/skmerror.h"
#include "schema/tableobject.h"

namespace skm {

TableDetails ReadTableDetails(Connection& connection, const QString& tableName) {
    TableObject table;
    table.open(connection, tableName);
    TableDetails details;
    details.fields = table.fields();
    for (const QString& name : table.indexNames())
        if (const std::optional<IndexDescription> index = table.findIndex(name))
            details.indexes.append(*index);
    return details;
}

QList<ParameterDescription> ReadProcedureParameters(Connection& connection,
                                                    const QString& procedureName) {
    ProcedureObject procedure;
    try {
        procedure.readParameters(&connection, procedureName);
    } catch (const ConnectionLostError&) {
        throw;
    } catch (const SkmError&) {
        // A procedure whose parameters cannot be read shows none.
    }
    return procedure.parameters();
}

} // namespace skm
