#pragma once

#include "compare/compareengine.h"
#include "recordingsink.h"

#include <gtest/gtest.h>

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

} // namespace skm::test
