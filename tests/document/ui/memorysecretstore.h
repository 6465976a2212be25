#pragma once

#include "document/secretstore.h"

namespace skm::test {

// A keyring for tests: answers or not as told, and counts what it was given.
class MemorySecretStore final : public SecretStore {
public:
    explicit MemorySecretStore(bool answers = true) : m_answers(answers) {}

    Reading Read() override { return m_answers ? Reading{true, secret} : Reading{}; }
    bool Write(const QString& value) override {
        ++writes;
        if (m_answers)
            secret = value;
        return m_answers;
    }

    QString secret;
    int writes = 0;

private:
    bool m_answers;
};

} // namespace skm::test
