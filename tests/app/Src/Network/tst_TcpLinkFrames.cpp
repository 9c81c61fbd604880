// The TCP link cuts the service's byte stream into frames: however the
// stream is cut into reads, the link delivers what one parse of the whole
// stream finds, keeps at most one frame's bytes, and logs a run of junk in
// one line.
#include "InputPacket.h"
#include "TcpL2Processor.h"

#include <QScopeGuard>
#include <QtTest>

#include <random>

namespace {
const int kMaxFrame = 25 + 0xFFFF + 1;

void putLE(QByteArray& out, quint64 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// A frame as the cloud frame's table lays it out: start byte 0xF0, sequence
// number, command, protocol version, source and destination ids, payload
// length (all little-endian), the payload and the end byte 0xF1.
QByteArray frame(quint16 seq, quint16 cmd, const QByteArray& payload, quint16 version = 0x200)
{
    QByteArray f;
    f.append(char(0xF0));
    putLE(f, seq, 2);
    putLE(f, cmd, 2);
    putLE(f, version, 2);
    putLE(f, 0, 8);
    putLE(f, 0, 8);
    putLE(f, quint64(payload.size()), 2);
    f.append(payload);
    f.append(char(0xF1));
    return f;
}

// A push as the link hands it on: sequence number, command, and the plain
// payload (result byte and body; a result of 0 alone without a payload).
struct Push {
    quint16 seq = 0;
    quint16 cmd = 0;
    int size = 0;
    uint hash = 0;
    bool operator==(const Push& o) const { return seq == o.seq && cmd == o.cmd && size == o.size && hash == o.hash; }
};

Push push(quint16 seq, quint16 cmd, const QByteArray& raw)
{
    return {seq, cmd, raw.size(), qHash(raw)};
}

// What must come out, from the whole stream in one piece. Looking at the
// byte in step (the first one, then the one behind each frame): a frame is
// there when it starts with 0xF0, its version is 0x2xx, its command is above
// 0x0FFF (the link takes no other) and the byte its length points at is
// 0xF1; then the next byte in step is the one behind it, otherwise the next
// byte. The bytes between two frames with a 0xF0 among them are a run of
// junk, worth one log line.
//
// When the stream may go on (`more`), a start byte in step whose header is
// not all in, or whose header holds and whose end lies past the bytes so
// far, is undecided: nothing behind it comes out yet, however good, until
// bytes up to its announced end have come.
struct Expected {
    QList<Push> pushes;
    int junkRuns = 0;
};

Expected reference(const QByteArray& s, bool more = false)
{
    Expected out;
    const int n = s.size();
    const auto u8 = [&s](int i) { return int(quint8(s[i])); };
    bool junkWithStart = false;
    for (int pos = 0; pos < n;) {
        if (more && u8(pos) == 0xF0 && pos + 25 > n)
            break;
        if (u8(pos) == 0xF0 && pos + 25 <= n) {
            const auto le16 = [&u8, pos](int field) { return u8(pos + field) | u8(pos + field + 1) << 8; };
            const int cmd = le16(BasePacket::CommandOffset);
            const int version = le16(BasePacket::VersionOffset);
            const int payload = le16(BasePacket::PayloadLengthOffset);
            const int end = pos + 25 + payload + 1;
            if (more && (version >> 8) == 0x02 && cmd > 0x0FFF && end > n)
                break;
            if ((version >> 8) == 0x02 && cmd > 0x0FFF && end <= n && u8(end - 1) == 0xF1) {
                out.junkRuns += junkWithStart ? 1 : 0;
                junkWithStart = false;
                const quint16 seq = quint16(le16(BasePacket::SeqOffset));
                if (cmd == 0xFFFE)
                    out.pushes << push(seq, quint16(cmd), payload ? s.mid(pos + 25, payload) : QByteArray(1, '\0'));
                pos = end;
                continue;
            }
        }
        junkWithStart = junkWithStart || u8(pos) == 0xF0;
        ++pos;
    }
    return out;
}

struct Seen {
    QList<Push> pushes;
    int lines = 0;
    int mostKept = 0;
};

int* g_lines = nullptr;

Seen throughTheLink(const QByteArray& stream, const QList<int>& reads)
{
    Seen seen;
    g_lines = &seen.lines;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        if (text.startsWith(QLatin1String("L2 ")))
            ++*g_lines;
    });
    auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
    TcpL2Processor l2;
    QObject::connect(&l2, &TcpL2Processor::readyRead, [&seen](InputPacket& p) {
        seen.pushes << push(p.getSeq(), p.getCmd(), QByteArray(p.getRawData(), p.getRawDataSize()));
    });
    int at = 0;
    for (int n : reads) {
        QByteArray piece = stream.mid(at, n);
        l2.on_readyRead(piece);
        seen.mostKept = qMax(seen.mostKept, l2.bufferedBytes());
        at += n;
    }
    if (at < stream.size()) {
        QByteArray rest = stream.mid(at);
        l2.on_readyRead(rest);
    }
    return seen;
}

