#pragma once

#include "document/secretstore.h"

namespace skm {

// The proxy password in the system keyring (Secret Service or KWallet through QtKeychain),
// under the service "Skemora" and the key "Proxy". Each call waits for the keyring at most a
// few seconds in a local event loop; a keyring that does not answer counts as absent. Never
// falls back to a plain-text file.
class KeychainSecretStore final : public SecretStore {
public:
    Reading Read() override;
    bool Write(const QString& secret) override;
};

} // namespace skm
