/*
 * Checks the MD5 class, the padded and chained TEA cipher built on it, and the key slots that the
 * session and login code fill. Cipher output depends on pad bytes, so the fixed vectors need the
 * pad source pinned first, while the other tests run with the default source and check round
 * trips, lengths and refusals. A second cipher with 32 rounds is written out here to show that the
 * round count matters. The pad source and the key slots are shared by the whole process, so
 * cleanup() resets both after each test.
 */
#include "MD5.h"
#include "PayloadCipher.h"

#include <QBuffer>
#include <QtTest>

#include <cstring>
#include <sstream>

namespace {

// Output of vectors/make_vectors.py (independent TEA-16 + hashlib MD5).
static const unsigned char kCipherEmpty[16] = {0x9b, 0x44, 0x12, 0xa9, 0xe0, 0x41, 0x04, 0x87, 0x26, 0x1b, 0x59, 0x7c, 0x99, 0x6d, 0x59, 0x61};
static const unsigned char kCipherEmptyRounds32[16] = {0xe0, 0x08, 0xf8, 0xb9, 0xac, 0x5d, 0x9b, 0xe5, 0xfb, 0x15, 0x34, 0xc7, 0xa2, 0x6a, 0x15, 0x23};
static const unsigned char kCipherHello[16] = {0xd1, 0xdc, 0x1c, 0xf9, 0x73, 0x08, 0x93, 0xe2, 0x4a, 0x22, 0xb7, 0x1d, 0x64, 0x78, 0x91, 0xe7};
static const unsigned char kCipherHelloRounds32[16] = {0x9a, 0xdc, 0x21, 0x68, 0x7a, 0xfb, 0x16, 0xd1, 0xb9, 0xc5, 0x5b, 0x5b, 0x88, 0xbd, 0xa2, 0xa2};
// The first 8 bytes equal those of kCipherEmpty: both use key 0, and in both the first block is
// pad bytes alone, 0xA0 to 0xA7.
static const unsigned char kCipherSeven[24] = {0x9b, 0x44, 0x12, 0xa9, 0xe0, 0x41, 0x04, 0x87, 0x34, 0x36, 0xd7, 0xe3, 0x41, 0x42, 0x50, 0x92, 0x63, 0xa1, 0x20, 0x90, 0xd8, 0x6a, 0x83, 0x64};
static const unsigned char kCipherSevenRounds32[24] = {0xe0, 0x08, 0xf8, 0xb9, 0xac, 0x5d, 0x9b, 0xe5, 0x5f, 0xa6, 0x83, 0x41, 0x88, 0xa7, 0x3d, 0xff, 0x86, 0xc1, 0xd0, 0x45, 0x4d, 0x5a, 0x7c, 0xe2};
static const unsigned char kCipher32[48] = {0x1e, 0x7c, 0x8b, 0x39, 0xe0, 0x3d, 0x80, 0x62, 0xd3, 0x07, 0x8f, 0x0d, 0x8f, 0xab, 0x23, 0x43, 0x25, 0x4b, 0x81, 0xe7, 0xcf, 0x91, 0xc5, 0x4a, 0x17, 0x44, 0x08, 0x97, 0xad, 0x7f, 0x2c, 0x61, 0x46, 0xbf, 0xf3, 0x57, 0x67, 0xca, 0xb1, 0x07, 0x1e, 0x3e, 0x1b, 0x9c, 0xc9, 0xa5, 0x15, 0xe1};
static const unsigned char kCipher32Rounds32[48] = {0xaa, 0xf5, 0xe8, 0x61, 0x54, 0x7d, 0x7b, 0xaf, 0x4c, 0x47, 0x0b, 0x73, 0xfa, 0xbf, 0xe5, 0xe1, 0x3d, 0x9c, 0x13, 0xa7, 0x68, 0x89, 0xfd, 0xa1, 0xcd, 0x2d, 0x92, 0x1a, 0x71, 0xf6, 0x4e, 0xc7, 0xa7, 0x16, 0xed, 0x01, 0xed, 0xf8, 0xc4, 0xa5, 0x8e, 0xa7, 0x0c, 0xd4, 0xe3, 0xda, 0xf1, 0x0a};

QByteArray bytesOf(const unsigned char* p, int n) { return QByteArray(reinterpret_cast<const char*>(p), n); }

// The pad source the generator script uses: 0xA0, 0xA1, ... per encipherment.
void pinPadBytes()
{
    // Held by shared_ptr so that the counter outlives this function and copies of the lambda
    // advance the same one. It starts at 0xA0 only when pinned, so each vector needs a new call.
    auto counter = std::make_shared<quint8>(0xA0);
    setPadByteSource([counter]() { return (*counter)++; });
}

// Three 16-byte keys: the bytes 0 to 15, printable text, and an MD5 digest. An unknown number
// gives the digest.
QByteArray keyBytes(int which)
{
    switch (which) {
    case 0: {
        QByteArray k(16, '\0');
        for (int i = 0; i < 16; ++i)
            k[i] = char(i);
        return k;
    }
    case 1:
        return QByteArrayLiteral("0123456789abcdef");
    default:
        return MD5::hash("secret");
    }
}

QByteArray seqBytes(int from, int n)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b.append(char(from + i));
    return b;
}

