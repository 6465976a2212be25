#pragma once

#include "schema/fieldtype.h"

#include <QString>
#include <cstdint>

namespace skm {

// One column of an open table.
struct FieldDescription {
    QString Name;
    TFieldType DataType = TFieldType::ftUnknown;
    std::int32_t Size = 0;
    std::int32_t Precision = 0;
    // The database's own type name, kept for ftVariant only: a type without a counterpart in the
    // type table is told apart by its name.
    QString TypeName;
};

// One index of an open table; Fields holds the key columns joined by ";".
struct IndexDescription {
    QString Name;
    QString Fields;
    TIndexOptions Options;
    QString Source;
    QString Expression;
};

// One parameter of a stored procedure.
struct ParameterDescription {
    QString Name;
    TFieldType DataType = TFieldType::ftUnknown;
    TParameterDirection Direction = TParameterDirection::pdUnknown;
    std::int32_t Size = 0;
    std::uint8_t Precision = 0;
    std::uint8_t NumericScale = 0;
    QString TypeName; // as for a field
};

} // namespace skm
