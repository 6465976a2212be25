#include "compare/selectionchecks.h"

namespace skm {

CompareOptions OptionsFromChecks(const SelectionChecks& checks,
                                 const QStringList& exclusionPrefixes) {
    CompareOptions options;
    options.CheckTables = checks.tables;
    options.CheckSysTables = checks.tables && checks.sysTables;
    options.CheckFields = checks.tables && checks.fields;
    options.CheckIndizes = checks.tables && checks.indizes;
    options.CheckProcedures = checks.procedures;
    options.CheckParam = checks.procedures && checks.parameter;
    options.ExclusionPrefixes = exclusionPrefixes;
    return options;
}

} // namespace skm
