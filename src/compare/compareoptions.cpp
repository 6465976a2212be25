#include "compare/compareoptions.h"

#include "schema/namematch.h"

namespace skm {

bool IsExcluded(const QStringList& exclusionPrefixes, const QString& name) {
    const QString upperName = UpperAscii(name);
    for (const QString& prefix : exclusionPrefixes)
        if (!prefix.isEmpty() && upperName.startsWith(UpperAscii(prefix)))
            return true;
    return false;
}

} // namespace skm
