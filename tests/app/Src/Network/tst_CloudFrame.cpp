#include "ClientVersion.h"
#include "InputPacket.h"
#include "MD5.h"
#include "OutputPacket.h"
#include "PayloadCipher.h"

#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// Output of vectors/make_vectors.py; sequence number pinned to 0x0102.
static const unsigned char kFramePlain[29] = {0xf0, 0x02, 0x01, 0x03, 0x12, 0x00, 0x02, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x61, 0x62, 0x00, 0xf1};
static const unsigned char kFrameEmpty[26] = {0xf0, 0x02, 0x01, 0xff, 0xff, 0x00, 0x02, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xf1};
static const unsigned char kFrameListV2[27] = {0xf0, 0x02, 0x01, 0x10, 0x18, 0x02, 0x02, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0xf1};
static const unsigned char kFrameChannel[42] = {0xd0, 0x02, 0x01, 0x00, 0x10, 0x00, 0x02, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x94, 0xe4, 0x66, 0x36, 0x3b, 0x47, 0x40, 0x9b, 0x2c, 0xb3, 0x81, 0xe7, 0x99, 0x09, 0xd6, 0xcb, 0xd1};
static const unsigned char kFrameWithKey[42] = {0xf0, 0x02, 0x01, 0x03, 0x12, 0x00, 0x02, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x94, 0xe4, 0x66, 0x36, 0x3b, 0x47, 0x40, 0x9b, 0x2c, 0xb3, 0x81, 0xe7, 0x99, 0x09, 0xd6, 0xcb, 0xf1};

QByteArray bytesOf(const unsigned char* p, int n) { return QByteArray(reinterpret_cast<const char*>(p), n); }

void pinPadBytes()
{
    auto counter = std::make_shared<quint8>(0xA0);
    setPadByteSource([counter]() { return (*counter)++; });
}

const QByteArray kTextKey("0123456789abcdef");

// Frame bytes as the service would send them: header, payload, end byte.
QByteArray rawFrame(quint16 cmd, const QByteArray& payload, quint8 start = 0xF0, quint8 end = 0xF1)
{
    OutputPacket p(1, cmd, 0);
    p.packWithKey(payload.constData(), payload.size(), nullptr);
    QByteArray f = p.frame();
    f[0] = char(start);
    f[f.size() - 1] = char(end);
    return f;
}

QByteArray cipherFrame(quint16 cmd, const QByteArray& plain, const KeyObject& key)
{
    OutputPacket p(1, cmd, 0);
    p.packWithKey(plain.constData(), plain.size(), &key);
    return p.frame();
}

} // namespace

class TestCloudFrame : public QObject
{
    Q_OBJECT
private slots:
    // Must stay first: it sees the process's first frames.
    void sequenceCounter()
    {
        OutputPacket first;
        QCOMPARE(int(first.getSeq()), 1);
        OutputPacket second(0, 0x1203, 0);
        QCOMPARE(int(second.getSeq()), 2);
        for (int i = 3; i <= 0xFFFE; ++i)
            QCOMPARE(int(nextSequenceNumber()), i);
        OutputPacket wrapA;
        OutputPacket wrapB;
        OutputPacket next;
        QCOMPARE(int(wrapA.getSeq()), 0);
        QCOMPARE(int(wrapB.getSeq()), 0);
        QCOMPARE(int(next.getSeq()), 1);
    }

    void cleanup()
    {
        setPadByteSource({});
        clearSessionKeys();
    }

    void protocolVersions_data()
    {
        QTest::addColumn<int>("cmd");
        QTest::addColumn<int>("version");
        for (int c : {0x1810, 0x1A11, 0x1A12, 0x1A14, 0x1A15, 0x1A16, 0x1C20, 0x1C21})
            QTest::newRow(qPrintable(QString::number(c, 16))) << c << 0x202;
        for (int c : {0x1C10, 0x1C27, 0x1C28})
            QTest::newRow(qPrintable(QString::number(c, 16))) << c << 0x201;
        for (int c : {0x1200, 0x1C30, 0xFFFF, 0x1A13})
            QTest::newRow(qPrintable(QString::number(c, 16))) << c << 0x200;
    }