class Maker
{
public:
    explicit Maker(unsigned seed) : m_rng(seed) {}

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    QByteArray bytes(int n)
    {
        QByteArray b(n, '\0');
        for (char& c : b)
            c = char(pick(0, 255));
        return b;
    }
    // The bytes of a header that holds or fails in one field, announcing
    // a length of its own.
    QByteArray header()
    {
        const quint16 cmds[] = {0xFFFE, 0x1300, 0x1208, 0x00FF, 0x0FFF, 0x1000};
        const quint16 versions[] = {0x200, 0x201, 0x202, 0x100, 0x2F0};
        QByteArray h = frame(quint16(pick(0, 0xFFFF)), cmds[pick(0, 5)], {}, versions[pick(0, 4)]).left(23);
        putLE(h, quint64(pick(0, 3) == 0 ? 0xFFFF : pick(0, 3000)), 2);
        return h;
    }
    QByteArray payload()
    {
        switch (pick(0, 5)) {
        case 0:
            return bytes(pick(0, 3) == 0 ? pick(0, 65000) : pick(0, 600));
        case 1: { // start and end bytes only
            QByteArray b(pick(0, 800), '\0');
            for (char& c : b)
                c = char(pick(0, 1) ? 0xF0 : 0xF1);
            return b;
        }
        case 2: { // runs that look like frames
            QByteArray b;
            while (b.size() < 2000 && pick(0, 5))
                b += header() + bytes(pick(0, 80)) + QByteArray(pick(0, 3), char(0xF1));
            return b;
        }
        case 3: // a whole frame inside
            return bytes(pick(0, 40)) + frame(quint16(pick(0, 0xFFFF)), 0xFFFE, bytes(pick(1, 300))) + bytes(pick(0, 40));
        case 4:
            return QByteArray(1, char(1));
        default:
            return {};
        }
    }
    QByteArray junk()
    {
        switch (pick(0, 6)) {
        case 0:
            return bytes(pick(1, 500));
        case 1:
            return QByteArray(pick(1, 300), char(0xF0));
        case 2: { // starts the link refuses for their command
            QByteArray b;
            for (int i = pick(1, 400); i > 0; --i)
                b += QByteArray::fromHex("F000FFFF000002");
            return b;
        }
        case 3: // a header that may hold, its end somewhere ahead
            return header() + bytes(pick(0, 30));
        case 4: { // a frame cut short
            const QByteArray f = frame(quint16(pick(0, 0xFFFF)), 0xFFFE, bytes(pick(1, 2000)));
            return f.left(pick(1, f.size() - 1));
        }
        case 5: { // a frame with another end byte
            QByteArray f = frame(quint16(pick(0, 0xFFFF)), 0xFFFE, bytes(pick(0, 500)));
            f[f.size() - 1] = char(pick(0, 0xF0));
            return f;
        }
        default:
            return frame(quint16(pick(0, 0xFFFF)), 0x0800, bytes(pick(0, 100)));
        }
    }
    // How a generated stream ends.
    enum Ending {
        Proven,     // noise that proves every start still waiting false, and one last frame
        Cut,        // right after the last item
        BehindStart // a start that holds, announcing an end past the stream, then a good frame
    };
    // Frames and junk in any mix, then the ending.
    QByteArray stream(int items, Ending ending = Proven)
    {
        QByteArray s;
        for (int i = 0; i < items; ++i)
            s += pick(0, 2) ? frame(quint16(pick(0, 0xFFFF)), pick(0, 5) ? 0xFFFE : 0x1300, payload()) : junk();
        const QByteArray last = frame(1, 0xFFFE, "\x01" "last");
        switch (ending) {
        case Proven:
            return s + QByteArray(kMaxFrame, 'z') + last;
        case Cut:
            return s;
        case BehindStart: {
            QByteArray start = frame(quint16(pick(0, 0xFFFF)), 0xFFFE, {}).left(23);
            putLE(start, quint64(pick(last.size() + 1, 0xFFFF)), 2);
            return s + start + last;
        }
        }
        return s;
    }
    // Reads of the sizes `style` gives, until the stream is covered.
    QList<int> reads(int total, int style)
    {
        QList<int> out;
        for (int sum = 0; sum < total;) {
            int n = 65536;
            if (style == 1)
                n = pick(1, 64);
            else if (style == 2)
                n = pick(0, 3) == 0 ? pick(1, 16) : pick(1, 150000);
            out << n;
            sum += n;
        }
        return out;
    }

private:
    std::mt19937 m_rng;
};
} // namespace

