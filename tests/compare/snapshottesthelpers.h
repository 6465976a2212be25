/*
 * Helpers shared by the snapshot tests. They build the connection string that opens a snapshot
 * file, capture a source's catalogue and write it, and run the compare engine into a
 * RecordingSink. Each result row is flattened into one string of cells joined by "|", and the log
 * lines are kept with their time stamps. Rows keep the engine's order, and Sorted gives an
 * order-free view when needed.
 */
#pragma once

#include "compare/compareengine.h"
#include "recordingsink.h"
#include "schema/catalogsnapshot.h"
#include "schema/connection.h"
#include "schema/snapshotfile.h"

#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

namespace skm::test {

inline QString SnapshotConnectionString(const QString& path) {
    // The path is appended as it is, with no quoting.
    return QStringLiteral("Provider=Snapshot;Data Source=") + path;
}

// Reads the catalogue of a source through the schema-access layer and writes it to `path`.
inline CatalogueSnapshot WriteSnapshotOf(const QString& connectionString, const QString& path) {
    Connection connection(connectionString);
    CatalogueSnapshot snapshot = CaptureSnapshot(connection, QStringLiteral("Quelle"));
    WriteSnapshotFile(path, snapshot);
    return snapshot;
}

// Every option on, system tables included.
inline CompareOptions EverythingOptions() {
    CompareOptions options;
    options.CheckSysTables = true;
    return options;
}

struct CompareResult {
    CompareOutcome outcome;
    QStringList rows; // cells joined by "|", in engine order
    QStringList lines;
};

// The two sources get the fixed titles "DB 1" and "DB 2", so rows that include titles are the same
// whichever connection strings are used.
inline CompareResult CompareSources(const QString& source1, const QString& source2,
                                    const CompareOptions& options = EverythingOptions()) {
    RecordingSink sink;
    CompareEngine engine({source1, QStringLiteral("DB 1")}, {source2, QStringLiteral("DB 2")},
                         options, sink);
    CompareResult result;
    result.outcome = engine.RunCompare();
    for (const ResultRow& row : sink.rows)
        result.rows.append(QStringList(row.cells.begin(), row.cells.end()).join(u'|'));
    result.lines = sink.lines;
    return result;
}

// Takes the list by value and returns a sorted copy, leaving the caller's list untouched.
inline QStringList Sorted(QStringList rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The log messages without their time stamps.
inline QStringList Messages(const QStringList& lines) {
    QStringList messages;
    for (const QString& line : lines)
        messages.append(line.mid(RecordingSink::StampLength));
    return messages;
}

} // namespace skm::test
