/*
 * Checks update data in two independent ways: a detached libsodium signature over a block of
 * bytes, and the length and SHA-256 digest of a file. Each failure comes back as false or an empty
 * key.
 */
#include "UpdateIntegrity.h"

#include <QCryptographicHash>
#include <QFile>

#include <sodium.h>

QByteArray UpdateIntegrity::decodePublicKey(const QString& base64)
{
    const QByteArray text = base64.trimmed().toLatin1();
    QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    // A key of the wrong length is refused like broken Base64; the empty result then fails the
    // size check in verifySignature().
    if (!decoded || decoded.decoded.size() != int(crypto_sign_PUBLICKEYBYTES))
        return QByteArray();
    return decoded.decoded;
}

bool UpdateIntegrity::verifySignature(const QByteArray& data, const QByteArray& signature,
                                      const QByteArray& publicKey)
{
    if (sodium_init() < 0)
        return false;
    // The library reads fixed lengths from both pointers, so shorter arrays would be read past
    // their end.
    if (signature.size() != int(crypto_sign_BYTES) || publicKey.size() != int(crypto_sign_PUBLICKEYBYTES))
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                       reinterpret_cast<const unsigned char*>(data.constData()),
                                       static_cast<unsigned long long>(data.size()),
                                       reinterpret_cast<const unsigned char*>(publicKey.constData()))
        == 0;
}

bool UpdateIntegrity::fileMatches(const QString& path, qint64 size, const QByteArray& sha256)
{
    if (size < 0 || sha256.size() != 32)
        return false;
    QFile file(path);
    // Comparing lengths first spares hashing a file that cannot match.
    if (!file.open(QIODevice::ReadOnly) || file.size() != size)
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return false;
    return file.pos() == size && hash.result() == sha256;
}
