/*
 * Holds registry-style keys in one QMap from case-folded, normalized path to an Entry. Each Entry
 * keeps the path as first spelled and its values keyed by case-folded name. Every method
 * normalizes and folds before a lookup, so "SKM\\Shell" and "skm\\shell\\" reach the same entry.
 * Writing a value needs an existing key: OpenKey with create, or WriteOtherValue, creates the key
 * first.
 */
#include "shell/memorykeystore.h"

#include "schema/skmerror.h"

namespace skm {

namespace {

const QChar Separator = QLatin1Char('\\');

QString Folded(const QString& text) {
    return text.toCaseFolded();
}

// Key paths without empty parts: "a\\b\" and "a\b" name the same key.
QString Normalized(const QString& key) {
    return key.split(Separator, Qt::SkipEmptyParts).join(Separator);
}

} // namespace

bool MemoryKeyStore::KeyExists(const QString& key) const {
    const QString path = Normalized(key);
    // The empty path, for example "\\", never exists, so the root can be neither opened nor
    // deleted.
    return !path.isEmpty() && m_keys.contains(Folded(path));
}

bool MemoryKeyStore::OpenKey(const QString& key, bool create) {
    if (KeyExists(key)) {
        return true;
    }
    const QString path = Normalized(key);
    if (!create || path.isEmpty()) {
        return false;
    }
    // Creates each missing ancestor in turn: "A\\B\\C" inserts "A", "A\\B" and "A\\B\\C".
    // Ancestors that already exist keep their stored spelling.
    QString partial;
    for (const QString& part : path.split(Separator)) {
        partial = partial.isEmpty() ? part : partial + Separator + part;
        if (!m_keys.contains(Folded(partial))) {
            m_keys.insert(Folded(partial), Entry{partial, {}});
        }
    }
    return true;
}

const StoredValue* MemoryKeyStore::FindValue(const QString& key, const QString& name) const {
    const auto entry = m_keys.constFind(Folded(Normalized(key)));
    if (entry == m_keys.constEnd()) {
        return nullptr;
    }
    const auto value = entry->values.constFind(Folded(name));
    // A pointer into the map, valid only until the map next changes.
    return value == entry->values.constEnd() ? nullptr : &*value;
}

QString MemoryKeyStore::ReadString(const QString& key, const QString& name) const {
    const StoredValue* value = FindValue(key, name);
    return value != nullptr && value->isString ? value->data : QString();
}

bool MemoryKeyStore::ValueExists(const QString& key, const QString& name) const {
    return FindValue(key, name) != nullptr;
}

bool MemoryKeyStore::ValueIsString(const QString& key, const QString& name) const {
    const StoredValue* value = FindValue(key, name);
    return value != nullptr && value->isString;
}

void MemoryKeyStore::SetValue(const QString& key, const StoredValue& value) {
    const auto entry = m_keys.find(Folded(Normalized(key)));
    if (entry == m_keys.end()) {
        // A missing key raises here rather than being created, unlike WriteOtherValue.
        throw SkmError(QStringLiteral("Der Schlüssel \"%1\" existiert nicht.").arg(key));
    }
    // A name equal ignoring case replaces the old value, and the new spelling of the name is kept.
    entry->values.insert(Folded(value.name), value);
}

void MemoryKeyStore::WriteString(const QString& key, const QString& name, const QString& value) {
    SetValue(key, StoredValue{name, value, true});
}

void MemoryKeyStore::WriteOtherValue(const QString& key, const QString& name, const QString& data) {
    OpenKey(key, true);
    SetValue(key, StoredValue{name, data, false});
}

void MemoryKeyStore::DeleteValue(const QString& key, const QString& name) {
    const auto entry = m_keys.find(Folded(Normalized(key)));
    if (entry != m_keys.end()) {
        entry->values.remove(Folded(name));
    }
}

void MemoryKeyStore::DeleteKey(const QString& key) {
    const QString path = Folded(Normalized(key));
    if (path.isEmpty()) {
        return;
    }
    // The separator in the prefix keeps "a\\bc" alive when "a\\b" is deleted.
    const QString subkeyPrefix = path + Separator;
    for (auto it = m_keys.begin(); it != m_keys.end();) {
        if (it.key() == path || it.key().startsWith(subkeyPrefix)) {
            it = m_keys.erase(it);
        } else {
            ++it;
        }
    }
}

QList<StoredKey> MemoryKeyStore::Keys() const {
    QList<StoredKey> keys;
    for (const Entry& entry : m_keys) {
        // Ordered by folded path and folded name, because both levels are QMaps.
        keys.append(StoredKey{entry.path, entry.values.values()});
    }
    return keys;
}

void MemoryKeyStore::Assign(const QList<StoredKey>& keys) {
    m_keys.clear();
    for (const StoredKey& key : keys) {
        // OpenKey creates missing parents, so a key listed without its parents still loads; those
        // parents end up with no values.
        OpenKey(key.path, true);
        for (const StoredValue& value : key.values) {
            SetValue(key.path, value);
        }
    }
}

QStringList MemoryKeyStore::Dump() const {
    QStringList lines;
    for (const Entry& entry : m_keys) {
        lines.append(entry.path);
        for (const StoredValue& value : entry.values) {
            // "@" marks the unnamed default value.
            const QString name = value.name.isEmpty() ? QStringLiteral("@") : value.name;
            const QString marker = value.isString ? QString() : QStringLiteral("(other)");
            lines.append(entry.path + QLatin1Char('|') + name + QLatin1Char('=') + marker +
                         value.data);
        }
    }
    return lines;
}

} // namespace skm
