#pragma once

namespace skm {

class CompareReporter;
class ProcedureObject;
struct CompareStep;

// CompareParameters: the parameters of one procedure that both databases hold, identified by
// name (a to z without case). Reports parameters missing on side B and, when properties are
// compared, a type difference or else a size difference (at most one row per parameter);
// direction, precision, scale and position are not compared. A parameter list that cannot be
// read gives one log line, and the comparison goes on with what the list holds.
void CompareParameters(CompareReporter& out, ProcedureObject& procedure1,
                       ProcedureObject& procedure2, const CompareStep& step);

} // namespace skm
