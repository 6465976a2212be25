#pragma once

#include <QString>

namespace skm {

// The operations the file association needs from a store of keys and values laid out like the
// Windows class registry: keys are paths of names joined by "\", matched without regard to
// letter case; every key has an unnamed default value (the empty name) and named values.
// A failed write raises SkmError; the association code decides which failures it ignores.
class KeyStore {
public:
    virtual ~KeyStore() = default;

    virtual bool KeyExists(const QString& key) const = 0;
    // True when the key exists afterwards; with create, the key and its parents are created.
    virtual bool OpenKey(const QString& key, bool create) = 0;
    // The value as text; empty when the key or value is missing or the value is no string.
    virtual QString ReadString(const QString& key, const QString& name) const = 0;
    virtual bool ValueExists(const QString& key, const QString& name) const = 0;
    virtual bool ValueIsString(const QString& key, const QString& name) const = 0;
    // Writes a string value into an existing key.
    virtual void WriteString(const QString& key, const QString& name, const QString& value) = 0;
    virtual void DeleteValue(const QString& key, const QString& name) = 0;
    // Deletes the key together with all its subkeys.
    virtual void DeleteKey(const QString& key) = 0;
    // Makes the changes take effect where the store has a lasting form; the in-memory store
    // has nothing to do. Raises SkmError when that fails.
    virtual void Flush() {}
};

} // namespace skm
