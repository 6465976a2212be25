#include "schema/skmerror.h"
#include "schema/snapshotfile.h"
#include "schema/snapshotnames.h"
#include "schema/snapshotrows.h"
#include "schema/userfile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <limits>

namespace skm {
namespace {

QString ParseFault(const QJsonParseError& error) {
    switch (error.error) {
    case QJsonParseError::UnterminatedObject:
    case QJsonParseError::UnterminatedArray:
    case QJsonParseError::UnterminatedString:
        return QStringLiteral("die Datei endet mitten im Inhalt (abgeschnitten?)");
    default:
        return QStringLiteral("kein gültiges JSON (Fehler bei Byte %1)").arg(error.offset);
    }
}

// Walks the parsed document; every fault names the file and where in it the fault lies
// ("tables[3].fields[0].size").
class SnapshotReader {
public:
    explicit SnapshotReader(const QString& fileName) : m_fileName(fileName) {}

    [[noreturn]] void fail(const QString& fault) const {
        throw SkmError(
            QStringLiteral("Die Snapshot-Datei \"%1\" ist fehlerhaft: %2").arg(m_fileName, fault));
    }

    CatalogueSnapshot read(const QJsonObject& root) {
        checkFormat(root);
        CatalogueSnapshot snapshot;
        snapshot.title = text(root, "title", QString());
        snapshot.provider = text(root, "provider", QString());
        snapshot.takenAt = text(root, "takenAt", QString());
        const QJsonArray tables = array(root, "tables", QString());
        snapshot.tables.reserve(static_cast<std::size_t>(tables.size()));
        for (qsizetype i = 0; i < tables.size(); ++i)
            snapshot.tables.push_back(readTable(element(tables, i, QStringLiteral("tables"))));
        const QJsonArray procedures = array(root, "procedures", QString());
        snapshot.procedures.reserve(static_cast<std::size_t>(procedures.size()));
        for (qsizetype i = 0; i < procedures.size(); ++i)
            snapshot.procedures.push_back(
                readProcedure(element(procedures, i, QStringLiteral("procedures"))));
        return snapshot;
    }

private:
    struct Located {
        QJsonObject object;
        QString where;
    };

    void checkFormat(const QJsonObject& root) const {
        if (root.value(u"format").toString() != QLatin1String(kSnapshotFormatName))
            fail(QStringLiteral("das ist keine Snapshot-Datei (das Feld \"format\" fehlt oder "
                                "lautet nicht \"%1\")")
                     .arg(QLatin1String(kSnapshotFormatName)));
        const QJsonValue version = root.value(u"version");
        if (!version.isDouble() || version.toDouble() != kSnapshotFormatVersion)
            fail(QStringLiteral("unbekannte Formatversion %1; gelesen wird Version %2")
                     .arg(version.isDouble() ? QString::number(version.toDouble())
                                             : QStringLiteral("(keine Zahl)"))
                     .arg(kSnapshotFormatVersion));
    }

    static QString Path(const QString& where, const char* key) {
        return where.isEmpty() ? QString::fromLatin1(key) : where + u'.' + QString::fromLatin1(key);
    }

    QJsonValue value(const QJsonObject& object, const char* key, const QString& where) const {
        const QJsonValue found = object.value(QLatin1String(key));
        if (found.isUndefined())
            fail(QStringLiteral("der Schlüssel \"%1\" fehlt").arg(Path(where, key)));
        return found;
    }
    QString text(const QJsonObject& object, const char* key, const QString& where) const {
        const QJsonValue found = value(object, key, where);
        if (!found.isString())
            fail(QStringLiteral("%1 ist kein Text").arg(Path(where, key)));
        return found.toString();
    }
    QString optionalText(const QJsonObject& object, const char* key, const QString& where) const {
        if (!object.contains(QLatin1String(key)))
            return {};
        return text(object, key, where);
    }
    qint64 integer(const QJsonObject& object, const char* key, const QString& where, qint64 low,
                   qint64 high) const {
        const QJsonValue found = value(object, key, where);
        const double number = found.toDouble();
        if (!found.isDouble() || number != static_cast<double>(static_cast<qint64>(number)) ||
            number < static_cast<double>(low) || number > static_cast<double>(high))
            fail(QStringLiteral("%1 ist keine ganze Zahl von %2 bis %3")
                     .arg(Path(where, key))
                     .arg(low)
                     .arg(high));
        return static_cast<qint64>(number);
    }
    QJsonArray array(const QJsonObject& object, const char* key, const QString& where) const {
        const QJsonValue found = value(object, key, where);
        if (!found.isArray())
            fail(QStringLiteral("%1 ist keine Liste").arg(Path(where, key)));
        return found.toArray();
    }
    Located element(const QJsonArray& list, qsizetype i, const QString& listPath) const {
        const QString where = QStringLiteral("%1[%2]").arg(listPath).arg(i);
        if (!list.at(i).isObject())
            fail(QStringLiteral("%1 ist kein Objekt").arg(where));
        return {list.at(i).toObject(), where};
    }

    template <typename Enum>
    Enum named(const QJsonObject& object, const char* key, const QString& where,
               std::optional<Enum> (*fromName)(const QString&), const char* what) const {
        const QString name = text(object, key, where);
        const std::optional<Enum> found = fromName(name);
        if (!found)
            fail(QStringLiteral("%1: %2 \"%3\"")
                     .arg(Path(where, key), QString::fromUtf8(what), name));
        return *found;
    }

