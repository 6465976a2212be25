/*
 * Reads a stored procedure's parameters through the connection's backend into ParameterDescription
 * records. A provider that cannot describe them leaves a stored message instead of an error, and
 * parameters are looked up by name.
 */
#include "schema/procedureobject.h"

#include "schema/catalogrules.h"
#include "schema/connection.h"
#include "schema/namematch.h"
#include "schema/schemabackend.h"
#include "schema/skmerror.h"

namespace skm {

void ProcedureObject::readParameters(Connection* connection, const QString& procedureName) {
    m_readFailure.reset();
    if (procedureName != m_procedureName) {
        m_parameters.clear();
        m_procedureName = procedureName;
    }
    if (connection == nullptr || connection->connectionString().isEmpty())
        throw SkmError(QStringLiteral("Fehlende Connection oder ConnectionString"));
    SchemaBackend& backend = connection->backend();
    // Cleared even when the name is unchanged, so a repeated call never appends to an earlier
    // list.
    m_parameters.clear();

    std::vector<CatalogueParameter> rows;
    try {
        rows = backend.parameters(procedureName);
    } catch (const ConnectionLostError&) {
        throw; // not a provider that cannot describe: the whole task ends
    } catch (const SkmError& error) {
        // A provider that cannot describe the parameters leaves the list empty.
        m_readFailure = error.message();
        return;
    }
    for (const CatalogueParameter& row : rows)
        m_parameters.append(DescribeParameter(row));
}

std::optional<ParameterDescription> FindParameter(const QList<ParameterDescription>& parameters,
                                                  const QString& name) {
    // Returns a copy of the first match; a later parameter of the same name is never found.
    for (const ParameterDescription& parameter : parameters)
        if (SameNameAscii(parameter.Name, name))
            return parameter;
    return std::nullopt;
}

} // namespace skm
