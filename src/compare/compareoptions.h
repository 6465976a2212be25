#pragma once

#include <QString>
#include <QStringList>

namespace skm {

// What one compare compares. A sub-flag has no effect while its parent flag is off.
struct CompareOptions {
    bool CheckTables = true;
    bool CheckSysTables = false;
    bool CheckFields = true;
    bool CheckIndizes = true;
    bool CheckProcedures = true;
    bool CheckParam = true;
    QStringList ExclusionPrefixes;
};

// True when some prefix p equals the first length(p) characters of the name after both are
// upper-cased (a to z only). A name shorter than p never matches.
bool IsExcluded(const QStringList& exclusionPrefixes, const QString& name);

} // namespace skm
