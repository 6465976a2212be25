#pragma once

#include "schema/schemarecords.h"

#include <QList>
#include <QString>

namespace skm {

class Connection;

// What a browser window shows for one table: its fields in column order and the description of
// each of its indexes.
struct TableDetails {
    QList<FieldDescription> fields;
    QList<IndexDescription> indexes;
};

// Reads a table's details on the connection (opened first when closed). Fails with the
// provider's message when the table cannot be opened or its indexes cannot be read.
TableDetails ReadTableDetails(Connection& connection, const QString& tableName);

// Reads a procedure's parameters. A procedure whose parameters cannot be read has none; only a
// lost connection (or a cancelled read) fails, with ConnectionLostError.
QList<ParameterDescription> ReadProcedureParameters(Connection& connection,
                                                    const QString& procedureName);

} // namespace skm