    void protocolVersions()
    {
        QFETCH(int, cmd);
        QFETCH(int, version);
        QCOMPARE(int(protocolVersionForCommand(quint16(cmd))), version);
        QCOMPARE(int(OutputPacket(0, quint16(cmd), 0).getProtocolVersion()), version);
        QCOMPARE(int(OutputPacket().getProtocolVersion()), getBaseProtocolVersion());
    }

    void keyChoice_data()
    {
        QTest::addColumn<int>("cmd");
        QTest::addColumn<int>("kind");
        for (int c : {0x1200, 0x1201, 0x1202, 0x1203, 0x1206, 0x1208, 0x1210, 0x1211, 0x1212})
            QTest::newRow(qPrintable(QString::number(c, 16))) << c << int(PayloadKeyKind::None);
        QTest::newRow("1204") << 0x1204 << int(PayloadKeyKind::Login);
        for (int c : {0x1000, 0x1205, 0x1207, 0x1209, 0x120F, 0x1213, 0x1810, 0xFFFD, 0xFFFE, 0xFFFF})
            QTest::newRow(qPrintable(QString::number(c, 16))) << c << int(PayloadKeyKind::Session);
    }

    void keyChoice()
    {
        QFETCH(int, cmd);
        QFETCH(int, kind);
        QCOMPARE(int(payloadKeyKindForCommand(quint16(cmd))), kind);
    }

    void goldenFrames()
    {
        // Plain-set command, no keys at all.
        OutputPacket a(0x1122334455667788ull, 0x1203, 0);
        a.setSeq(0x0102);
        QCOMPARE(a.pack("ab\0", 3, nullptr), 29);
        QCOMPARE(a.frame().toHex(), bytesOf(kFramePlain, 29).toHex());
        QCOMPARE(a.getDataSize(), 29);

        // No payload: 26 bytes; a heartbeat before any session key goes plain.
        OutputPacket b(7, 0xFFFF, 0);
        b.setSeq(0x0102);
        QCOMPARE(b.pack(nullptr, 0, nullptr), 26);
        QCOMPARE(b.frame().toHex(), bytesOf(kFrameEmpty, 26).toHex());

        OutputPacket c(7, 0x1810, 9);
        c.setSeq(0x0102);
        c.pack("\x01", 1, nullptr);
        QCOMPARE(c.frame().toHex(), bytesOf(kFrameListV2, 27).toHex());

        // Explicit key: channel start/end bytes, key applied.
        const KeyObject key(kTextKey.constData());
        pinPadBytes();
        OutputPacket d(5, 0x1000, 6);
        d.setSeq(0x0102);
        QCOMPARE(d.pack("xyz", 3, &key), 42);
        QCOMPARE(d.frame().toHex(), bytesOf(kFrameChannel, 42).toHex());

        // packWithKey: F0..F1 and the key applied even for a plain-set command.
        pinPadBytes();
        OutputPacket e(5, 0x1203, 0);
        e.setSeq(0x0102);
        QCOMPARE(e.packWithKey("xyz", 3, &key), 42);
        QCOMPARE(e.frame().toHex(), bytesOf(kFrameWithKey, 42).toHex());
    }

    void explicitKeyOnPlainCommand()
    {
        const KeyObject key(kTextKey.constData());
        OutputPacket p(1, 0x1200, 0);
        p.pack("abc", 3, &key);
        QCOMPARE(quint8(p.frame().at(0)), quint8(0xD0));
        QCOMPARE(quint8(p.frame().at(p.frame().size() - 1)), quint8(0xD1));
        QCOMPARE(p.frame().size(), 26 + 16);
    }

