#pragma once

namespace skm {

class CompareReporter;
class ObjectCatalogues;
struct CompareOptions;
struct CompareStep;

// The opt-in comparisons of one table that both databases hold, after its fields and indexes,
// each with its log line "Vergleiche <was> (<Richtung>) in Tabelle <Name>" and its progress:
// nullability and defaults of like-named fields and the kind of the table (properties, so in
// the first visit only), then foreign keys, check constraints and triggers (missing on side B
// in each visit, properties in the first). Only the kinds both sides could read are compared.
void CompareTableObjects(CompareReporter& out, const ObjectCatalogues& objects,
                         const CompareOptions& options, const CompareStep& step);

} // namespace skm
