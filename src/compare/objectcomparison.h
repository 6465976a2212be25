#pragma once

namespace skm {

class CompareReporter;
class ObjectCatalogues;
struct CompareStep;

// The properties of a sequence, a type or a routine's definition that both databases hold:
// one row per property that differs, with the two values in the columns of DB 1 and DB 2.
// Called in the first visit only (a missing object is found by the pass itself), each with
// its log line.

// "Typ: ", "Inkrement: ", "Minimum: ", "Maximum: ", "Start: ", "Zyklus: ja|nein".
void CompareSequence(CompareReporter& out, const ObjectCatalogues& objects,
                     const CompareStep& step);
// "Art: Aufzählung|Domäne|Verbund"; for enums "Werte: a;b;c", for domains "Basistyp: ", for
// composite types "Felder: name type;...".
void CompareType(CompareReporter& out, const ObjectCatalogues& objects, const CompareStep& step);
// Procedure entry "Definition": "Rückgabe: " + the return type, and "Definition: " + where the
// bodies first differ (both compared with their layout taken out).
void CompareDefinition(CompareReporter& out, const ObjectCatalogues& objects,
                       const CompareStep& step);

} // namespace skm
