/*
 * Serializes a CatalogueSnapshot into hand-formatted JSON and stores it on disk. SnapshotToJson
 * writes the header members, then the tables and procedures, then the optional object catalogue.
 * Each Write function appends to one shared JsonText and passes the separator and indentation of
 * its own nesting level, because JsonText itself adds no commas, spaces or line breaks.
 * WriteSnapshotFile puts the result through a QSaveFile, so the target is replaced only after the
 * whole text has been written and committed.
 */
#include "schema/descriptiontexts.h"
#include "schema/skmerror.h"
#include "schema/snapshotfile.h"
#include "schema/snapshotnames.h"

#include <QSaveFile>

namespace skm {
namespace {

// JSON text built by hand so that keys keep a readable order and every field, index and
// parameter takes one line: a diff of two snapshots then shows one line per change.
class JsonText {
public:
    // Appends the bytes verbatim; callers use it for punctuation and indentation only.
    void raw(const char* text) { m_out += text; }
    void string(const QString& text) {
        QString escaped;
        escaped.reserve(text.size() + 2);
        escaped += u'"';
        // Each UTF-16 unit is either escaped or copied. The result becomes UTF-8 only once, at the
        // end, so a surrogate pair passes through intact and comes out as one UTF-8 sequence.
        for (const QChar c : text) {
            switch (c.unicode()) {
            case u'"':
                escaped += QStringLiteral("\\\"");
                break;
            case u'\\':
                escaped += QStringLiteral("\\\\");
                break;
            case u'\n':
                escaped += QStringLiteral("\\n");
                break;
            case u'\r':
                escaped += QStringLiteral("\\r");
                break;
            case u'\t':
                escaped += QStringLiteral("\\t");
                break;
            default:
                if (c.unicode() < 0x20)
                    escaped += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QChar(u'0'));
                else
                    escaped += c;
            }
        }
        escaped += u'"';
        m_out += escaped.toUtf8();
    }
    void key(const char* name) {
        // Key names are written unescaped, so they must be plain literals without quotes or
        // backslashes, as every caller here passes.
        m_out += '"';
        m_out += name;
        m_out += "\": ";
    }
    void number(qint64 value) { m_out += QByteArray::number(value); }
    // One "key": value member; `separator` goes before it ("" for the first of an object).
    void member(const char* separator, const char* name, const QString& value) {
        raw(separator);
        key(name);
        string(value);
    }
    void member(const char* separator, const char* name, qint64 value) {
        raw(separator);
        key(name);
        number(value);
    }
    // Moves the buffer out; the buffer is empty afterwards.
    QByteArray take() { return std::move(m_out); }

private:
    QByteArray m_out;
};

template <typename List, typename WriteOne>
void WriteList(JsonText& out, const char* indent, const List& items, WriteOne writeOne) {
    // Every item starts on its own line after `indent`. An empty list stays as [] on one line.
    out.raw("[");
    bool first = true;
    for (const auto& item : items) {
        out.raw(first ? "\n" : ",\n");
        out.raw(indent);
        writeOne(item);
        first = false;
    }
    if (!items.empty()) {
        out.raw("\n");
        // indent + 2 skips two spaces of the indent, so the closing bracket lines up with the key
        // that opened the list. For example, items at eight spaces close at six.
        out.raw(indent + 2);
    }
    out.raw("]");
}

// The database's own type name, which only a type without a counterpart in the type model
// carries.
void WriteTypeName(JsonText& out, const QString& typeName) {
    if (!typeName.isEmpty())
        out.member(", ", "typeName", typeName);
}

void WriteField(JsonText& out, const FieldDescription& field) {
    // The size and precision are always written, even when zero, so every field line has the same
    // members.
    out.member("{", "name", field.Name);
    out.member(", ", "type", FieldTypeName(field.DataType));
    out.member(", ", "size", qint64(field.Size));
    out.member(", ", "precision", qint64(field.Precision));
    WriteTypeName(out, field.TypeName);
    out.raw("}");
}

void WriteIndex(JsonText& out, const IndexDescription& index) {
    out.member("{", "name", index.Name);
    out.member(", ", "fields", index.Fields);
    out.raw(", ");
    out.key("options");
    out.raw("[");
    bool first = true;
    // Options are walked by enum value from 0 up to ixNonMaintained rather than in the set's own
    // order, so the same options always give the same text.
    for (int option = 0; option <= static_cast<int>(TIndexOption::ixNonMaintained); ++option) {
        if (!index.Options.contains(static_cast<TIndexOption>(option)))
            continue;
        if (!first)
            out.raw(", ");
        out.string(IndexOptionName(static_cast<TIndexOption>(option)));
        first = false;
    }
    out.raw("]}");
}

void WriteParameter(JsonText& out, const ParameterDescription& parameter) {
    out.member("{", "name", parameter.Name);
    out.member(", ", "type", FieldTypeName(parameter.DataType));
    out.member(", ", "direction", DirectionName(parameter.Direction));
    out.member(", ", "size", qint64(parameter.Size));
    out.member(", ", "precision", qint64(parameter.Precision));
    out.member(", ", "numericScale", qint64(parameter.NumericScale));
    WriteTypeName(out, parameter.TypeName);
    out.raw("}");
}

void WriteOptionalError(JsonText& out, const char* key, const QString& message) {
    // An empty message writes no member at all, so a table read without error has no error key.
    if (message.isEmpty())
        return;
    out.raw(",\n      ");
    out.key(key);
    out.string(message);
}

void WriteTable(JsonText& out, const SnapshotTable& table) {
    // The indent literals place table members six spaces in. This matches the eight-space items
    // and the six-space closing bracket that WriteList gives the field and index lists.
    out.member("{\n      ", "name", table.name);
    out.member(",\n      ", "type", table.type);
    out.raw(",\n      ");
    out.key("fields");
    WriteList(out, "        ", table.fields,
              [&](const FieldDescription& field) { WriteField(out, field); });
    out.raw(",\n      ");
    out.key("indexes");
    WriteList(out, "        ", table.indexes,
              [&](const IndexDescription& index) { WriteIndex(out, index); });
    WriteOptionalError(out, "error", table.error);
    WriteOptionalError(out, "indexError", table.indexError);
    out.raw("\n    }");
}

void WriteProcedure(JsonText& out, const SnapshotProcedure& procedure) {
    out.member("{\n      ", "name", procedure.name);
    out.raw(",\n      ");
    out.key("parameters");
    WriteList(out, "        ", procedure.parameters,
              [&](const ParameterDescription& parameter) { WriteParameter(out, parameter); });
    WriteOptionalError(out, "error", procedure.error);
    out.raw("\n    }");
}

// Unlike WriteList, this puts all strings on one line separated by a comma and a space, so a short
// list such as a foreign key's fields stays on its object's line.
void WriteStrings(JsonText& out, const QStringList& texts) {
    out.raw("[");
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0)
            out.raw(", ");
        out.string(texts[i]);
    }
    out.raw("]");
}

