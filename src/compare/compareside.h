#pragma once

#include <QString>

namespace skm {

// One database of a compare: the connection string its browser window's connection reports and
// the window's caption (the connection title).
struct CompareSide {
    QString connectionString;
    QString title;
};

} // namespace skm
