/*
 * Builds the JSON text of one CompareReport. WriteJson assembles the root object from the titles,
 * OptionsObject, the rows through RowObject, and the not-compared objects. When a baseline is
 * present, each row gains "accepted", and the root gains "newDifferences" and the "resolved" rows.
 * The result is indented JSON.
 */
#include "cli/jsonwriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace skm::cli {
namespace {

QJsonObject OptionsObject(const CompareOptions& options) {
    QJsonObject object{
        {QStringLiteral("CheckTables"), options.CheckTables},
        {QStringLiteral("CheckSysTables"), options.CheckSysTables},
        {QStringLiteral("CheckFields"), options.CheckFields},
        {QStringLiteral("CheckIndizes"), options.CheckIndizes},
        {QStringLiteral("CheckProcedures"), options.CheckProcedures},
        {QStringLiteral("CheckParam"), options.CheckParam},
        {QStringLiteral("ExclusionPrefixes"),
         QJsonArray::fromStringList(options.ExclusionPrefixes)},
    };
    // The opt-in checks only when set, so that the output of a compare without them stays as
    // it was.
    for (const ObjectCheck& check : ObjectChecks())
        if (options.*check.flag)
            object.insert(QLatin1String(check.key), true);
    return object;
}

QJsonObject RowObject(const ResultRow& row) {
    // keys[column] names the value of row[column], so the order here follows ResultRow's column
    // order.
    static const char* const keys[ResultRow::ColumnCount] = {"level",     "object", "name", "entry",
                                                             "entryName", "db1",    "db2"};
    QJsonObject object;
    for (int column = 0; column < ResultRow::ColumnCount; ++column)
        object.insert(QLatin1String(keys[column]), row[column]);
    return object;
}

QJsonArray NotComparedArray(const QList<NotComparedObject>& objects) {
    QJsonArray array;
    for (const NotComparedObject& object : objects)
        array.append(QJsonObject{{QStringLiteral("object"), object.objectKind},
                                 {QStringLiteral("name"), object.name},
                                 {QStringLiteral("message"), object.message}});
    return array;
}

} // namespace

QByteArray WriteJson(const CompareReport& report) {
    QJsonArray rows;
    // accepted is indexed by row position, so it is expected to hold one entry per row, in the
    // order of report.rows.
    for (qsizetype i = 0; i < report.rows.size(); ++i) {
        QJsonObject object = RowObject(report.rows.at(i));
        if (report.baseline)
            object.insert(
                QStringLiteral("accepted"),
                static_cast<bool>(report.baseline->accepted[static_cast<std::size_t>(i)]));
        rows.append(object);
    }
    // "differences" counts every row, whether a baseline accepts it or not.
    QJsonObject root{
        {QStringLiteral("title1"), report.title1},
        {QStringLiteral("title2"), report.title2},
        {QStringLiteral("options"), OptionsObject(report.options)},
        {QStringLiteral("differences"), static_cast<qint64>(report.rows.size())},
        {QStringLiteral("rows"), rows},
        {QStringLiteral("notCompared"), NotComparedArray(report.notCompared)},
    };
    // Resolved rows are baseline rows that this compare no longer produced. They are written
    // without an "accepted" key.
    if (report.baseline) {
        QJsonArray resolved;
        for (const ResultRow& row : report.baseline->resolved)
            resolved.append(RowObject(row));
        root.insert(QStringLiteral("newDifferences"),
                    static_cast<qint64>(report.baseline->newRows));
        root.insert(QStringLiteral("resolved"), resolved);
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace skm::cli