void WriteStringsMember(JsonText& out, const char* name, const QStringList& texts) {
    // Always preceded by a separator, so it never opens an object.
    out.raw(", ");
    out.key(name);
    WriteStrings(out, texts);
}

void WriteTableObjects(JsonText& out, const QString& name, const TableObjects& table) {
    out.member("{\n        ", "name", name);
    if (table.Kind)
        out.member(",\n        ", "kind", TableKindName(*table.Kind));
    out.raw(",\n        ");
    out.key("columns");
    WriteList(out, "          ", table.Columns, [&](const ColumnRule& column) {
        out.member("{", "name", column.Name);
        // The column's Nullable flag is written inverted, as notNull 1 for a column that rejects
        // null.
        out.member(", ", "notNull", column.Nullable ? 0 : 1);
        // The default is written only when present, so an absent default and an empty one stay
        // apart.
        if (column.Default)
            out.member(", ", "default", *column.Default);
        out.raw("}");
    });
    out.raw(",\n        ");
    out.key("foreignKeys");
    WriteList(out, "          ", table.ForeignKeys, [&](const ForeignKeyDescription& key) {
        out.member("{", "name", key.Name);
        WriteStringsMember(out, "fields", key.Fields);
        out.member(", ", "targetTable", key.TargetTable);
        WriteStringsMember(out, "targetFields", key.TargetFields);
        out.member(", ", "onDelete", key.OnDelete);
        out.member(", ", "onUpdate", key.OnUpdate);
        out.raw("}");
    });
    out.raw(",\n        ");
    out.key("checks");
    WriteList(out, "          ", table.Checks, [&](const CheckDescription& check) {
        out.member("{", "name", check.Name);
        out.member(", ", "expression", check.Expression);
        out.raw("}");
    });
    out.raw(",\n        ");
    out.key("triggers");
    WriteList(out, "          ", table.Triggers, [&](const TriggerDescription& trigger) {
        out.member("{", "name", trigger.Name);
        out.member(", ", "timing", trigger.Timing);
        out.member(", ", "events", trigger.Events);
        out.member(", ", "definition", trigger.Definition);
        out.raw("}");
    });
    out.raw("\n      }");
}

