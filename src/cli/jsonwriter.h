#pragma once

#include "cli/comparereport.h"

#include <QByteArray>

namespace skm::cli {

// One JSON object: "title1", "title2", "options" (the flags and prefixes under the names a
// compare document uses), "differences" (the row count) and "rows", each row an object with
// the keys level, object, name, entry, entryName, db1, db2.
QByteArray WriteJson(const CompareReport& report);

} // namespace skm::cli
