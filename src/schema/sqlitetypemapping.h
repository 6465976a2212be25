#pragma once

#include <QString>

namespace skm {

// An ADO type code with its size, precision and scale, as derived from a declared column type.
struct AdoTypeInfo {
    int adoType = 0;
    qint64 definedSize = 0;
    int precision = 0;
    int numericScale = 0;
};

// Maps a column's declared SQLite type ("VARCHAR(50)", "NUMERIC(12,2)", "") onto an ADO type
// code: the well-known names first, then any name containing "INT", then SQLite's own affinity
// rules.
AdoTypeInfo SqliteDeclaredTypeToAdo(const QString& declaredType);

} // namespace skm