    void commandKeyUsedWhenPresent()
    {
        const QByteArray sk = MD5::hash("session");
        setSessionKey(sk.constData(), 16);
        OutputPacket p(1, 0x1A11, 0);
        p.pack("\x01\x02", 2, nullptr);
        QCOMPARE(quint8(p.frame().at(0)), quint8(0xF0));
        QCOMPARE(p.frame().size(), 26 + 16);

        // 0x1212 stays plain although a reset key exists.
        setResetPwdKey("req", 3);
        OutputPacket r(1, 0x1212, 0);
        r.pack("\x01\x02", 2, nullptr);
        QCOMPARE(r.frame().size(), 28);
        QCOMPARE(r.frame().mid(25, 2), QByteArray("\x01\x02"));

        // The receive side deciphers the same frame with the session key.
        InputPacket in(p.frame().constData(), p.frame().size(), true);
        QCOMPARE(in.decodeStatus(), 1);
        QCOMPARE(int(in.getResult()), 1);
        QCOMPARE(in.body(), QByteArray("\x02"));
    }

    void refusesUnframeablePayload()
    {
        const KeyObject key(kTextKey.constData());
        QByteArray big(MaxEncipherablePayload + 1, 'q');
        OutputPacket p(1, 0x1000, 0);
        QCOMPARE(p.pack(big.constData(), big.size(), &key), -1);
        QCOMPARE(p.getDataSize(), 0);
        QVERIFY(!p.getData());

        QByteArray huge(0x10000, 'q');
        OutputPacket h(1, 0x1200, 0);
        QCOMPARE(h.pack(huge.constData(), huge.size(), nullptr), -1);
        QCOMPARE(h.pack("a", -1, nullptr), -1);

        // The largest plain payload still frames.
        QByteArray max(0xFFFF, 'm');
        QCOMPARE(h.pack(max.constData(), max.size(), nullptr), 0xFFFF + 26);
        // And the largest encipherable one.
        QByteArray encMax(MaxEncipherablePayload, 'e');
        QCOMPARE(p.pack(encMax.constData(), encMax.size(), &key), 65528 + 26);
    }

    void parsePlainReply()
    {
        const QByteArray f = rawFrame(0x1203, QByteArray("\x01\x41\x42", 3));
        InputPacket in(f.constData(), f.size(), true);
        QVERIFY(in.isFrameValid());
        QCOMPARE(int(in.getStartByte()), 0xF0);
        QCOMPARE(int(in.getEndByte()), 0xF1);
        QCOMPARE(int(in.getCmd()), 0x1203);
        QCOMPARE(int(in.getResult()), 1);
        QCOMPARE(in.getDataSize(), 2);
        QCOMPARE(QByteArray(in.getRawData(), in.getRawDataSize()), QByteArray("\x01\x41\x42", 3));
        QCOMPARE(in.getRawDataSize(), 3);
    }

    void heartbeatPlainBeforeSessionKey()
    {
        const QByteArray f = rawFrame(0xFFFF, QByteArray("\x01", 1));
        InputPacket in(f.constData(), f.size(), true);
        QCOMPARE(int(in.getResult()), 1);
        QCOMPARE(in.decodeStatus(), 0);
        QVERIFY(!in.getData());
    }

    void emptyPlainTextGivesFormatError()
    {
        const KeyObject key(kTextKey.constData());
        const QByteArray f = cipherFrame(0x1000, QByteArray(), key);
        // An empty payload is framed with length 0: encipher an empty text by hand.
        QByteArray c(17, '\0');
        QCOMPARE(int(teaEncrypt("", 0, &key, c.data())), 16);
        c.resize(16);
        QByteArray g = rawFrame(0x1000, c);
        InputPacket in(g.constData(), g.size(), false);
        QCOMPARE(in.parse(g.constData(), g.size(), &key), 0);
        QCOMPARE(int(in.getResult()), 127);
        QCOMPARE(f.size(), 26);
    }

