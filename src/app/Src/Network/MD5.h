#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <istream>

class QIODevice;

// RFC 1321 message digest.
class MD5
{
public:
    static constexpr int DigestSize = 16;

    MD5();

    void reset();
    void update(const void* data, std::size_t length);
    void update(const QByteArray& data);
    // Reads the device (or stream) to its end in 1024-byte chunks.
    void update(QIODevice& device);
    void update(std::istream& stream);
    void finalize();

    // Valid after finalize().
    const quint8* digest() const { return m_digest; }
    QString hexDigest() const;

    // Digest of the bytes in one call; the object is back in its initial
    // state afterwards.
    void calculate(const void* data, std::size_t length, quint8* out);

    static QByteArray hash(const QByteArray& data);

private:
    void transform(const quint8* block);

    quint32 m_state[4];
    quint64 m_bitCount;
    quint8 m_buffer[64];
    bool m_finalized;
    quint8 m_digest[DigestSize];
};

// 16 digest bytes as 32 lowercase hexadecimal characters.
QString digestToHex(const quint8* digest);
// 32 hexadecimal characters (either case) back into 16 bytes. Returns false,
// leaving out untouched, when the text is not 32 hexadecimal characters.
bool hexToDigest(const QString& hex, quint8* out);
