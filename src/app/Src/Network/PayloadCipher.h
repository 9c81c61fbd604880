#pragma once

#include <QtGlobal>

#include <functional>

// 16 bytes of key material. It is never a TEA key itself: the TEA key is the
// MD5 of these bytes, derived once when the bytes are set.
class KeyObject
{
public:
    static constexpr int Size = 16;

    KeyObject();
    explicit KeyObject(const void* bytes);

    void setBytes(const void* bytes);
    const quint8* bytes() const { return m_bytes; }
    // k0..k3, big-endian words of MD5(bytes).
    const quint32* teaKey() const { return m_tea; }

    bool operator==(const KeyObject& other) const;
    bool operator!=(const KeyObject& other) const { return !(*this == other); }

private:
    quint8 m_bytes[Size];
    quint32 m_tea[4];
};

// Largest payload whose cipher text still fits a u16 length field.
constexpr int MaxEncipherablePayload = 65518;

// Cipher text length for a payload of n bytes (n + pad + 10).
int cipherLengthFor(int plainLength);

// -1 for absent pointers, length <= 0 or a payload over
// MaxEncipherablePayload; else the cipher length. out holds length + 17.
int encryptPayload(const void* plain, int length, const KeyObject* key, void* out);
// -1 for absent pointers or length <= 0; else teaDecrypt's result. out holds
// length bytes.
int decryptPayload(const void* cipher, int length, const KeyObject* key, void* out);

// 16-round TEA in the chained mode with random front padding. Returns the
// cipher length, or 0 when refused (absent pointers, negative or oversized
// length). in and out may be the same buffer.
unsigned teaEncrypt(const void* plain, int length, const KeyObject* key, void* out);
// Plain length, or -1 for a bad length, a bad pad byte or non-zero check
// bytes. in and out may be the same buffer.
int teaDecrypt(const void* cipher, int length, const KeyObject* key, void* out);

// Source of the front padding bytes; tests pin it. An empty function restores
// the default generator.
void setPadByteSource(std::function<quint8()> source);

// Process-wide key material (GUI thread only).
void setSessionKey(const void* bytes, int length);
void setLoginChallenge(const void* bytes, int length);
void setLoginKey(const void* password, int length);
void setResetPwdKey(const void* bytes, int length);
int verifyCurrentPassword(const void* password, int length);
void clearSessionKeys();

const KeyObject* sessionKey();
const KeyObject* loginChallenge();
const KeyObject* loginKey();
const KeyObject* resetPwdKey();