    void channelFrameWithExplicitKey()
    {
        const KeyObject key(kTextKey.constData());
        const QByteArray f = cipherFrame(0x1000, QByteArray("\x01payload"), key);
        InputPacket in(f.constData(), f.size(), false);
        QCOMPARE(in.getDataSize(), 0);
        QCOMPARE(in.parse(f.constData(), f.size(), &key), 7);
        QCOMPARE(in.body(), QByteArray("payload"));

        const KeyObject wrong(MD5::hash("wrong").constData());
        InputPacket bad(f.constData(), f.size(), false);
        QCOMPARE(bad.parse(f.constData(), f.size(), &wrong), -1);
        QCOMPARE(int(bad.getResult()), 0);
        QCOMPARE(bad.getDataSize(), 0);
    }

    void loginReply()
    {
        setLoginChallenge(MD5::hash("challenge").constData(), 16);
        setLoginKey("pw", 2);
        const KeyObject loginCopy = *loginKey();

        // result, 16 session-key bytes, count 3, ids 10, 20, 10.
        QByteArray plain;
        plain.append('\x01');
        plain.append(MD5::hash("sk"));
        plain.append("\x03\x00", 2);
        for (quint64 id : {10ull, 20ull, 10ull})
            for (int i = 0; i < 8; ++i)
                plain.append(char(quint8(id >> (8 * i))));
        const QByteArray f = cipherFrame(0x1204, plain, loginCopy);
        InputPacket in(f.constData(), f.size(), true);
        QCOMPARE(int(in.getResult()), 1);
        QCOMPARE(in.idList, (QList<quint64>{10, 20}));
        QCOMPARE(in.body().left(16), MD5::hash("sk"));

        // Count larger than the ids present: only those inside are read.
        QByteArray shortList = plain.left(19 + 8);
        shortList[17] = char(100);
        const QByteArray g = cipherFrame(0x1204, shortList, loginCopy);
        InputPacket in2(g.constData(), g.size(), true);
        QCOMPARE(in2.idList, (QList<quint64>{10}));

        // Wrong password: result 5.
        const KeyObject other(MD5::hash("x").constData());
        const QByteArray h = cipherFrame(0x1204, plain, other);
        InputPacket bad(h.constData(), h.size(), true);
        QCOMPARE(int(bad.getResult()), 5);
        QCOMPARE(bad.decodeStatus(), -1);
        QVERIFY(bad.idList.isEmpty());
    }

    void malformedFrames_data()
    {
        QTest::addColumn<QByteArray>("frame");
        const QByteArray good = rawFrame(0x1203, QByteArray("\x01\x41\x42", 3));
        QTest::newRow("header only") << good.left(25);
        QTest::newRow("one byte") << good.left(1);
        QTest::newRow("cut payload") << good.left(good.size() - 2);
        QByteArray claims = good;
        claims[23] = char(0xFF);
        claims[24] = char(0xFF);
        QTest::newRow("length beyond datagram") << claims;
        QByteArray offByOne = good;
        offByOne[23] = char(4);
        QTest::newRow("length one too many") << offByOne;
    }

    void malformedFrames()
    {
        QFETCH(QByteArray, frame);
        // A heap copy of exactly this size lets sanitizers see any over-read.
        std::unique_ptr<char[]> copy(new char[std::size_t(frame.size())]);
        std::memcpy(copy.get(), frame.constData(), std::size_t(frame.size()));
        InputPacket in(copy.get(), frame.size(), true);
        QVERIFY(!in.isFrameValid());
        QCOMPARE(int(in.getStartByte()), 0);
        QCOMPARE(int(in.getCmd()), 0);
        QCOMPARE(in.decodeStatus(), -1);
        QCOMPARE(in.getDataSize(), 0);
    }

    void wrongStartEndBytesReported()
    {
        // The frame layer reports them; the links decide.
        const QByteArray f = rawFrame(0x1203, QByteArray("\x01", 1), 0xAA, 0xBB);
        InputPacket in(f.constData(), f.size(), true);
        QVERIFY(in.isFrameValid());
        QCOMPARE(int(in.getStartByte()), 0xAA);
        QCOMPARE(int(in.getEndByte()), 0xBB);
    }

