/*
 * Parses snapshot JSON into a CatalogueSnapshot on an all-or-nothing basis. SnapshotFromJson first
 * rejects blank input, then runs a syntax check over the whole text that also records where
 * containers end, and only then walks the document with SnapshotReader. The reader pulls each
 * expected key in a fixed order and checks its type and range. At the first fault it throws an
 * SkmError naming the file and a path such as "tables[3].fields[0].size". Field and parameter
 * records also pass FieldFault and ParameterFault. Equal texts are shared through a cache keyed by
 * the file's bytes.
 */
#include "schema/jsonsyntax.h"
#include "schema/jsonvalue.h"
#include "schema/skmerror.h"
#include "schema/snapshotfile.h"
#include "schema/snapshotnames.h"
#include "schema/snapshotrows.h"
#include "schema/userfile.h"

#include <QHash>
#include <algorithm>
#include <limits>

namespace skm {
namespace {

// Matches the space character plus the control characters 9 to 13: tab, line feed, vertical tab,
// form feed and carriage return.
bool IsAsciiSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

QString SyntaxFault(const JsonSyntaxFault& fault) {
    // A truncated text gets its own message; any other syntax fault reports its byte offset.
    if (fault.truncated)
        return QStringLiteral("die Datei endet mitten im Inhalt (abgeschnitten?)");
    return QStringLiteral("kein gültiges JSON (Fehler bei Byte %1)").arg(fault.offset);
}

// Where in the file a value lies ("tables[3].fields[0].size"): a chain of the keys and list
// positions leading to it, put into words only when a fault is reported.
struct Where {
    // The root Where has no parent and yields empty text, so top-level keys print without a
    // leading dot.
    const Where* parent = nullptr;
    const char* key = nullptr; // a member of the parent, or else
    qsizetype index = -1;      // an element of the parent list

    // A child stores a pointer to this, so it must not outlive the Where it came from; every chain
    // here lives on the stack of the reading call.
    Where member(const char* name) const { return {this, name, -1}; }
    Where element(qsizetype i) const { return {this, nullptr, i}; }

    // Built recursively, and only when a fault is reported. For example,
    // top.member("tables").element(3).member("fields").element(0).member("size") gives "tables",
    // then "tables[3]", then "tables[3].fields", then "tables[3].fields[0]", and finally
    // "tables[3].fields[0].size".
    QString text() const {
        if (!parent)
            return {};
        const QString above = parent->text();
        if (key)
            return above.isEmpty() ? QString::fromLatin1(key)
                                   : above + u'.' + QString::fromLatin1(key);
        return QStringLiteral("%1[%2]").arg(above).arg(index);
    }
};

// Walks the checked text; every fault names the file and where in it the fault lies. The
// members of each object are looked at in a fixed order, whatever their order in the file, so
// that a file with several faults always reports the same one.
class SnapshotReader {
public:
    explicit SnapshotReader(const QString& fileName) : m_fileName(fileName) {}

    // Every check reports through here, so the first fault ends reading and no partly read
    // snapshot is ever returned.
    [[noreturn]] void fail(const QString& fault) const {
        throw SkmError(
            QStringLiteral("Die Snapshot-Datei \"%1\" ist fehlerhaft: %2").arg(m_fileName, fault));
    }

