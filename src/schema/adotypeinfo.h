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

// True for the character and byte types whose defined size is their length (adBinary,
// adChar, adWChar, adVarChar, adVarWChar, adVarBinary).
constexpr bool AdoTypeHasLength(int adoType) {
    switch (adoType) {
    case 128:
    case 129:
    case 130:
    case 200:
    case 202:
    case 204:
        return true;
    default:
        return false;
    }
}

} // namespace skm