// Same layout and chaining, 32 rounds: must not match the 16-round vectors.
quint64 enc32(quint64 block, const quint32* k)
{
    // The high half of the block is the left word, matching the big-endian load in encipher32().
    quint32 l = quint32(block >> 32), r = quint32(block), sum = 0;
    for (int i = 0; i < 32; ++i) {
        sum += 0x9E3779B9u;
        l += ((r << 4) + k[0]) ^ (r + sum) ^ ((r >> 5) + k[1]);
        // Uses the l just updated in the line above; swapping the two steps would give another
        // cipher.
        r += ((l << 4) + k[2]) ^ (l + sum) ^ ((l >> 5) + k[3]);
    }
    return (quint64(l) << 32) | r;
}

// Builds the plain text as pad + 3 filler bytes, the payload, six zero bytes and one byte holding
// pad, then chains it block by block. The filler follows the same 0xA0 sequence as pinPadBytes(),
// so only the round count sets the result apart from teaEncrypt().
QByteArray encipher32(const QByteArray& payload, const KeyObject& key)
{
    const int n = payload.size();
    // Rounds n + 10 up to a multiple of 8. For 5 bytes, 15 % 8 is 7, so pad is 1 and the total 16;
    // for 7 bytes, 17 % 8 is 1, so pad is 7 and the total 24.
    const int pad = (8 - ((n + 10) % 8)) % 8;
    QByteArray plain;
    for (int i = 0; i < pad + 3; ++i)
        plain.append(char(0xA0 + i));
    plain += payload;
    plain += QByteArray(6, '\0');
    // The count is what lets a reader find the payload again: it starts at pad + 3 and is total -
    // pad - 10 long.
    plain.append(char(pad));
    auto load = [](const char* p) {
        quint64 v = 0;
        for (int i = 0; i < 8; ++i)
            v = (v << 8) | quint8(p[i]);
        return v;
    };
    QByteArray out;
    quint64 px = 0, pc = 0;
    for (int off = 0; off < plain.size(); off += 8) {
        const quint64 p = load(plain.constData() + off);
        // Each block is mixed with the previous cipher block before enciphering and with the
        // previous mixed input after it. The first block has no predecessor, and as px and pc
        // start at 0 the formula would give it the same result.
        const quint64 x = off == 0 ? p : p ^ pc;
        const quint64 c = off == 0 ? enc32(x, key.teaKey()) : enc32(x, key.teaKey()) ^ px;
        for (int i = 7; i >= 0; --i)
            out.append(char(quint8(c >> (8 * i))));
        px = x;
        pc = c;
    }
    return out;
}

QByteArray encrypt(const QByteArray& plain, const KeyObject& key)
{
    // The cipher text is n + 10 + pad long and pad is at most 7, so n + 17 is enough; 7 bytes use
    // all 24.
    QByteArray out(plain.size() + 17, '\0');
    const int n = encryptPayload(plain.constData(), plain.size(), &key, out.data());
    // Failure becomes an empty array. An empty payload ends here too, since encryptPayload()
    // refuses length 0.
    if (n < 0)
        return QByteArray();
    out.resize(n);
    return out;
}