    // The reading order is format and version, then title, provider, takenAt, tables, procedures
    // and objects. This order decides which fault is reported when a file has several. "objects"
    // is optional; without it, snapshot.objects keeps its default value.
    CatalogueSnapshot read(const JsonObject& root) const {
        const Where top;
        checkFormat(root);
        CatalogueSnapshot snapshot;
        snapshot.title = text(root, top.member("title"));
        snapshot.provider = text(root, top.member("provider"));
        snapshot.takenAt = text(root, top.member("takenAt"));
        const Where tables = top.member("tables");
        forEachObject(root, tables, [&](const JsonObject& table, const Where& where) {
            snapshot.tables.push_back(readTable(table, where));
        });
        const Where procedures = top.member("procedures");
        forEachObject(root, procedures, [&](const JsonObject& procedure, const Where& where) {
            snapshot.procedures.push_back(readProcedure(procedure, where));
        });
        if (root.contains("objects"))
            snapshot.objects =
                readObjects(object(root, top.member("objects")), top.member("objects"));
        return snapshot;
    }

private:
    void checkFormat(const JsonObject& root) const {
        // The format is checked before the version, so JSON that is not a snapshot is reported as
        // such rather than as having a wrong version.
        if (root.value("format").toString() != QLatin1String(kSnapshotFormatName))
            fail(QStringLiteral("das ist keine Snapshot-Datei (das Feld \"format\" fehlt oder "
                                "lautet nicht \"%1\")")
                     .arg(QLatin1String(kSnapshotFormatName)));
        const JsonValue version = root.value("version");
        // A version that is not a number is shown in the message as "(keine Zahl)" instead of a
        // value.
        if (!version.isNumber() || version.toNumber() != kSnapshotFormatVersion)
            fail(QStringLiteral("unbekannte Formatversion %1; gelesen wird Version %2")
                     .arg(version.isNumber() ? QString::number(version.toNumber())
                                             : QStringLiteral("(keine Zahl)"))
                     .arg(kSnapshotFormatVersion));
    }

    JsonValue value(const JsonObject& object, const Where& where) const {
        // The member name is taken from where.key, so this works only with a Where made by
        // member(), never with one made by element().
        const JsonValue found = object.value(where.key);
        if (found.isUndefined())
            fail(QStringLiteral("der Schlüssel \"%1\" fehlt").arg(where.text()));
        return found;
    }
    QString text(const JsonObject& object, const Where& where) const {
        const JsonValue found = value(object, where);
        if (!found.isString())
            fail(QStringLiteral("%1 ist kein Text").arg(where.text()));
        return shared(found);
    }
    // Equal texts share one string: the same field names, key lists and type names come back in
    // table after table, and the records then take a fraction of the memory.
    QString shared(const JsonValue& string) const {
        // When the value offers no raw byte view, it is converted directly and not cached.
        const QByteArrayView plain = string.unescapedText();
        if (plain.isNull())
            return string.toString();
        // The cache is keyed by the raw bytes, so a name such as "ID" that recurs in every table
        // becomes one QString shared by all of them.
        const auto known = m_texts.constFind(plain);
        if (known != m_texts.constEnd())
            return *known;
        const QString text = QString::fromUtf8(plain);
        m_texts.insert(plain, text);
        return text;
    }
    QString optionalText(const JsonObject& object, const Where& where) const {
        // An absent key gives an empty QString, but a key that is present with a non-text value
        // still fails.
        if (!object.contains(where.key))
            return {};
        return text(object, where);
    }
    qint64 integer(const JsonObject& object, const Where& where, qint64 low, qint64 high) const {
        const JsonValue found = value(object, where);
        const double number = found.toNumber();
        // The value must be a number, lie within [low, high] and have no fractional part. With
        // int32 bounds, 12 passes, while 12.5, 2147483648 and the text "12" all fail. Because of
        // the short-circuit, the integral test runs only on values already inside the range.
        if (!found.isNumber() || number < static_cast<double>(low) ||
            number > static_cast<double>(high) ||
            number != static_cast<double>(static_cast<qint64>(number)))
            fail(QStringLiteral("%1 ist keine ganze Zahl von %2 bis %3")
                     .arg(where.text())
                     .arg(low)
                     .arg(high));
        return static_cast<qint64>(number);
    }
    JsonObject object(const JsonObject& in, const Where& where) const {
        const JsonValue found = value(in, where);
        if (!found.isObject())
            fail(QStringLiteral("%1 ist kein Objekt").arg(where.text()));
        // The result is a JsonObject view of the member.
        return JsonObject(found);
    }
    QStringList texts(const JsonObject& in, const Where& where) const {
        QStringList result;
        // List elements are converted with toString and do not go through the shared cache.
        array(in, where).forEachElement([&](qsizetype i, const JsonValue& element) {
            if (!element.isString())
                fail(QStringLiteral("%1 ist kein Text").arg(where.element(i).text()));
            result.append(element.toString());
        });
        return result;
    }
    JsonValue array(const JsonObject& object, const Where& where) const {
        const JsonValue found = value(object, where);
        if (!found.isArray())
            fail(QStringLiteral("%1 ist keine Liste").arg(where.text()));
        return found;
    }
    // Calls `read(element, where)` for each element of the list `where`, all of which must be
    // objects.
    template <typename Read>
    void forEachObject(const JsonObject& object, const Where& list, Read read) const {
        // The second callback handles any element that is not an object, failing with that
        // element's position.
        array(object, list)
            .forEachObject(
                [&](qsizetype i, const JsonObject& element) { read(element, list.element(i)); },
                [&](qsizetype i) {
                    fail(QStringLiteral("%1 ist kein Objekt").arg(list.element(i).text()));
                });
    }