// Tables and routines in name order, so that two snapshots of one catalogue are equal.
void WriteObjects(JsonText& out, const ObjectCatalogue& objects) {
    out.raw("{\n    ");
    out.key("kinds");
    QStringList kinds;
    // Each entry names a flag of `available` through a member pointer. Kinds come out in the
    // table's order, listing only the flags that are set.
    for (const ObjectKindName& kind : kObjectKindNames)
        if (objects.available.*kind.kind)
            kinds.append(QString::fromLatin1(kind.name));
    WriteStrings(out, kinds);
    QStringList tableNames = objects.tables.keys();
    // The default sort compares case-sensitively by UTF-16 value, so "b" follows "Z".
    tableNames.sort();
    out.raw(",\n    ");
    out.key("tables");
    WriteList(out, "      ", tableNames, [&](const QString& name) {
        WriteTableObjects(out, name, objects.tables.value(name));
    });
    out.raw(",\n    ");
    out.key("sequences");
    // Sequences and types keep their stored order; only tables and routines are sorted.
    WriteList(out, "      ", objects.sequences, [&](const SequenceDescription& sequence) {
        out.member("{", "name", sequence.Name);
        out.member(", ", "dataType", sequence.DataType);
        out.member(", ", "increment", sequence.Increment);
        out.member(", ", "minimum", sequence.Minimum);
        out.member(", ", "maximum", sequence.Maximum);
        out.member(", ", "start", sequence.Start);
        // Cycle is written as 1 or 0 because JsonText has no boolean output.
        out.member(", ", "cycle", sequence.Cycle ? 1 : 0);
        out.raw("}");
    });
    out.raw(",\n    ");
    out.key("types");
    WriteList(out, "      ", objects.types, [&](const TypeDescription& type) {
        out.member("{", "name", type.Name);
        out.member(", ", "kind", TypeKindName(type.TypeKind));
        WriteStringsMember(out, "labels", type.Labels);
        out.member(", ", "baseType", type.BaseType);
        out.raw("}");
    });
    QStringList routineNames = objects.routines.keys();
    routineNames.sort();
    out.raw(",\n    ");
    out.key("routines");
    WriteList(out, "      ", routineNames, [&](const QString& name) {
        const RoutineDefinition routine = objects.routines.value(name);
        out.member("{", "name", name);
        out.member(", ", "returnType", routine.ReturnType);
        out.member(", ", "body", routine.Body);
        out.raw("}");
    });
    out.raw("\n  }");
}

} // namespace

QByteArray SnapshotToJson(const CatalogueSnapshot& snapshot) {
    JsonText out;
    out.member("{\n  ", "format", QString::fromLatin1(kSnapshotFormatName));
    out.member(",\n  ", "version", qint64(kSnapshotFormatVersion));
    out.member(",\n  ", "title", snapshot.title);
    out.member(",\n  ", "provider", snapshot.provider);
    out.member(",\n  ", "takenAt", snapshot.takenAt);
    out.raw(",\n  ");
    out.key("tables");
    WriteList(out, "    ", snapshot.tables,
              [&](const SnapshotTable& table) { WriteTable(out, table); });
    out.raw(",\n  ");
    out.key("procedures");
    WriteList(out, "    ", snapshot.procedures,
              [&](const SnapshotProcedure& procedure) { WriteProcedure(out, procedure); });
    // Without an object catalogue, the objects member is left out entirely rather than written
    // empty.
    if (snapshot.objects) {
        out.raw(",\n  ");
        out.key("objects");
        WriteObjects(out, *snapshot.objects);
    }
    out.raw("\n}\n");
    return out.take();
}

void WriteSnapshotFile(const QString& path, const CatalogueSnapshot& snapshot) {
    const QByteArray bytes = SnapshotToJson(snapshot);
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit. A failed open,
    // a short write or a failed commit throws, which leaves any existing file at the path as it
    // was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw SkmError(QStringLiteral("Die Snapshot-Datei \"%1\" kann nicht geschrieben werden: %2")
                           .arg(path, file.errorString()));
}

} // namespace skm
