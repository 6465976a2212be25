#pragma once

#include <QString>
#include <QStringList>
#include <span>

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

    // Checks beyond fields, indexes and parameters, all off unless asked for, so that a compare
    // without them reads and reports exactly what it always did. Sub-flags of CheckTables:
    // nullability and defaults of like-named fields, foreign keys, check constraints, triggers,
    // and the kind of a table object (table or view). Sub-flag of CheckProcedures: routine
    // bodies and return types. On their own: sequences, and enum and domain types.
    bool CheckNullable = false;
    bool CheckDefaults = false;
    bool CheckForeignKeys = false;
    bool CheckChecks = false;
    bool CheckTriggers = false;
    bool CheckSequences = false;
    bool CheckTypes = false;
    bool CheckDefinitions = false;
    bool CheckKinds = false;
};

// One of the opt-in checks: the flag, its key in compare documents (the flag's name), its
// command-line switch and the caption of its check box.
struct ObjectCheck {
    bool CompareOptions::*flag;
    const char* key;
    const char* cliName;
    const char* caption;
    // Needs CheckTables (or CheckProcedures for routine definitions) to have an effect.
    enum class Parent { Tables, Procedures, None } parent;
};

// The opt-in checks in the order the dialog, the documents and the help show them.
std::span<const ObjectCheck> ObjectChecks();

// True when any opt-in check is on.
bool AnyObjectCheck(const CompareOptions& options);

// True when some prefix p equals the first length(p) characters of the name after both are
// upper-cased (a to z only). A name shorter than p never matches.
bool IsExcluded(const QStringList& exclusionPrefixes, const QString& name);

} // namespace skm