    SnapshotTable readTable(const Located& in) const {
        SnapshotTable table;
        table.name = text(in.object, "name", in.where);
        table.type = text(in.object, "type", in.where);
        if (table.type != u"TABLE" && table.type != u"VIEW" && table.type != u"SYSTEM TABLE")
            fail(
                QStringLiteral("%1.type: unbekannte Tabellenart \"%2\"").arg(in.where, table.type));
        const QString fieldsPath = Path(in.where, "fields");
        const QJsonArray fields = array(in.object, "fields", in.where);
        for (qsizetype i = 0; i < fields.size(); ++i)
            table.fields.append(readField(element(fields, i, fieldsPath)));
        const QString indexesPath = Path(in.where, "indexes");
        const QJsonArray indexes = array(in.object, "indexes", in.where);
        for (qsizetype i = 0; i < indexes.size(); ++i)
            table.indexes.append(readIndex(element(indexes, i, indexesPath)));
        table.error = optionalText(in.object, "error", in.where);
        table.indexError = optionalText(in.object, "indexError", in.where);
        return table;
    }

    FieldDescription readField(const Located& in) const {
        constexpr qint64 int32Min = std::numeric_limits<std::int32_t>::min();
        constexpr qint64 int32Max = std::numeric_limits<std::int32_t>::max();
        FieldDescription field;
        field.Name = text(in.object, "name", in.where);
        field.DataType = named<TFieldType>(in.object, "type", in.where, FieldTypeFromName,
                                           "unbekannter Feldtyp");
        field.Size =
            static_cast<std::int32_t>(integer(in.object, "size", in.where, int32Min, int32Max));
        field.Precision = static_cast<std::int32_t>(
            integer(in.object, "precision", in.where, int32Min, int32Max));
        field.TypeName = optionalText(in.object, "typeName", in.where);
        if (const QString fault = FieldFault(field); !fault.isEmpty())
            fail(in.where + QStringLiteral(": ") + fault);
        return field;
    }

    IndexDescription readIndex(const Located& in) const {
        IndexDescription index;
        index.Name = text(in.object, "name", in.where);
        index.Fields = text(in.object, "fields", in.where);
        const QString optionsPath = Path(in.where, "options");
        const QJsonArray options = array(in.object, "options", in.where);
        for (qsizetype i = 0; i < options.size(); ++i) {
            const QString name = options.at(i).toString();
            const std::optional<TIndexOption> option = IndexOptionFromName(name);
            if (!option ||
                (*option != TIndexOption::ixPrimary && *option != TIndexOption::ixUnique &&
                 *option != TIndexOption::ixNonMaintained))
                fail(QStringLiteral("%1[%2]: unbekannte Indexoption \"%3\"")
                         .arg(optionsPath)
                         .arg(i)
                         .arg(name));
            index.Options.insert(*option);
        }
        return index;
    }

    SnapshotProcedure readProcedure(const Located& in) const {
        SnapshotProcedure procedure;
        procedure.name = text(in.object, "name", in.where);
        const QString parametersPath = Path(in.where, "parameters");
        const QJsonArray parameters = array(in.object, "parameters", in.where);
        for (qsizetype i = 0; i < parameters.size(); ++i)
            procedure.parameters.append(readParameter(element(parameters, i, parametersPath)));
        procedure.error = optionalText(in.object, "error", in.where);
        return procedure;
    }

    ParameterDescription readParameter(const Located& in) const {
        ParameterDescription parameter;
        parameter.Name = text(in.object, "name", in.where);
        parameter.DataType = named<TFieldType>(in.object, "type", in.where, FieldTypeFromName,
                                               "unbekannter Parametertyp");
        parameter.Direction = named<TParameterDirection>(in.object, "direction", in.where,
                                                         DirectionFromName, "unbekannte Richtung");
        parameter.Size = static_cast<std::int32_t>(
            integer(in.object, "size", in.where, std::numeric_limits<std::int32_t>::min(),
                    std::numeric_limits<std::int32_t>::max()));
        parameter.Precision =
            static_cast<std::uint8_t>(integer(in.object, "precision", in.where, 0, 255));
        parameter.NumericScale =
            static_cast<std::uint8_t>(integer(in.object, "numericScale", in.where, 0, 255));
        parameter.TypeName = optionalText(in.object, "typeName", in.where);
        if (const QString fault = ParameterFault(parameter); !fault.isEmpty())
            fail(in.where + QStringLiteral(": ") + fault);
        return parameter;
    }

    QString m_fileName;
};

} // namespace

CatalogueSnapshot SnapshotFromJson(QByteArray json, const QString& fileName) {
    SnapshotReader reader(fileName);
    if (json.trimmed().isEmpty())
        reader.fail(QStringLiteral("die Datei ist leer"));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // The text is no longer needed once parsed; release it before the records are built.
    json = QByteArray();
    if (error.error != QJsonParseError::NoError)
        reader.fail(ParseFault(error));
    if (!document.isObject())
        reader.fail(QStringLiteral("die Datei enthält kein JSON-Objekt"));
    return reader.read(document.object());
}

} // namespace skm

namespace skm {

CatalogueSnapshot ReadSnapshotFile(const QString& path) {
    return SnapshotFromJson(
        ReadUserFile(path, kSnapshotFileLimit, QStringLiteral("Die Snapshot-Datei")), path);
}

} // namespace skm
