#pragma once

#include <QtGlobal>

namespace skm {

// A native column or parameter type mapped onto an ADO type code, with the size, precision and
// scale the shared size rule reads.
struct AdoTypeInfo {
    int adoType = 0;
    qint64 definedSize = 0;
    int precision = 0;
    int numericScale = 0;
};

} // namespace skm
