#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace skm {

// The publisher's Ed25519 public key in the minisign format: the base64 line of a minisign
// public key file (algorithm "Ed", 8-byte key id, 32-byte key).
class MinisignPublicKey {
public:
    // nullopt when the text is not such a key line.
    static std::optional<MinisignPublicKey> FromBase64(const QString& line);

    const QByteArray& keyId() const { return m_keyId; }
    const QByteArray& key() const { return m_key; }

private:
    QByteArray m_keyId;
    QByteArray m_key;
};

// Checks a detached minisign signature (the text of a ".minisig" file) of a file on disk with
// libsodium: the key id must match, the signature must cover the file (algorithm "Ed": the file
// itself; "ED": its BLAKE2b-512 hash) and the global signature must cover the signature and the
// trusted comment. Returns an empty text when the signature is valid, otherwise the German
// reason. Thread-safe.
QString VerifyMinisignSignature(const MinisignPublicKey& publicKey, const QString& filePath,
                                const QByteArray& signatureText);

} // namespace skm