    template <typename Enum>
    Enum named(const JsonObject& object, const Where& where,
               std::optional<Enum> (*fromName)(const QString&), const char* what) const {
        // Fails with the position, the given description and the offending name, as in
        // "tables[0].fields[2].type: unbekannter Feldtyp" followed by the quoted name.
        const QString name = text(object, where);
        const std::optional<Enum> found = fromName(name);
        if (!found)
            fail(QStringLiteral("%1: %2 \"%3\"").arg(where.text(), QString::fromUtf8(what), name));
        return *found;
    }

    SnapshotTable readTable(const JsonObject& in, const Where& where) const {
        SnapshotTable table;
        table.name = text(in, where.member("name"));
        table.type = text(in, where.member("type"));
        // Only the three table types that capture keeps are accepted here.
        if (table.type != u"TABLE" && table.type != u"VIEW" && table.type != u"SYSTEM TABLE")
            fail(QStringLiteral("%1.type: unbekannte Tabellenart \"%2\"")
                     .arg(where.text(), table.type));
        forEachObject(in, where.member("fields"), [&](const JsonObject& field, const Where& at) {
            table.fields.append(readField(field, at));
        });
        forEachObject(in, where.member("indexes"), [&](const JsonObject& index, const Where& at) {
            table.indexes.append(readIndex(index, at));
        });
        // The lists grew by steps; the records stay in memory as long as the connection.
        table.fields.squeeze();
        table.indexes.squeeze();
        // Both error texts are optional; an absent key leaves the text empty.
        table.error = optionalText(in, where.member("error"));
        table.indexError = optionalText(in, where.member("indexError"));
        return table;
    }

    FieldDescription readField(const JsonObject& in, const Where& where) const {
        constexpr qint64 int32Min = std::numeric_limits<std::int32_t>::min();
        constexpr qint64 int32Max = std::numeric_limits<std::int32_t>::max();
        FieldDescription field;
        field.Name = text(in, where.member("name"));
        field.DataType =
            named<TFieldType>(in, where.member("type"), FieldTypeFromName, "unbekannter Feldtyp");
        field.Size =
            static_cast<std::int32_t>(integer(in, where.member("size"), int32Min, int32Max));
        field.Precision =
            static_cast<std::int32_t>(integer(in, where.member("precision"), int32Min, int32Max));
        field.TypeName = optionalText(in, where.member("typeName"));
        // FieldFault runs only after every member has been read, so a missing or mistyped member
        // is reported before a bad combination of values.
        if (const QString fault = FieldFault(field); !fault.isEmpty())
            fail(where.text() + QStringLiteral(": ") + fault);
        return field;
    }

