#pragma once

#include <QByteArray>
#include <QString>

// Authenticity of what the update client downloads: the Ed25519 signature
// of the version description and the published length and SHA-256 digest
// of every update file.
class UpdateIntegrity
{
public:
    // The raw 32-byte public key from its base64 text; empty when the text
    // is no such key.
    static QByteArray decodePublicKey(const QString& base64);
    // True when signature is a valid detached Ed25519 signature (64 raw
    // bytes) of exactly data under publicKey.
    static bool verifySignature(const QByteArray& data, const QByteArray& signature,
                                const QByteArray& publicKey);
    // True when the file at path has exactly size bytes and that digest.
    static bool fileMatches(const QString& path, qint64 size, const QByteArray& sha256);
};
