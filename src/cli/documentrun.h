#pragma once

#include "cli/cliarguments.h"

#include <cstdio>

namespace skm::cli {

// skemora-cli run DOC.skm: runs the stored compares of a compare document (or only the one
// --only names) in the document's order, each with the options stored for it and the command
// line's options put over them, on connections opened from the document's connection strings.
// Passwords come from SKEMORA_PASSWORD_<n> (connection n) or SKEMORA_PASSWORD, never from a
// prompt. table and tsv print one block per compare, headed "Vergleich <title 1> mit <title
// 2>", blocks separated by an empty line; json prints an array of the compare objects, each
// with the key "caption". A compare that cannot be made is reported on `errors` and the others
// still run. Returns 0 (no difference), 1 (differences) or 2 (a document that cannot be used or
// a compare that could not be made). Throws SkmError for an unusable document or arguments.
int RunCompareDocument(const CliArguments& arguments, std::FILE* out, std::FILE* errors);

} // namespace skm::cli