    IndexDescription readIndex(const JsonObject& in, const Where& where) const {
        IndexDescription index;
        index.Name = text(in, where.member("name"));
        index.Fields = text(in, where.member("fields"));
        const Where options = where.member("options");
        array(in, options).forEachElement([&](qsizetype i, const JsonValue& element) {
            const QString name = element.toString();
            const std::optional<TIndexOption> option = IndexOptionFromName(name);
            // Only ixPrimary, ixUnique and ixNonMaintained are accepted; the other known option
            // names fail just like unknown ones.
            if (!option ||
                (*option != TIndexOption::ixPrimary && *option != TIndexOption::ixUnique &&
                 *option != TIndexOption::ixNonMaintained))
                fail(QStringLiteral("%1: unbekannte Indexoption \"%2\"")
                         .arg(options.element(i).text(), name));
            index.Options.insert(*option);
        });
        return index;
    }

    SnapshotProcedure readProcedure(const JsonObject& in, const Where& where) const {
        SnapshotProcedure procedure;
        procedure.name = text(in, where.member("name"));
        forEachObject(in, where.member("parameters"),
                      [&](const JsonObject& parameter, const Where& at) {
                          procedure.parameters.append(readParameter(parameter, at));
                      });
        procedure.parameters.squeeze();
        procedure.error = optionalText(in, where.member("error"));
        return procedure;
    }

    ParameterDescription readParameter(const JsonObject& in, const Where& where) const {
        ParameterDescription parameter;
        parameter.Name = text(in, where.member("name"));
        parameter.DataType = named<TFieldType>(in, where.member("type"), FieldTypeFromName,
                                               "unbekannter Parametertyp");
        parameter.Direction = named<TParameterDirection>(in, where.member("direction"),
                                                         DirectionFromName, "unbekannte Richtung");
        parameter.Size = static_cast<std::int32_t>(
            integer(in, where.member("size"), std::numeric_limits<std::int32_t>::min(),
                    std::numeric_limits<std::int32_t>::max()));
        // The bounds 0 to 255 match std::uint8_t, so the narrowing cast cannot wrap.
        parameter.Precision =
            static_cast<std::uint8_t>(integer(in, where.member("precision"), 0, 255));
        parameter.NumericScale =
            static_cast<std::uint8_t>(integer(in, where.member("numericScale"), 0, 255));
        parameter.TypeName = optionalText(in, where.member("typeName"));
        if (const QString fault = ParameterFault(parameter); !fault.isEmpty())
            fail(where.text() + QStringLiteral(": ") + fault);
        return parameter;
    }

    // The catalogue beyond fields, indexes and parameters (key "objects").
    ObjectCatalogue readObjects(const JsonObject& in, const Where& where) const {
        ObjectCatalogue objects;
        const Where kinds = where.member("kinds");
        // Each listed name marks its kind as available. For example, ["checks"] sets
        // available.checks only, and any name not found in kObjectKindNames fails.
        for (const QString& name : texts(in, kinds)) {
            const auto* found = std::find_if(
                std::begin(kObjectKindNames), std::end(kObjectKindNames),
                [&](const ObjectKindName& kind) { return name == QLatin1String(kind.name); });
            if (found == std::end(kObjectKindNames))
                fail(QStringLiteral("%1: unbekannte Art \"%2\"").arg(kinds.text(), name));
            objects.available.*found->kind = true;
        }
        forEachObject(in, where.member("tables"), [&](const JsonObject& table, const Where& at) {
            const QString name = text(table, at.member("name"));
            objects.tables.insert(name, readTableObjects(table, at));
        });
        forEachObject(in, where.member("sequences"), [&](const JsonObject& entry, const Where& at) {
            objects.sequences.append(
                {text(entry, at.member("name")), text(entry, at.member("dataType")),
                 text(entry, at.member("increment")), text(entry, at.member("minimum")),
                 text(entry, at.member("maximum")), text(entry, at.member("start")),
                 integer(entry, at.member("cycle"), 0, 1) == 1});
        });
        forEachObject(in, where.member("types"), [&](const JsonObject& entry, const Where& at) {
            TypeDescription type;
            type.Name = text(entry, at.member("name"));
            type.TypeKind = named<TypeDescription::Kind>(entry, at.member("kind"), TypeKindFromName,
                                                         "unbekannte Typart");
            type.Labels = texts(entry, at.member("labels"));
            type.BaseType = text(entry, at.member("baseType"));
            objects.types.append(type);
        });
        forEachObject(in, where.member("routines"), [&](const JsonObject& entry, const Where& at) {
            objects.routines.insert(
                text(entry, at.member("name")),
                {text(entry, at.member("body")), text(entry, at.member("returnType"))});
        });
        return objects;
    }

