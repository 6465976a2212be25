#pragma once

#include "shell/keystore.h"

#include <QList>
#include <QMap>
#include <QString>

namespace skm {

// One value of a stored key; isString is false for the registry's other value types.
struct StoredValue {
    QString name;
    QString data;
    bool isString = true;
};

// One key with its values, the key path written as it was created.
struct StoredKey {
    QString path;
    QList<StoredValue> values;
};

// The key store held in memory. It is the layout model of the file association and the
// working copy of the desktop backend. Not thread-safe.
class MemoryKeyStore : public KeyStore {
public:
    bool KeyExists(const QString& key) const override;
    bool OpenKey(const QString& key, bool create) override;
    QString ReadString(const QString& key, const QString& name) const override;
    bool ValueExists(const QString& key, const QString& name) const override;
    bool ValueIsString(const QString& key, const QString& name) const override;
    void WriteString(const QString& key, const QString& name, const QString& value) override;
    void DeleteValue(const QString& key, const QString& name) override;
    void DeleteKey(const QString& key) override;

    // Writes a value of another type than string (creating the key), as another program might.
    void WriteOtherValue(const QString& key, const QString& name, const QString& data);

    // Every key in path order (without regard to case), with its values in name order.
    QList<StoredKey> Keys() const;
    // Replaces the whole content.
    void Assign(const QList<StoredKey>& keys);
    // One line per key and per value: "key" and "key|name=data" ("@" names the default value,
    // "(other)" marks a value that is no string); for tests and diagnostics.
    QStringList Dump() const;

private:
    struct Entry {
        QString path;
        QMap<QString, StoredValue> values; // by case-folded name
    };
    const StoredValue* FindValue(const QString& key, const QString& name) const;
    void SetValue(const QString& key, const StoredValue& value);

    QMap<QString, Entry> m_keys; // by case-folded path
};

} // namespace skm