int decrypt(const QByteArray& cipher, const KeyObject& key, QByteArray* plain = nullptr)
{
    // At least one byte, so that empty cipher text still comes with a real output buffer. The
    // plain text is shorter than the cipher text, so its size is room enough.
    QByteArray out(qMax(cipher.size(), 1), '\0');
    const int n = decryptPayload(cipher.constData(), cipher.size(), &key, out.data());
    // On failure the caller's plain is left as it was and only the -1 tells.
    if (plain && n >= 0)
        *plain = out.left(n);
    return n;
}

} // namespace

class TestPayloadCipher : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each test function and each data row, so a pinned counter or a stored key cannot
    // leak into the next one; keyMaterial() starts by expecting empty slots.
    void cleanup()
    {
        setPadByteSource({});
        clearSessionKeys();
    }

    void md5Rfc1321_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("hex");
        QTest::newRow("empty") << QByteArray() << "d41d8cd98f00b204e9800998ecf8427e";
        QTest::newRow("a") << QByteArray("a") << "0cc175b9c0f1b6a831c399e269772661";
        QTest::newRow("abc") << QByteArray("abc") << "900150983cd24fb0d6963f7d28e17f72";
        QTest::newRow("message digest") << QByteArray("message digest") << "f96b697d7cb7938d525a2f31aaf161d0";
        QTest::newRow("a-z") << QByteArray("abcdefghijklmnopqrstuvwxyz") << "c3fcd3d76192e4007dfb496cca67e13b";
        QTest::newRow("A-Za-z0-9")
            << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
            << "d174ab98d277d9f5a5611c2c9f419d9f";
        QTest::newRow("digits x8")
            << QByteArray("12345678901234567890123456789012345678901234567890123456789012345678901234567890")
            << "57edf4a22be3c955ac49da2e2107b67a";
    }

    void md5Rfc1321()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, hex);
        MD5 md5;
        md5.update(input);
        md5.finalize();
        QCOMPARE(md5.hexDigest(), hex);

        // Split updates, stream and one-call forms agree.
        MD5 split;
        // One byte per call makes the class collect its blocks across updates, which the single
        // update above does not for short input.
        for (char c : input)
            split.update(&c, 1);
        split.finalize();
        QCOMPARE(split.hexDigest(), hex);

        QBuffer buf(&input);
        buf.open(QIODevice::ReadOnly);
        MD5 dev;
        dev.update(buf);
        dev.finalize();
        QCOMPARE(dev.hexDigest(), hex);

        std::istringstream is(input.toStdString());
        MD5 st;
        st.update(is);
        st.finalize();
        QCOMPARE(st.hexDigest(), hex);

        quint8 out[16];
        MD5 once;
        once.calculate(input.constData(), std::size_t(input.size()), out);
        QCOMPARE(digestToHex(out), hex);
        // Back in its initial state: the same call gives the same digest.
        quint8 again[16];
        once.calculate(input.constData(), std::size_t(input.size()), again);
        QVERIFY(std::memcmp(out, again, 16) == 0);
    }

    void md5LongInputAcrossChunks()
    {
        // Larger than one 1024-byte read chunk and not block aligned.
        QByteArray big(5000, 'x');
        // 5000 bytes are four chunks of 1024 and 904 more, and 78 blocks of 64 with 8 left over,
        // so both remainders are exercised. Qt's own MD5 serves as the reference.
        QBuffer buf(&big);
        buf.open(QIODevice::ReadOnly);
        MD5 dev;
        dev.update(buf);
        dev.finalize();
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(dev.digest()), 16),
                 QCryptographicHash::hash(big, QCryptographicHash::Md5));
    }

    void hexConversion()
    {
        quint8 d[16];
        // Upper and lower case digits are both read; digestToHex() writes lower case.
        QVERIFY(hexToDigest("900150983CD24FB0d6963f7d28e17f72", d));
        QCOMPARE(digestToHex(d), QString("900150983cd24fb0d6963f7d28e17f72"));

        quint8 keep[16];
        // A known fill shows whether a refused string wrote anything. The bad digits come last, so
        // storing bytes while parsing would already have put 0x90 in keep[0].
        std::memset(keep, 0x55, 16);
        QVERIFY(!hexToDigest("900150983cd24fb0d6963f7d28e17fzz", keep));
        QVERIFY(!hexToDigest("abcd", keep));
        QCOMPARE(int(keep[0]), 0x55);
    }

    void goldenVectors_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("key");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QByteArray>("rounds32");
        QTest::newRow("empty") << QByteArray() << 0 << bytesOf(kCipherEmpty, 16)
                               << bytesOf(kCipherEmptyRounds32, 16);
        QTest::newRow("hello") << QByteArray("hello") << 1 << bytesOf(kCipherHello, 16)
                               << bytesOf(kCipherHelloRounds32, 16);
        QTest::newRow("seven") << seqBytes(1, 7) << 0 << bytesOf(kCipherSeven, 24)
                               << bytesOf(kCipherSevenRounds32, 24);
        QTest::newRow("32 bytes") << seqBytes(0, 32) << 2 << bytesOf(kCipher32, 48)
                                  << bytesOf(kCipher32Rounds32, 48);
    }

    void goldenVectors()
    {
        QFETCH(QByteArray, payload);
        QFETCH(int, key);
        QFETCH(QByteArray, expected);
        QFETCH(QByteArray, rounds32);
        const KeyObject k(keyBytes(key).constData());

        // Pinned for each row, just before the one encipherment that draws from it, so the filler
        // begins at 0xA0 as in the vectors.
        pinPadBytes();
        QByteArray out(payload.size() + 17, '\0');
        // teaEncrypt() accepts the empty payload of the first row, which encryptPayload() would
        // refuse.
        const unsigned n = teaEncrypt(payload.constData(), payload.size(), &k, out.data());
        QCOMPARE(int(n), expected.size());
        out.resize(int(n));
        QCOMPARE(out.toHex(), expected.toHex());

        // The 32-round cipher of the same layout does not give these bytes.
        const QByteArray other = encipher32(payload, k);
        // Checks the helper above against its own vectors first. Without this, a slip in
        // encipher32() would make the inequality below pass for the wrong reason.
        QCOMPARE(other.toHex(), rounds32.toHex());
        QVERIFY(other != expected);

        QByteArray plain(expected.size(), '\0');
        QCOMPARE(teaDecrypt(expected.constData(), expected.size(), &k, plain.data()), payload.size());
        QCOMPARE(plain.left(payload.size()), payload);
    }

    void inPlaceRoundTrip()
    {
        const KeyObject k(keyBytes(1).constData());
        QByteArray buf = seqBytes(10, 40);
        const QByteArray orig = buf;
        // Makes room for the growth and also detaches buf from orig, so constData() and data()
        // below give the same address and orig keeps the plain text for the comparison.
        buf.resize(40 + 17);
        const unsigned n = teaEncrypt(buf.constData(), 40, &k, buf.data());
        // 40 bytes need pad 6, as 50 % 8 is 2, which makes 56.
        QCOMPARE(int(n), cipherLengthFor(40));
        QCOMPARE(teaDecrypt(buf.constData(), int(n), &k, buf.data()), 40);
        QCOMPARE(buf.left(40), orig);
    }

    void cipherLengths_data()
    {
        QTest::addColumn<int>("plain");
        QTest::addColumn<int>("cipher");
        QTest::newRow("0") << 0 << 16;
        // The step lies between 6 and 7: 6 + 10 fills 16 exactly with no pad, and one more byte
        // needs a whole new block.
        QTest::newRow("6") << 6 << 16;
        QTest::newRow("7") << 7 << 24;
        QTest::newRow("14") << 14 << 24;
        // 65528 is the largest multiple of 8 that fits in 16 bits.
        QTest::newRow("max") << MaxEncipherablePayload << 65528;
    }

    void cipherLengths()
    {
        QFETCH(int, plain);
        QFETCH(int, cipher);
        const KeyObject k(keyBytes(0).constData());
        QByteArray in(plain, 'p');
        QByteArray out(plain + 17, '\0');
        QCOMPARE(int(teaEncrypt(in.constData(), plain, &k, out.data())), cipher);
        QByteArray back(cipher, '\0');
        QCOMPARE(teaDecrypt(out.constData(), cipher, &k, back.data()), plain);
        QCOMPARE(back.left(plain), in);
    }

    void refusesBadArguments()
    {
        const KeyObject k(keyBytes(0).constData());
        char buf[64] = {};
        QCOMPARE(encryptPayload(nullptr, 4, &k, buf), -1);
        QCOMPARE(encryptPayload(buf, 4, nullptr, buf), -1);
        QCOMPARE(encryptPayload(buf, 4, &k, nullptr), -1);
        QCOMPARE(encryptPayload(buf, 0, &k, buf), -1);
        QCOMPARE(encryptPayload(buf, -3, &k, buf), -1);
        QCOMPARE(decryptPayload(buf, 0, &k, buf), -1);
        QCOMPARE(decryptPayload(nullptr, 16, &k, buf), -1);
        // teaEncrypt() returns an unsigned length, so it reports a refusal as 0, where
        // encryptPayload() returns -1.
        QCOMPARE(int(teaEncrypt(buf, -1, &k, buf)), 0);
    }

    void refusesOversizedPayload()
    {
        const KeyObject k(keyBytes(0).constData());
        const int n = MaxEncipherablePayload + 1;
        QByteArray in(n, 'a');
        // A sentinel right after the room a legal call may use.
        QByteArray out(n + 17 + 1, char(0x5A));
        QCOMPARE(encryptPayload(in.constData(), n, &k, out.data()), -1);
        QCOMPARE(int(teaEncrypt(in.constData(), n, &k, out.data())), 0);
        // The fill is intact at the start, so the refusal comes before output is written there.
        QCOMPARE(out.at(0), char(0x5A));
    }

    void rejectsBadCipherText_data()
    {
        QTest::addColumn<int>("length");
        // Valid cipher text is at least 16 bytes and a multiple of 8. 8 is aligned but too short,
        // 15 is neither, 20 is long enough but not aligned, and -8 would pass a bare remainder
        // test.
        QTest::newRow("8") << 8;
        QTest::newRow("15") << 15;
        QTest::newRow("20") << 20;
        QTest::newRow("negative") << -8;
    }

    void rejectsBadCipherText()
    {
        QFETCH(int, length);
        // The stored session key differs from the key used below. A refused text must neither
        // replace the object, hence the pointer check, nor change its bytes.
        setSessionKey(keyBytes(1).constData(), 16);
        const KeyObject* before = sessionKey();
        const QByteArray keyCopy(reinterpret_cast<const char*>(before->bytes()), 16);
        const KeyObject k(keyBytes(0).constData());
        QByteArray buf(32, 'z');
        QCOMPARE(teaDecrypt(buf.constData(), length, &k, buf.data()), -1);
        QCOMPARE(decryptPayload(buf.constData(), length, &k, buf.data()), -1);
        QCOMPARE(sessionKey(), before);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(sessionKey()->bytes()), 16), keyCopy);
    }

    void tamperedLastBlockOrWrongKeyFails()
    {
        const KeyObject k(keyBytes(0).constData());
        const KeyObject other(keyBytes(1).constData());
        // 21 bytes need pad 1 and give 32, so the last block holds the final payload byte, the six
        // zeros and the pad count.
        const QByteArray plain = seqBytes(3, 21);
        const QByteArray c = encrypt(plain, k);
        QCOMPARE(decrypt(c, other), -1);
        // A flipped bit in the last cipher block scrambles that whole block when deciphered, so
        // the six zeros no longer come out as zeros and the text is refused.
        for (int i = c.size() - 8; i < c.size(); ++i) {
            QByteArray t = c;
            t[i] = char(t[i] ^ 0x40);
            QCOMPARE(decrypt(t, k), -1);
        }
        QByteArray back;
        QCOMPARE(decrypt(c, k, &back), plain.size());
        QCOMPARE(back, plain);
    }

    void freshPadEachTime()
    {
        const KeyObject k(keyBytes(2).constData());
        const QByteArray plain("same payload");
        const QByteArray a = encrypt(plain, k);
        const QByteArray b = encrypt(plain, k);
        // Payload and key are the same, so the difference can only come from the pad bytes. Both
        // texts must still decipher to the same payload.
        QVERIFY(a != b);
        QByteArray pa, pb;
        QCOMPARE(decrypt(a, k, &pa), plain.size());
        QCOMPARE(decrypt(b, k, &pb), plain.size());
        QCOMPARE(pa, plain);
        QCOMPARE(pb, plain);
    }

    void keyObjectCachesTeaKey()
    {
        const QByteArray bytes = keyBytes(1);
        const KeyObject k(bytes.constData());
        const QByteArray d = MD5::hash(bytes);
        for (int i = 0; i < 4; ++i) {
            // The TEA key is the MD5 of the key bytes, not the bytes themselves, read as four
            // big-endian words.
            const quint32 w = (quint32(quint8(d[4 * i])) << 24) | (quint32(quint8(d[4 * i + 1])) << 16)
                              | (quint32(quint8(d[4 * i + 2])) << 8) | quint32(quint8(d[4 * i + 3]));
            QCOMPARE(k.teaKey()[i], w);
        }
    }

    void keyMaterial()
    {
        QVERIFY(!sessionKey() && !loginChallenge() && !loginKey() && !resetPwdKey());

        const QByteArray challenge = keyBytes(0);
        // The challenge goes first because setLoginKey() mixes it into the key;
        // noChallengeNoLoginKey() covers the case without one.
        setLoginChallenge(challenge.constData(), 16);
        QVERIFY(loginChallenge());

        const QByteArray pwd("pa55wörd");
        const QByteArray pwdUtf8 = QString::fromUtf8(pwd).toUtf8();
        // The length is in bytes, not characters: the ö takes two in UTF-8, so these 8 characters
        // are 9 bytes.
        setLoginKey(pwdUtf8.constData(), pwdUtf8.size());
        QVERIFY(loginKey());
        QByteArray expect = MD5::hash(pwdUtf8);
        // The login key is the MD5 of the password XORed with the challenge, byte by byte. This
        // challenge is 0 to 15, so byte 0 stays as it is and byte 1 has its lowest bit flipped.
        for (int i = 0; i < 16; ++i)
            expect[i] = char(expect[i] ^ challenge[i]);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(loginKey()->bytes()), 16), expect);

        QCOMPARE(verifyCurrentPassword(pwdUtf8.constData(), pwdUtf8.size()), 1);
        QCOMPARE(verifyCurrentPassword("other", 5), 0);
        QCOMPARE(verifyCurrentPassword(nullptr, 5), 0);
        QCOMPARE(verifyCurrentPassword("x", 0), 0);

        const QByteArray req("reset payload");
        setResetPwdKey(req.constData(), req.size());
        // Unlike the login key, the reset key is the plain MD5 of its input, with no challenge
        // mixed in.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(resetPwdKey()->bytes()), 16), MD5::hash(req));

        // Replacing keeps one object per slot.
        setSessionKey(keyBytes(1).constData(), 16);
        setSessionKey(keyBytes(2).constData(), 16);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(sessionKey()->bytes()), 16), keyBytes(2));

        // Absent or short input changes nothing.
        setSessionKey(nullptr, 16);
        setSessionKey(keyBytes(0).constData(), 0);
        // Half a key is ignored rather than filled up, so the key from keyBytes(2) stays in force.
        setSessionKey(keyBytes(0).constData(), 8);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(sessionKey()->bytes()), 16), keyBytes(2));

        clearSessionKeys();
        QVERIFY(!sessionKey() && !loginChallenge() && !loginKey() && !resetPwdKey());
    }

    void noChallengeNoLoginKey()
    {
        // Without a challenge nothing is derived and nothing stale remains.
        setLoginKey("pw", 2);
        QVERIFY(!loginKey());
        QCOMPARE(verifyCurrentPassword("pw", 2), 0);

        setLoginChallenge(keyBytes(0).constData(), 16);
        setLoginKey("pw", 2);
        QVERIFY(loginKey());
        clearSessionKeys();
        // Clearing also dropped the challenge, so the same call that worked two lines earlier now
        // derives nothing. A new login has to set a challenge again first.
        setLoginKey("pw", 2);
        QVERIFY(!loginKey());
    }
};

QTEST_GUILESS_MAIN(TestPayloadCipher)
#include "tst_PayloadCipher.moc"