    void copyAndMetaType()
    {
        const QByteArray f = rawFrame(0x1203, QByteArray("\x01zz", 3));
        InputPacket in(f.constData(), f.size(), true);
        InputPacket copy = in;
        QCOMPARE(copy.body(), QByteArray("zz"));
        const QVariant v = QVariant::fromValue(in);
        QCOMPARE(v.value<InputPacket>().getCmd(), in.getCmd());
    }

    void inPlaceDecodeAgreesWithCopiedPayload_data()
    {
        const KeyObject key(kTextKey.constData());
        const KeyObject wrong(MD5::hash("wrong").constData());
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<bool>("wrongKey");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("raw");
        QTest::newRow("plain command") << rawFrame(0x1203, QByteArray("\x01zz", 3)) << false << 2
                                       << QByteArray("\x01zz", 3);
        QTest::newRow("plain, result only") << rawFrame(0x1203, QByteArray("\x02", 1)) << false << 0
                                            << QByteArray("\x02", 1);
        QTest::newRow("plain, no payload") << rawFrame(0x1203, QByteArray()) << false << -1 << QByteArray(1, '\0');
        QTest::newRow("channel frame") << cipherFrame(0x1000, QByteArray(1400, 'p'), key) << false << 1399
                                       << QByteArray(1400, 'p');
        QTest::newRow("wrong key") << cipherFrame(0x1000, QByteArray("\x05" "abc", 4), key) << true << -1
                                   << QByteArray(1, '\0');
        QTest::newRow("length past the end") << rawFrame(0x1203, QByteArray("\x01zz", 3)).left(27) << false << -1
                                             << QByteArray(1, '\0');
    }

    // A frame deciphered straight from its bytes reads the same as one
    // whose payload was copied out first; the raw bytes share the decoded
    // buffer, follow a later result and keep nothing from a frame before.
    void inPlaceDecodeAgreesWithCopiedPayload()
    {
        QFETCH(QByteArray, frame);
        QFETCH(bool, wrongKey);
        QFETCH(int, status);
        QFETCH(QByteArray, raw);
        const KeyObject key(kTextKey.constData());
        const KeyObject wrong(MD5::hash("wrong").constData());
        const KeyObject* k = wrongKey ? &wrong : &key;

        InputPacket copied;
        copied.parseFrame(frame.constData(), frame.size());
        QCOMPARE(copied.decodeWithCommandKey(k), status);

        InputPacket inPlace;
        // An earlier frame leaves nothing behind.
        const QByteArray earlier = rawFrame(0x1203, QByteArray("\x09" "earlier", 8));
        QCOMPARE(inPlace.parse(earlier.constData(), earlier.size(), &key), 7);
        {
            // The frame's buffer goes before the packet is read.
            QByteArray own(frame);
            own.detach();
            QCOMPARE(inPlace.parse(own.constData(), own.size(), k), status);
            own.fill('\xEE');
        }
        for (InputPacket* p : {&copied, &inPlace}) {
            QCOMPARE(p->decodeStatus(), status);
            QCOMPARE(QByteArray(p->getRawData(), p->getRawDataSize()), raw);
            QCOMPARE(p->rawData(), raw);
            QCOMPARE(p->getDataSize(), qMax(0, raw.size() - 1));
            QCOMPARE(p->body(), raw.mid(1));
            QCOMPARE(p->getData() != nullptr, raw.size() > 1);
        }
        QCOMPARE(int(inPlace.getResult()), int(copied.getResult()));

        const QByteArray shared = inPlace.rawData();
        inPlace.setResult(0x7E);
        QCOMPARE(quint8(inPlace.rawData().at(0)), quint8(0x7E));
        QCOMPARE(quint8(inPlace.getRawData()[0]), quint8(0x7E));
        QCOMPARE(inPlace.rawData().mid(1), raw.mid(1));
        // A copy taken before keeps its bytes.
        QCOMPARE(shared, raw);

        QCOMPARE(inPlace.parse(nullptr, 0, &key), -1);
        QCOMPARE(inPlace.getDataSize(), 0);
        QVERIFY(inPlace.body().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCloudFrame)
#include "tst_CloudFrame.moc"
