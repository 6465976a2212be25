#pragma once

#include <QString>

namespace skm {

// A place for one secret of the program (the proxy password) outside every file.
// User-interface thread only.
class SecretStore {
public:
    struct Reading {
        bool answered = false; // false: no store answered (nothing is known about the secret)
        QString secret;        // empty when none is stored
    };

    virtual ~SecretStore() = default;
    virtual Reading Read() = 0;
    // Stores the secret (an empty one removes it); false when no store answered.
    virtual bool Write(const QString& secret) = 0;
};

} // namespace skm
