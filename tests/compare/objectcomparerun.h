#pragma once

#include "compare/compareengine.h"
#include "recordingsink.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <vector>

namespace skm::test {

// A compare of two sources that must run to its end and read everything; what it reported.
inline RecordingSink RunToTheEnd(const QString& connection1, const QString& connection2,
                                 const CompareOptions& options) {
    RecordingSink sink;
    CompareEngine engine({connection1, QStringLiteral("DB 1")},
                         {connection2, QStringLiteral("DB 2")}, options, sink);
    const CompareOutcome outcome = engine.RunCompare();
    EXPECT_EQ(outcome.status, CompareOutcome::Status::Finished) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.notCompared.isEmpty());
    return sink;
}

// Nothing but the one opt-in flag and its parent (no fields, indexes or parameters).
inline CompareOptions OnlyObjectCheck(bool CompareOptions::*flag) {
    CompareOptions options;
    options.CheckTables = flag != &CompareOptions::CheckSequences &&
                          flag != &CompareOptions::CheckTypes &&
                          flag != &CompareOptions::CheckDefinitions;
    options.CheckFields = false;
    options.CheckIndizes = false;
    options.CheckProcedures = flag == &CompareOptions::CheckDefinitions;
    options.CheckParam = false;
    options.*flag = true;
    return options;
}

// Nullability and defaults come with the bulk read of the columns when the fields are compared
// too, else from a query of their own: their cases run both ways (with the fields or without),
// the other kinds' only without.
inline std::vector<bool> FieldModes(bool CompareOptions::*flag) {
    if (flag == &CompareOptions::CheckNullable || flag == &CompareOptions::CheckDefaults)
        return {false, true};
    return {false};
}

// The options of one case of `flag`, and the rows it gives: with the fields compared too, only
// the rows of nullability and defaults (the fields may add rows of their own).
inline CompareOptions CaseOptions(bool CompareOptions::*flag, bool withFields) {
    CompareOptions options = OnlyObjectCheck(flag);
    options.CheckFields = withFields;
    return options;
}
inline QStringList CaseRows(const RecordingSink& sink, bool withFields) {
    const QStringList rows = JoinedRows(sink.rows);
    return withFields ? rows.filter(QRegularExpression(QStringLiteral("\\|(Null|Vorgabe): ")))
                      : rows;
}

} // namespace skm::test