    TableObjects readTableObjects(const JsonObject& in, const Where& where) const {
        TableObjects table;
        // "kind" is optional; without it, Kind keeps its default value.
        if (in.contains("kind"))
            table.Kind = named<TableKind>(in, where.member("kind"), TableKindFromName,
                                          "unbekannte Tabellenart");
        forEachObject(in, where.member("columns"), [&](const JsonObject& entry, const Where& at) {
            ColumnRule column;
            column.Name = text(entry, at.member("name"));
            // The file stores notNull, so 1 reads as Nullable false and 0 reads as Nullable true.
            column.Nullable = integer(entry, at.member("notNull"), 0, 1) == 0;
            // An absent "default" leaves Default untouched, which is not the same as a default
            // given as empty text.
            if (entry.contains("default"))
                column.Default = text(entry, at.member("default"));
            table.Columns.append(column);
        });
        forEachObject(
            in, where.member("foreignKeys"), [&](const JsonObject& entry, const Where& at) {
                table.ForeignKeys.append(
                    {text(entry, at.member("name")), texts(entry, at.member("fields")),
                     text(entry, at.member("targetTable")), texts(entry, at.member("targetFields")),
                     text(entry, at.member("onDelete")), text(entry, at.member("onUpdate"))});
            });
        forEachObject(in, where.member("checks"), [&](const JsonObject& entry, const Where& at) {
            table.Checks.append(
                {text(entry, at.member("name")), text(entry, at.member("expression"))});
        });
        forEachObject(in, where.member("triggers"), [&](const JsonObject& entry, const Where& at) {
            table.Triggers.append({text(entry, at.member("name")), text(entry, at.member("timing")),
                                   text(entry, at.member("events")),
                                   text(entry, at.member("definition"))});
        });
        return table;
    }

    QString m_fileName;
    // Keyed by the bytes of the file, which outlive the reader.
    mutable QHash<QByteArrayView, QString> m_texts;
};

} // namespace

CatalogueSnapshot SnapshotFromJson(QByteArray json, const QString& fileName) {
    const SnapshotReader reader(fileName);
    // std::all_of is true on an empty range, so a zero-byte file is also reported as empty, before
    // the syntax check runs.
    if (std::all_of(json.cbegin(), json.cend(), IsAsciiSpace))
        reader.fail(QStringLiteral("die Datei ist leer"));
    // The whole text is checked first, so that a cut-off file is reported as such even where
    // its first part holds a fault of its own.
    JsonContainerEnds ends;
    // The container ends recorded by the check are passed on to JsonValue::root below.
    if (const std::optional<JsonSyntaxFault> fault = FindJsonSyntaxFault(json, &ends))
        reader.fail(SyntaxFault(*fault));
    const JsonValue document = JsonValue::root(json, &ends);
    if (!document.isObject())
        reader.fail(QStringLiteral("die Datei enthält kein JSON-Objekt"));
    return reader.read(JsonObject(document));
}

CatalogueSnapshot ReadSnapshotFile(const QString& path) {
    // ReadUserFile applies the size limit, and the path doubles as the file name shown in fault
    // messages.
    return SnapshotFromJson(
        ReadUserFile(path, kSnapshotFileLimit, QStringLiteral("Die Snapshot-Datei")), path);
}

} // namespace skm
