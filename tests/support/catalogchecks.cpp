/*
 * Shared expectations for schema tests. They capture the message of an SkmError, compare read
 * fields and procedure parameters with expected lists, and compare tables read on their own
 * connection with reads through one shared connection. Every mismatch is reported through
 * GoogleTest with a SCOPED_TRACE naming the column, parameter or table involved.
 */
#include "catalogchecks.h"

#include "gtestprinters.h"
#include "schema/connection.h"
#include "schema/procedureobject.h"
#include "schema/skmerror.h"
#include "schema/tableobject.h"

#include <gtest/gtest.h>

namespace skm::test {

// Only SkmError is caught, so any other exception passes through to the test. The sentinel text is
// returned when the action completes normally.
QString ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const SkmError& error) {
        return error.message();
    }
    return QStringLiteral("<no error>");
}

void ExpectFields(const QList<FieldDescription>& fields, const std::vector<FieldCase>& cases) {
    // ASSERT_EQ leaves the function when the counts differ, so the loop below never indexes past
    // the end of fields.
    ASSERT_EQ(fields.size(), static_cast<qsizetype>(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].column);
        const FieldDescription& field = fields[static_cast<qsizetype>(i)];
        EXPECT_EQ(field.Name, cases[i].column);
        EXPECT_EQ(field.DataType, cases[i].type);
        EXPECT_EQ(field.Size, cases[i].size);
        EXPECT_EQ(field.Precision, cases[i].precision);
    }
}

// A fresh ProcedureObject reads the parameters. The count is asserted before elements are compared
// in order.
void ExpectParameters(Connection& connection, const QString& procedure,
                      const std::vector<ParameterCase>& expected) {
    SCOPED_TRACE(procedure.toStdString());
    ProcedureObject object;
    object.readParameters(&connection, procedure);
    ASSERT_EQ(object.parameters().size(), static_cast<qsizetype>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        const ParameterDescription& parameter = object.parameters()[static_cast<qsizetype>(i)];
        EXPECT_EQ(parameter.Name, expected[i].name);
        EXPECT_EQ(parameter.DataType, expected[i].type);
        EXPECT_EQ(parameter.Direction, expected[i].direction);
    }
}

// The shared connection lives across every name and both rounds, while each name gets a new fresh
// connection. In the second round every shared read therefore follows earlier reads on that
// connection.
void ExpectBulkReadsMatchSingleReads(const QString& connectionString, const QStringList& names) {
    Connection shared(connectionString);
    for (int round = 0; round < 2; ++round) {
        for (const QString& name : names) {
            SCOPED_TRACE(name.toStdString());
            Connection fresh(connectionString);
            TableObject single, bulk;
            single.open(fresh, name);
            bulk.open(shared, name);
            // A failed ASSERT here returns from the whole function, ending the remaining names and
            // rounds.
            ASSERT_EQ(single.fields().size(), bulk.fields().size());
            for (qsizetype i = 0; i < single.fields().size(); ++i) {
                EXPECT_EQ(single.fields()[i].Name, bulk.fields()[i].Name);
                EXPECT_EQ(single.fields()[i].DataType, bulk.fields()[i].DataType);
                EXPECT_EQ(single.fields()[i].Size, bulk.fields()[i].Size);
                EXPECT_EQ(single.fields()[i].Precision, bulk.fields()[i].Precision);
            }
            EXPECT_EQ(single.indexNames(), bulk.indexNames());
            for (const QString& index : single.indexNames()) {
                EXPECT_EQ(single.findIndex(index)->Fields, bulk.findIndex(index)->Fields);
                EXPECT_EQ(single.findIndex(index)->Options, bulk.findIndex(index)->Options);
            }
        }
    }
}

} // namespace skm::test