class TstTcpLinkFrames : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<InputPacket>("InputPacket&"); }

    // The cases reported, each with the pushes a user must get.
    void keepsTheFramesReported_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QList<int>>("reads");
        QTest::addColumn<QList<quint16>>("want");

        const QByteArray inner = frame(8, 0xFFFE, "\x01" "inner");
        const QByteArray outer = frame(7, 0xFFFE, "\x01" "ab" + inner + "cd");
        const int cut = outer.indexOf(inner) + inner.size();
        QTest::newRow("a frame inside a frame, cut behind the inner one")
            << outer << QList<int>{cut, outer.size() - cut} << QList<quint16>{7};

        std::mt19937 rng(42);
        QByteArray big;
        big.reserve(3000 * (60000 + 26));
        QList<int> halves;
        QList<quint16> all;
        for (int i = 1; i <= 3000; ++i) {
            QByteArray payload(60000, '\0');
            for (char& c : payload)
                c = char(rng() & 0xFF);
            const QByteArray f = frame(quint16(i), 0xFFFE, payload);
            const int at = int(1 + rng() % (f.size() - 1));
            halves << at << f.size() - at;
            big += f;
            all << quint16(i);
        }
        QTest::newRow("3,000 frames of 60,000 random bytes, each in two reads") << big << halves << all;

        // F0 00 FF FF 00 00 02 over and over: command 0x00FF, version 0x200
        // and, at offsets 23 and 24, the length 0xFFFF: 65,561-byte frames.
        const QByteArray good = frame(9, 0xFFFE, "\x01" + QByteArray(29, 'g'));
        const QByteArray start = QByteArray::fromHex("F000FFFF000002");
        QByteArray flood;
        while (flood.size() < (1 << 20))
            flood += start;
        // Cut where one start's announced end is the good frame's end byte.
        while ((flood.size() + good.size() - kMaxFrame) % 7 != 0)
            flood.chop(1);
        const int onEnd = flood.size() + good.size() - kMaxFrame;
        QVERIFY(flood.mid(onEnd, 7) == start && flood.mid(onEnd + 23, 2) == QByteArray(2, char(0xFF)));
        QTest::newRow("1 MB of refused starts, an announced end on the frame's end byte")
            << (flood + good) << Maker(1).reads(flood.size() + good.size(), 0) << QList<quint16>{9};
    }
    // The header as the cloud frame lays it out: start byte, sequence,
    // command, protocol version, two ids, payload length; the scan, the
    // packets and the reference above read it by these names.
    void headerFieldOffsets_data()
    {
        QTest::addColumn<int>("named");
        QTest::addColumn<int>("offset");
        QTest::newRow("sequence") << BasePacket::SeqOffset << 1;
        QTest::newRow("command") << BasePacket::CommandOffset << 3;
        QTest::newRow("version") << BasePacket::VersionOffset << 5;
        QTest::newRow("source id") << BasePacket::SourceIdOffset << 7;
        QTest::newRow("destination id") << BasePacket::DestIdOffset << 15;
        QTest::newRow("payload length") << BasePacket::PayloadLengthOffset << 23;
        QTest::newRow("header") << BasePacket::HeaderSize << 25;
    }
    void headerFieldOffsets()
    {
        QFETCH(int, named);
        QFETCH(int, offset);
        QCOMPARE(named, offset);
    }

    void keepsTheFramesReported()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QList<int>, reads);
        QFETCH(QList<quint16>, want);
        const Seen seen = throughTheLink(stream, reads);
        QList<quint16> got;
        for (const Push& p : seen.pushes)
            got << p.seq;
        QCOMPARE(got, want);
        const Expected expected = reference(stream);
        QVERIFY(seen.pushes == expected.pushes);
        QCOMPARE(seen.lines, expected.junkRuns);
    }

    // Generated streams: frames whose payloads hold start and end bytes,
    // frame-shaped runs and whole frames, junk of every kind between them,
    // cut into reads at random.
    void deliversWhatOneParseFinds_data()
    {
        QTest::addColumn<int>("firstSeed");
        QTest::addColumn<int>("style");
        QTest::newRow("socket-sized reads") << 1 << 0;
        QTest::newRow("small reads") << 1001 << 1;
        QTest::newRow("reads of any size") << 2001 << 2;
    }
    void deliversWhatOneParseFinds()
    {
        QFETCH(int, firstSeed);
        QFETCH(int, style);
        const int streams = 100;
        for (int seed = firstSeed; seed < firstSeed + streams; ++seed) {
            Maker make{unsigned(seed)};
            // A third of the streams stop where more may come: a good frame
            // behind a start that holds waits for that start's end.
            const auto ending = Maker::Ending(seed % 3);
            const QByteArray stream = make.stream(make.pick(1, 60), ending);
            const QList<int> reads = make.reads(stream.size(), style);
            const Seen seen = throughTheLink(stream, reads);
            const Expected expected = reference(stream, ending != Maker::Proven);
            const QByteArray where = "seed " + QByteArray::number(seed);
            QVERIFY2(seen.pushes == expected.pushes,
                     where + ": " + QByteArray::number(seen.pushes.size()) + " pushes, "
                         + QByteArray::number(expected.pushes.size()) + " expected");
            QVERIFY2(seen.lines == expected.junkRuns, where + ": " + QByteArray::number(seen.lines) + " log lines, "
                                                          + QByteArray::number(expected.junkRuns) + " runs of junk");
            QVERIFY2(seen.mostKept < kMaxFrame, where);
        }
    }
};

QTEST_MAIN(TstTcpLinkFrames)
#include "tst_TcpLinkFrames.moc"
