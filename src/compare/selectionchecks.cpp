/*
 * Turns the selection dialog's ticks into CompareOptions and drops every sub-tick whose parent is
 * off.
 */
#include "compare/selectionchecks.h"

#include <algorithm>

namespace skm {

bool SelectionChecks::objectCheckEnabled(const ObjectCheck& check) const {
    switch (check.parent) {
    case ObjectCheck::Parent::Tables:
        return tables;
    case ObjectCheck::Parent::Procedures:
        return procedures;
    case ObjectCheck::Parent::None:
        break;
    }
    // A check without a parent box is always usable.
    return true;
}

CompareOptions OptionsFromChecks(const SelectionChecks& checks,
                                 const QStringList& exclusionPrefixes) {
    CompareOptions options;
    options.CheckTables = checks.tables;
    // Each sub-flag is ANDed with its parent: sysTables ticked while tables is off still leaves
    // CheckSysTables false.
    options.CheckSysTables = checks.tables && checks.sysTables;
    options.CheckFields = checks.tables && checks.fields;
    options.CheckIndizes = checks.tables && checks.indizes;
    options.CheckProcedures = checks.procedures;
    options.CheckParam = checks.procedures && checks.parameter;
    // Each opt-in check sets its option through the member pointer. It is on only when its box is
    // usable and its flag is among the ticked ones, otherwise off.
    for (const ObjectCheck& check : ObjectChecks())
        options.*check.flag = checks.objectCheckEnabled(check) &&
                              std::find(checks.objectChecks.begin(), checks.objectChecks.end(),
                                        check.flag) != checks.objectChecks.end();
    options.ExclusionPrefixes = exclusionPrefixes;
    return options;
}

} // namespace skm
