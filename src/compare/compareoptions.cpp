/*
 * Holds the table of opt-in checks and two helpers over compare options. Each ObjectCheck entry
 * ties one flag of CompareOptions, through a member pointer, to its document key, its command-line
 * switch, its caption and its parent flag. Code that walks ObjectChecks() can therefore handle
 * every opt-in check in the same way, without naming the flags one by one.
 */
#include "compare/compareoptions.h"

#include "schema/namematch.h"

#include <algorithm>

namespace skm {

namespace {

using Parent = ObjectCheck::Parent;

// The order of these entries is the order in which ObjectChecks() hands them out.
constexpr ObjectCheck kObjectChecks[] = {
    {&CompareOptions::CheckNullable, "CheckNullable", "--nullable", "Null-Werte", Parent::Tables},
    {&CompareOptions::CheckDefaults, "CheckDefaults", "--defaults", "Vorgaben", Parent::Tables},
    {&CompareOptions::CheckForeignKeys, "CheckForeignKeys", "--foreign-keys", "Fremdschlüssel",
     Parent::Tables},
    {&CompareOptions::CheckChecks, "CheckChecks", "--checks", "Prüfungen", Parent::Tables},
    {&CompareOptions::CheckTriggers, "CheckTriggers", "--triggers", "Trigger", Parent::Tables},
    {&CompareOptions::CheckKinds, "CheckKinds", "--kinds", "Tabelle/Sicht", Parent::Tables},
    {&CompareOptions::CheckDefinitions, "CheckDefinitions", "--definitions", "Definitionen",
     Parent::Procedures},
    {&CompareOptions::CheckSequences, "CheckSequences", "--sequences", "Sequenzen", Parent::None},
    {&CompareOptions::CheckTypes, "CheckTypes", "--types", "Typen", Parent::None},
};

} // namespace

std::span<const ObjectCheck> ObjectChecks() {
    return kObjectChecks;
}

bool AnyObjectCheck(const CompareOptions& options) {
    // Reads each flag through its member pointer and stops at the first one that is on.
    return std::any_of(std::begin(kObjectChecks), std::end(kObjectChecks),
                       [&](const ObjectCheck& check) { return options.*check.flag; });
}

bool IsExcluded(const QStringList& exclusionPrefixes, const QString& name) {
    const QString upperName = UpperAscii(name);
    // An empty prefix is skipped because every name starts with it, so it would exclude
    // everything. Example: prefix "tmp_" and name "Tmp_Orders" become "TMP_" and "TMP_ORDERS"
    // after upper-casing, so the name is excluded.
    for (const QString& prefix : exclusionPrefixes)
        if (!prefix.isEmpty() && upperName.startsWith(UpperAscii(prefix)))
            return true;
    return false;
}

} // namespace skm
