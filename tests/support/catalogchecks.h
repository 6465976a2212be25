#pragma once

#include "schema/schemarecords.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "schema/connection.h"
#include "schema/readcancel.h"
#include "schema/schemabackend.h"
#include "schema/tableobject.h"

#include <memory>

#include <gtest/gtest.h>

namespace skm::test {

// The message of the SkmError the action throws, or "<no error>".
QString ErrorOf(const std::function<void()>& action);

// One expected field of a table: name, type, size and precision.
struct FieldCase {
    const char* column;
    TFieldType type;
    int size;
    int precision;
};

// Expects exactly these fields in this order. Reports through GoogleTest.
void ExpectFields(const QList<FieldDescription>& fields, const std::vector<FieldCase>& cases);

// One expected parameter of a procedure: name, type and direction.
struct ParameterCase {
    const char* name;
    TFieldType type;
    TParameterDirection direction;
};

// Reads the procedure's parameters and expects exactly these in this order.
void ExpectParameters(Connection& connection, const QString& procedure,
                      const std::vector<ParameterCase>& expected);

// Reads every named table on a fresh connection of its own (a single-table read) and on
// `shared` (whose later reads come from the bulk catalogue read), twice over, and expects the
// same fields and index names. Reports through GoogleTest.
void ExpectBulkReadsMatchSingleReads(const QString& connectionString, const QStringList& names);

// Opens `table` as the browser window does (fields, then index names and descriptions) and
// expects that no read of the whole catalogue was started; opening `other` on the same
// connection then starts it, as a compare does. On a connection that reads one object at a
// time (the browser window's), `table`, `other` and `table` again are each read alone and give
// what the compare's connection gave. Backend is the backend class, which reports
// catalogueLoaded().
template <class Backend>
void ExpectOneTableReadsOnlyThatTable(const QString& connectionString, const QString& table,
                                      const QString& other) {
    const auto browse = [](Connection& connection, const QString& name) {
        TableObject browsed;
        browsed.open(connection, name);
        QStringList read;
        for (const FieldDescription& field : browsed.fields())
            read.append(field.Name);
        for (const QString& index : browsed.indexNames())
            read.append(browsed.findIndex(index)->Fields);
        return read;
    };
    Connection connection(connectionString);
    const QStringList first = browse(connection, table);
    const auto* backend = dynamic_cast<const Backend*>(&connection.backend());
    ASSERT_NE(backend, nullptr);
    EXPECT_FALSE(backend->catalogueLoaded());
    EXPECT_FALSE(first.isEmpty());
    const QStringList second = browse(connection, other);
    EXPECT_TRUE(backend->catalogueLoaded());

    Connection browsing(connectionString);
    browsing.setReadPattern(SchemaBackend::ReadPattern::OneObjectAtATime);
    EXPECT_EQ(browse(browsing, table), first);
    EXPECT_EQ(browse(browsing, other), second);
    EXPECT_EQ(browse(browsing, table), first);
    const auto* browsingBackend = dynamic_cast<const Backend*>(&browsing.backend());
    ASSERT_NE(browsingBackend, nullptr);
    EXPECT_FALSE(browsingBackend->catalogueLoaded());
}

// A preload of fields and indexes reads the whole catalogue before any table is opened, and the
// tables then read as they would without it. A preload whose cancel was given beforehand reads
// nothing, and the tables still read (each by itself). Backend reports catalogueLoaded().
template <class Backend>
void ExpectPreloadReadsEverythingAtOnce(const QString& connectionString, const QString& table) {
    CatalogueParts parts;
    parts.fields = true;
    parts.indexes = true;
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "not cancelled");
        auto cancel = std::make_shared<ReadCancel>();
        Connection connection(connectionString);
        connection.setCancel(cancel);
        connection.open();
        if (cancelled)
            cancel->cancel();
        connection.preload(parts);
        const auto* backend = dynamic_cast<const Backend*>(&connection.backend());
        ASSERT_NE(backend, nullptr);
        EXPECT_EQ(backend->catalogueLoaded(), !cancelled);
        TableObject opened;
        opened.open(connection, table);
        EXPECT_FALSE(opened.fields().isEmpty());
        EXPECT_FALSE(opened.indexNames().isEmpty());
    }
}

} // namespace skm::test
