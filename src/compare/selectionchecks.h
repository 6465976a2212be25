#pragma once

#include "compare/compareoptions.h"

#include <vector>

namespace skm {

// The ticks of the compare selection dialog. A sub-tick keeps its state while its parent is
// unticked (its box is then disabled) but counts as unticked for the compare.
struct SelectionChecks {
    bool tables = true;
    bool sysTables = false;
    bool fields = true;
    bool indizes = true;
    bool procedures = true;
    bool parameter = true;
    // The ticked boxes of the group "Erweitert" (ObjectChecks), none by default.
    std::vector<bool CompareOptions::*> objectChecks;

    // The boxes "Felder", "Indexe" and "mit Systemtabellen prüfen" are usable.
    bool tableSubChecksEnabled() const { return tables; }
    // The box "Parameter" is usable.
    bool procedureSubChecksEnabled() const { return procedures; }
    // The box of an opt-in check is usable: its parent box, if it has one, is ticked.
    bool objectCheckEnabled(const ObjectCheck& check) const;
};

// The options a compare runs with: each sub-flag only together with its parent.
CompareOptions OptionsFromChecks(const SelectionChecks& checks,
                                 const QStringList& exclusionPrefixes);

} // namespace skm
