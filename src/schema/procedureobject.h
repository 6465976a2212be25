#pragma once

#include "schema/schemarecords.h"

#include <QList>
#include <QString>
#include <optional>

namespace skm {

class Connection;

// A stored procedure, used only to read its parameter list.
class ProcedureObject {
public:
    // ReadParameters: replaces the list. Fails with "Fehlende Connection oder
    // ConnectionString" without a connection string, or with the provider's message when the
    // connection cannot be opened; provider failures while the parameters are listed are
    // swallowed and leave what was read so far. A direction outside 0..4 fails with
    // "Ungültiger Enum-Wert".
    void readParameters(Connection* connection, const QString& procedureName);
    const QList<ParameterDescription>& parameters() const { return m_parameters; }
    const QString& procedureName() const { return m_procedureName; }
    // The message of the provider failure that the last readParameters swallowed, if any.
    const std::optional<QString>& readFailure() const { return m_readFailure; }

private:
    QString m_procedureName;
    std::optional<QString> m_readFailure;
    QList<ParameterDescription> m_parameters;
};

// FindParameter: without regard to case for the letters a to z only; the first match wins.
std::optional<ParameterDescription> FindParameter(const QList<ParameterDescription>& parameters,
                                                  const QString& name);

} // namespace skm
