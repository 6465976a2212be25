/*
 * Verifies minisign detached signatures with libsodium. FromBase64 splits a key line into key id
 * and key; VerifyMinisignSignature parses the four-line signature text, checks algorithm and key
 * id, verifies the file either whole or as a BLAKE2b-512 hash read in 64 KiB blocks, then checks
 * the global signature over the file signature plus trusted comment. The first failing check
 * returns its German reason; an empty string means valid.
 */
#include "webupdate/minisignverifier.h"

#include <QFile>
#include <QList>
#include <sodium.h>

namespace skm {
namespace {

constexpr qsizetype KeyIdBytes = 8;
// A signed file is hashed in blocks; only the legacy algorithm needs the whole file in memory.
constexpr qint64 HashBlock = 65536;
// 512 << 20 is 536870912 bytes (512 MiB), the limit for the legacy algorithm, which reads the
// whole file into memory.
constexpr qint64 MaxLegacySignedFile = qint64(512) << 20;

bool SodiumReady() {
    // The static local runs sodium_init once, with thread-safe initialisation, and caches whether
    // it succeeded.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Trims whitespace including a trailing CR, and rejects bad base64 and a wrong length; a key line
// must decode to 2 + 8 + 32 = 42 bytes, a signature line to 2 + 8 + 64 = 74.
std::optional<QByteArray> DecodeBase64(const QByteArray& text, qsizetype expectedSize) {
    const auto decoded =
        QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != expectedSize)
        return std::nullopt;
    return decoded.decoded;
}

// read returns an empty block both at the end and on failure; the error check tells the two apart,
// so a read failure never yields a hash.
bool Blake2bOfFile(QFile& file, unsigned char (&hash)[crypto_generichash_BYTES_MAX]) {
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, sizeof hash);
    for (;;) {
        const QByteArray block = file.read(HashBlock);
        if (block.isEmpty())
            break;
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(block.constData()),
                                  static_cast<unsigned long long>(block.size()));
    }
    if (file.error() != QFileDevice::NoError)
        return false;
    crypto_generichash_final(&state, hash, sizeof hash);
    return true;
}

bool VerifyDetached(const QByteArray& signature, const unsigned char* message,
                    unsigned long long size, const QByteArray& key) {
    // True only when libsodium returns 0.
    return crypto_sign_verify_detached(
               reinterpret_cast<const unsigned char*>(signature.constData()), message, size,
               reinterpret_cast<const unsigned char*>(key.constData())) == 0;
}

} // namespace

std::optional<MinisignPublicKey> MinisignPublicKey::FromBase64(const QString& line) {
    const auto bytes = DecodeBase64(line.toLatin1(), 2 + KeyIdBytes + crypto_sign_PUBLICKEYBYTES);
    if (!bytes || !bytes->startsWith("Ed"))
        return std::nullopt;
    MinisignPublicKey key;
    key.m_keyId = bytes->mid(2, KeyIdBytes);
    key.m_key = bytes->mid(2 + KeyIdBytes);
    return key;
}

QString VerifyMinisignSignature(const MinisignPublicKey& publicKey, const QString& filePath,
                                const QByteArray& signatureText) {
    if (!SodiumReady())
        return QStringLiteral("Die Signaturprüfung steht nicht zur Verfügung");
    const QList<QByteArray> lines = signatureText.split('\n');
    const QByteArray trustedPrefix("trusted comment: ");
    if (lines.size() < 4 || !lines.at(0).startsWith("untrusted comment:") ||
        !lines.at(2).startsWith(trustedPrefix))
        return QStringLiteral("Die Signatur hat nicht das minisign-Format");
    const auto signature = DecodeBase64(lines.at(1), 2 + KeyIdBytes + crypto_sign_BYTES);
    const auto globalSignature = DecodeBase64(lines.at(3), crypto_sign_BYTES);
    if (!signature || !globalSignature)
        return QStringLiteral("Die Signatur hat nicht das minisign-Format");
    const QByteArray algorithm = signature->left(2);
    if (algorithm != "Ed" && algorithm != "ED")
        return QStringLiteral("Unbekanntes Signaturverfahren");
    if (signature->mid(2, KeyIdBytes) != publicKey.keyId())
        return QStringLiteral("Die Signatur stammt von einem anderen Schlüssel");
    const QByteArray fileSignature = signature->mid(2 + KeyIdBytes);

    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Die signierte Datei kann nicht gelesen werden");
    bool valid = false;
    // "ED" signs the 64-byte BLAKE2b hash of the file, "Ed" the file content itself.
    if (algorithm == "ED") {
        unsigned char hash[crypto_generichash_BYTES_MAX];
        valid = Blake2bOfFile(file, hash) &&
                VerifyDetached(fileSignature, hash, sizeof hash, publicKey.key());
    } else {
        if (file.size() > MaxLegacySignedFile)
            return QStringLiteral("Die signierte Datei ist zu groß");
        const QByteArray content = file.readAll();
        valid = file.error() == QFileDevice::NoError &&
                VerifyDetached(fileSignature,
                               reinterpret_cast<const unsigned char*>(content.constData()),
                               static_cast<unsigned long long>(content.size()), publicKey.key());
    }
    if (!valid)
        return QStringLiteral("Die Signatur passt nicht zur Datei");

    // The comment is verified without its prefix and without a trailing CR.
    QByteArray trustedComment = lines.at(2).mid(trustedPrefix.size());
    if (trustedComment.endsWith('\r'))
        trustedComment.chop(1);
    // The global message is the 64-byte file signature followed directly by the trusted comment's
    // bytes.
    const QByteArray globalMessage = fileSignature + trustedComment;
    if (!VerifyDetached(*globalSignature,
                        reinterpret_cast<const unsigned char*>(globalMessage.constData()),
                        static_cast<unsigned long long>(globalMessage.size()), publicKey.key()))
        return QStringLiteral("Der vertrauenswürdige Kommentar der Signatur ist verändert");
    return {};
}

} // namespace skm
