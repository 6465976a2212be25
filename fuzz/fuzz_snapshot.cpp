// Snapshot files of arbitrary content, read as opening a snapshot reads them. Only an SkmError
// naming the file may come out. Oracle: text the JSON checker passes is text Qt's JSON reader
// accepts too, and every value read in place equals Qt's reading of it.
#include "schema/jsonsyntax.h"
#include "schema/jsonvalue.h"
#include "schema/skmerror.h"
#include "schema/snapshotfile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdint>
#include <cstdlib>

namespace {

bool SameValue(const skm::JsonValue& ours, const QJsonValue& qt) {
    switch (qt.type()) {
    case QJsonValue::Object: {
        if (!ours.isObject())
            return false;
        const skm::JsonObject object(ours);
        const QJsonObject qtObject = qt.toObject();
        // Looked up by key as a reader does (Qt shows a key that opens with a byte order mark
        // without it, but does not find it by that name).
        for (const QString& key : qtObject.keys())
            if (!SameValue(object.value(key.toStdString()), qtObject.value(key)))
                return false;
        return true;
    }
    case QJsonValue::Array: {
        if (!ours.isArray())
            return false;
        const QJsonArray qtArray = qt.toArray();
        bool same = true;
        qsizetype count = 0;
        ours.forEachElement([&](qsizetype i, const skm::JsonValue& element) {
            same = same && i < qtArray.size() && SameValue(element, qtArray.at(i));
            ++count;
        });
        return same && count == qtArray.size();
    }
    case QJsonValue::String:
        return ours.isString() && ours.toString() == qt.toString();
    case QJsonValue::Double:
        return ours.isNumber() && ours.toNumber() == qt.toDouble();
    case QJsonValue::Bool:
        return ours.kind() == skm::JsonValue::Kind::Boolean;
    case QJsonValue::Null:
        return ours.kind() == skm::JsonValue::Kind::Null;
    case QJsonValue::Undefined:
        return ours.isUndefined();
    }
    return false;
}

void CheckAgainstQt(const QByteArray& text) {
    skm::JsonContainerEnds ends;
    if (skm::FindJsonSyntaxFault(text, &ends))
        return;
    QJsonParseError error{};
    const QJsonDocument qt = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        std::abort();
    const QJsonValue expected = qt.isObject() ? QJsonValue(qt.object()) : QJsonValue(qt.array());
    if (!SameValue(skm::JsonValue::root(text), expected) ||
        !SameValue(skm::JsonValue::root(text, &ends), expected))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    CheckAgainstQt(text);
    try {
        (void)skm::SnapshotFromJson(text, QStringLiteral("f"));
    } catch (const skm::SkmError& error) {
        if (!error.message().startsWith(
                QStringLiteral("Die Snapshot-Datei \"f\" ist fehlerhaft: ")))
            std::abort();
    }
    return 0;
}
