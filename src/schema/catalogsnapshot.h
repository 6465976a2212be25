#pragma once

#include "schema/objectcatalogue.h"
#include "schema/schemarecords.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace skm {

class Connection;

// The catalogue of one source as the compare engine sees it, kept in a snapshot file so that
// it can stand in for the database later. Tables and procedures are ordered by name (the
// provider's order among equal names); fields and parameters keep their position, indexes the
// order the schema-access layer lists them.

inline constexpr char kSnapshotFormatName[] = "skemora-snapshot";
inline constexpr int kSnapshotFormatVersion = 1;

struct SnapshotTable {
    QString name;
    QString type; // "TABLE", "VIEW" or "SYSTEM TABLE"
    QList<FieldDescription> fields;
    QList<IndexDescription> indexes;
    // The messages with which the table could not be opened or its indexes not be read; a
    // snapshot connection fails with them again, as the database did.
    QString error;
    QString indexError;
};

struct SnapshotProcedure {
    QString name;
    QList<ParameterDescription> parameters;
    QString error;
};

struct CatalogueSnapshot {
    QString title;    // the connection title of the source (never a password)
    QString provider; // the Provider entry of the source
    QString takenAt;  // UTC time, ISO 8601
    std::vector<SnapshotTable> tables;
    std::vector<SnapshotProcedure> procedures;
    // The catalogue beyond fields, indexes and parameters, when it was taken too (key
    // "objects", which readers of the first format version pass over): the kinds the source
    // could give, as a compare reads them.
    std::optional<ObjectCatalogue> objects;
};

// Called after each object with the number done and the total; returning false cancels the
// capture, which then fails with "SKM-Abbruch".
using SnapshotProgress = std::function<bool(qsizetype done, qsizetype total)>;

// Reads the whole catalogue of an open or closed connection: tables, views and system tables
// with their fields and indexes, procedures with their parameters. Fails with the provider's
// message when the connection or a name list cannot be read; a table or parameter list that
// cannot be read is recorded with its message. Catalogue reads only.
CatalogueSnapshot CaptureSnapshot(Connection& connection, const QString& title,
                                  const SnapshotProgress& progress = {});

// Reads every kind beyond fields, indexes and parameters that the source can give, one kind at
// a time; a kind the source cannot give or whose read fails is left out of `available`. A lost
// connection fails.
ObjectCatalogue CaptureObjects(Connection& connection);

} // namespace skm
