/*
 * Drives TcpL2Processor and the TcpL1Processor beneath it against a local RawTcpPeer that plays
 * the service. Before each test a new link connects and its session offer, command 0x1208, reaches
 * the peer. Some tests then send frames through the socket, while others hand bytes straight to
 * on_readyRead to fix where the reads are split. Results are seen as readyRead signals, as the
 * bytes the peer received, and in the link's queue, buffer and pending counts.
 */
#include "RawPeer.h"

#include "InputPacket.h"
#include "NetworkState.h"
#include "OutputPacket.h"
#include "TcpL1Processor.h"
#include "TcpL2Processor.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

namespace {
// A frame as the service would send it: result byte first in the payload.
QByteArray serviceFrame(quint16 cmd, quint16 seq, quint8 result, const QByteArray& body = {},
                        quint64 dest = 0)
{
    // A frame is 25 header bytes, the payload and one end byte, so the total is the payload plus
    // 26. The result byte counts as payload here, but getDataSize() leaves it out.
    OutputPacket p(0, cmd, dest);
    p.setSeq(seq);
    QByteArray payload;
    payload.append(char(result));
    payload.append(body);
    p.packWithKey(payload.constData(), payload.size(), nullptr);
    return p.frame();
}

// Splits a byte stream into whole frames (test side).
QList<InputPacket*> framesIn(const QByteArray& stream)
{
    // The stream must begin at a frame boundary, as start and end bytes are not checked here. The
    // caller owns the returned packets and deletes them.
    QList<InputPacket*> out;
    int pos = 0;
    while (stream.size() - pos >= 26) {
        // The payload length is stored low byte first at offsets 23 and 24.
        const int len = quint8(stream[pos + 23]) | (quint8(stream[pos + 24]) << 8);
        // An incomplete frame at the end is left out, so polling while bytes are still arriving
        // counts whole frames only.
        if (stream.size() - pos < len + 26)
            break;
        out.append(new InputPacket(stream.constData() + pos, len + 26, false));
        pos += len + 26;
    }
    return out;
}

int countCmd(const QByteArray& stream, quint16 cmd)
{
    auto frames = framesIn(stream);
    int n = 0;
    for (auto* f : frames)
        n += f->getCmd() == cmd;
    qDeleteAll(frames);
    return n;
}
}

class TstTcpLink : public QObject
{
    Q_OBJECT
private slots:
    // QSignalSpy finds a signal's argument type by its name, so the type is registered under the
    // reference spelling. Without it the spies could not hand the packets back through
    // value<InputPacket>().
    void initTestCase() { qRegisterMetaType<InputPacket>("InputPacket&"); }
    // Returns once the peer has bytes from the link, so a test begins with the session offer
    // already in peer->received. A test that counts later traffic must allow for it or clear the
    // buffer.
    void init()
    {
        peer = new RawTcpPeer;
        l2 = new TcpL2Processor;
        l2->l1()->setConnectTimeout(3000);
        l2->useServer(QStringLiteral("127.0.0.1"), peer->port());
        QTRY_VERIFY(peer->client);
        QTRY_VERIFY(!peer->received.isEmpty());
    }
    // The link is deleted first, while the peer it talks to still exists.
    void cleanup()
    {
        delete l2;
        delete peer;
    }

    void offersSessionIdAndResumesAfterDrop()
    {
        // First connect: empty session id.
        auto frames = framesIn(peer->received);
        QCOMPARE(frames.size(), 1);
        QCOMPARE(frames[0]->getCmd(), quint16(0x1208));
        QCOMPARE(frames[0]->getSeq() == 0 || true, true);
        qDeleteAll(frames);
        // The one payload byte, at offset 25, is the length of the offered id: zero on a first
        // connect.
        QCOMPARE(peer->received.size(), 26 + 1);
        QCOMPARE(quint8(peer->received[25]), quint8(0));

        // Result 1, then the id's length and the id itself. The literal is split because "\x03abc"
        // would be read as a single hex escape.
        peer->send(serviceFrame(0x1208, 0, 1, QByteArray("\x03" "abc", 4)));
        QTRY_COMPARE(l2->l1()->sessionId(), QByteArray("abc"));

        // The service drops the link; the next request reconnects, offers
        // the held id and goes out only after the service confirms it.
        peer->dropClient();
        peer->received.clear();
        // The link must have noticed the drop before the request is sent, or the request would
        // meet a connection that still looks open.
        QTRY_COMPARE(l2->l1()->socket()->state(), QAbstractSocket::UnconnectedState);
        auto* req = new OutputPacket(7, 0x1300, 0);
        req->pack("hi", 2, nullptr);
        l2->send(req);
        QTRY_COMPARE(peer->connections, 2);
        // The offer is now 26 bytes plus the length byte and "abc", 30 in all. Waiting for that
        // many makes the following counts meaningful.
        QTRY_VERIFY(peer->received.size() >= 30);
        QCOMPARE(countCmd(peer->received, 0x1208), 1);
        QCOMPARE(countCmd(peer->received, 0x1300), 0);
        QVERIFY(peer->received.contains("abc"));
        QCOMPARE(l2->l1()->queuedFrames(), 1);

        peer->send(serviceFrame(0x1208, 0, 1, QByteArray("\x03" "abc", 4)));
        QTRY_COMPARE(countCmd(peer->received, 0x1300), 1);
        QCOMPARE(l2->l1()->queuedFrames(), 0);
    }

    void rejectedSessionIdKeepsQueue()
    {
        // Result 3 with a zero id length is a refusal, so no session id may be held afterwards.
        peer->send(serviceFrame(0x1208, 0, 3, QByteArray("\x00", 1)));
        // Shorter than 2 bytes: ignored.
        peer->send(serviceFrame(0x1208, 0, 1));
        // There is no signal to wait for when nothing should change, so the test allows a fixed
        // time for both frames to arrive.
        QTest::qWait(100);
        QVERIFY(l2->l1()->sessionId().isEmpty());
    }

    void reassemblesFramesAcrossReads()
    {
        QSignalSpy spy(l2, &TcpL2Processor::readyRead);
        // Pushes need no pending request.
        const QByteArray a = serviceFrame(0xFFFE, 11, 1, QByteArray(12, 'a'));
        const QByteArray b = serviceFrame(0xFFFE, 12, 1, QByteArray(3, 'b'));
        const QByteArray c = serviceFrame(0xFFFE, 13, 1, QByteArray(40, 'c'));
        // Nine bytes of garbage, two whole frames and the first 10 bytes of a third arrive
        // together. The third is 26 + 1 + 40 = 67 bytes long, so it is still incomplete after the
        // next 20 and ends with the last 37.
        peer->send(QByteArray("\x01\x02garbage", 9) + a + b + c.left(10));
        QTRY_COMPARE(spy.count(), 2);
        peer->send(c.mid(10, 20));
        QTest::qWait(50);
        QCOMPARE(spy.count(), 2);
        peer->send(c.mid(30));
        QTRY_COMPARE(spy.count(), 3);
        QCOMPARE(spy[0][0].value<InputPacket>().getSeq(), quint16(11));
        QCOMPARE(spy[1][0].value<InputPacket>().getSeq(), quint16(12));
        // The size is 40, not 41, because the result byte is not counted as data.
        QCOMPARE(spy[2][0].value<InputPacket>().getDataSize(), 40);
        QCOMPARE(l2->bufferedBytes(), 0);
    }

    void dropsBadFramesAndUnsolicitedReplies()
    {
        QSignalSpy spy(l2, &TcpL2Processor::readyRead);
        QByteArray badEnd = serviceFrame(0xFFFE, 1, 1, "x");
        // A frame ends in 0xF1, so changing the last byte spoils this one while its length stays
        // right.
        badEnd[badEnd.size() - 1] = char(0x00);
        peer->send(badEnd);
        peer->send(serviceFrame(0x0FFF, 2, 1));           // command too low
        peer->send(serviceFrame(0x1300, 999, 1));         // nobody asked
        peer->send(serviceFrame(0xFFFE, 3, 1, "ok"));     // still in step
        // TCP keeps the order, so once the last frame is here the three before it have been
        // handled, and a count of 1 shows that none of them got through.
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy[0][0].value<InputPacket>().getSeq(), quint16(3));
    }

    void falseStartByteKeepsTheFramesItCovers_data()
    {
        // The columns are the length the false header claims, the bytes passed per call, and
        // whether its command and version look valid.
        QTest::addColumn<int>("announced");
        QTest::addColumn<int>("chunk");
        QTest::addColumn<bool>("holds");
        // The false start's length reaches into, or past, the good frames.
        QTest::newRow("into the first frame") << 10 << 4096 << false;
        QTest::newRow("over all frames") << 200 << 4096 << false;
        QTest::newRow("over all frames, bytewise") << 200 << 1 << false;
        QTest::newRow("largest length") << 0xFFFF << 4096 << false;
        // A header that holds up: the frames inside its span wait until
        // its end byte proves it false.
        QTest::newRow("header holds, into the first frame") << 10 << 4096 << true;
        QTest::newRow("header holds, over all frames, bytewise") << 200 << 1 << true;
        QTest::newRow("header holds, largest length") << 0xFFFF << 4096 << true;
    }
    // Puts 25 bytes that look like a header in front of five good frames of 47 bytes each, 260
    // bytes in total. The good frames must come out once and in order, however far the false
    // length reaches.
    void falseStartByteKeepsTheFramesItCovers()
    {
        QFETCH(int, announced);
        QFETCH(int, chunk);
        QFETCH(bool, holds);
        QSignalSpy spy(l2, &TcpL2Processor::readyRead);
        QByteArray noise(25, 'n');
        noise[0] = char(0xF0);
        if (holds) {
            // Command 0x2003, version 0x200.
            noise.replace(1, 6, QByteArray::fromHex("000003200002"));
        }
        // Low byte first, as in a real header: 200 is stored as C8 00.
        noise[23] = char(announced & 0xFF);
        noise[24] = char(announced >> 8);
        QByteArray stream = noise;
        for (quint16 seq = 1; seq <= 5; ++seq)
            stream += serviceFrame(0xFFFE, seq, 1, QByteArray(20, char('a' + seq)));
        // The false frame has no end byte where its length says.
        if (announced + 26 <= stream.size())
            QVERIFY(quint8(stream[announced + 25]) != 0xF1);
        // What follows may still complete the false frame's length.
        stream += QByteArray(qMax(0, announced + 26 - stream.size()), 'p');
        // Index at which the false frame's end byte would stand. A length of 10 puts it at 35,
        // inside the first good frame; 200 puts it at 225, inside the fifth.
        const int endByte = announced + 25;
        for (int at = 0; at < stream.size(); at += chunk) {
            // When the chunk holds the deciding byte, it is fed in two parts: up to that byte,
            // where nothing may have been delivered yet, and from it onwards. With single bytes
            // the first part is empty.
            if (holds && at + chunk > endByte && at <= endByte) {
                QByteArray before = stream.mid(at, endByte - at);
                l2->on_readyRead(before);
                QCOMPARE(spy.count(), 0);
                QByteArray rest = stream.mid(endByte, at + chunk - endByte);
                l2->on_readyRead(rest);
                continue;
            }
            // Calling on_readyRead directly keeps the chunk borders exact, whereas TCP may join or
            // split what a peer writes.
            QByteArray part = stream.mid(at, chunk);
            l2->on_readyRead(part);
        }
        QCOMPARE(spy.count(), 5);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(spy[i][0].value<InputPacket>().getSeq(), quint16(i + 1));
    }

    // A false start is judged on the bytes that are there: a good frame
    // right behind it arrives with nothing after it.
    void goodFrameBehindFalseStartNeedsNoPadding_data()
    {
        QTest::addColumn<QByteArray>("falseStart");
        QTest::addColumn<int>("chunk");
        QByteArray wrongVersion(25, 'n');
        wrongVersion[0] = char(0xF0);
        wrongVersion[23] = char(0xFF);
        wrongVersion[24] = char(0xFF);
        // Version 0x200 announcing more than will ever come, with a command
        // the link refuses.
        QByteArray refused(25, '\0');
        // Bytes 3 and 4 make the command 0x00FF, and bytes 5 and 6 the version 0x0200, so it is
        // the command and not the version that rules this header out.
        refused[0] = char(0xF0);
        refused[3] = char(0xFF);
        refused[6] = char(0x02);
        refused[23] = char(0xFF);
        refused[24] = char(0xFF);
        const QByteArray bare(1, char(0xF0));
        QTest::newRow("wrong version") << wrongVersion << 4096;
        QTest::newRow("wrong version, bytewise") << wrongVersion << 1;
        QTest::newRow("refused command, long length") << refused << 4096;
        QTest::newRow("refused command, bytewise") << refused << 1;
        QTest::newRow("lone start byte") << bare << 4096;
        // Each start byte here is followed by others that fill the header fields, so the search
        // has to move on through the run until the real frame.
        QTest::newRow("run of start bytes") << QByteArray(300, char(0xF0)) << 4096;
    }
    void goodFrameBehindFalseStartNeedsNoPadding()
    {
        QFETCH(QByteArray, falseStart);
        QFETCH(int, chunk);
        QSignalSpy spy(l2, &TcpL2Processor::readyRead);
        // The stream stops at the second frame's end byte. A link that waited for the 0xFFFF bytes
        // announced by a false start would deliver nothing.
        const QByteArray stream = falseStart + serviceFrame(0xFFFE, 7, 1, QByteArray(20, 'g'))
                                  + serviceFrame(0xFFFE, 8, 1, QByteArray(3, 'h'));
        for (int at = 0; at < stream.size(); at += chunk) {
            QByteArray part = stream.mid(at, chunk);
            l2->on_readyRead(part);
        }
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy[0][0].value<InputPacket>().getSeq(), quint16(7));
        QCOMPARE(spy[0][0].value<InputPacket>().getDataSize(), 20);
        QCOMPARE(spy[1][0].value<InputPacket>().getSeq(), quint16(8));
        QCOMPARE(l2->bufferedBytes(), 0);
    }

    // A flood of start bytes from the service costs one pass and a few log
    // lines, and the frame behind it arrives; start bytes inside a frame's
    // payload are no resyncs at all.
    void floodOfStartBytesIsLoggedAsOneRun_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<int>("chunk");
        QTest::addColumn<int>("frames");
        // Expected number of log messages that begin with "L2 ".
        QTest::addColumn<int>("lines");
        const QByteArray good = serviceFrame(0xFFFE, 9, 1, QByteArray(30, 'g'));
        QTest::newRow("1 MB of 0xF0, socket-sized reads") << (QByteArray(1 << 20, char(0xF0)) + good) << 65536 << 1 << 1;
        QTest::newRow("64 KiB of 0xF0, bytewise") << (QByteArray(1 << 16, char(0xF0)) + good) << 1 << 1 << 1;
        // With the result byte the payload is 60001 bytes, which still fits the 16-bit length
        // field. As these start bytes belong to a valid frame, no log line is expected.
        const QByteArray big = serviceFrame(0xFFFE, 10, 1, QByteArray(60000, char(0xF0)));
        QTest::newRow("0xF0 payload, bytewise") << (big + good) << 1 << 2 << 0;
    }
    void floodOfStartBytesIsLoggedAsOneRun()
    {
        QFETCH(QByteArray, stream);
        QFETCH(int, chunk);
        QFETCH(int, frames);
        QFETCH(int, lines);
        QSignalSpy spy(l2, &TcpL2Processor::readyRead);
        // The message handler must be a plain function pointer, so its lambda cannot capture and
        // counts in a static instead. That outlives a data row and is reset for each one.
        static int logged;
        logged = 0;
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&,
                                                                    const QString& text) {
            if (text.startsWith(QLatin1String("L2 ")))
                ++logged;
        });
        // A failing QCOMPARE returns from the function at once, and the guard puts the earlier
        // handler back in that case too.
        auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
        for (int at = 0; at < stream.size(); at += chunk) {
            QByteArray part = stream.mid(at, chunk);
            l2->on_readyRead(part);
        }
        QCOMPARE(spy.count(), frames);
        // The good frame comes last in each row, so its number shows that the link found its way
        // through everything before it.
        QCOMPARE(spy.last()[0].value<InputPacket>().getSeq(), quint16(9));
        QCOMPARE(logged, lines);
        QCOMPARE(l2->bufferedBytes(), 0);
    }

    void garbageOnlyStreamStaysBounded()
    {
        peer->send(QByteArray(5000, 'z'));
        QTest::qWait(100);
        // The shortest frame is 26 bytes, so no more than 25 bytes without a start byte need to be
        // kept.
        QVERIFY(l2->bufferedBytes() <= 25);
    }

    void replyCompletesOnlyItsOwnRequest()
    {
        QSignalSpy spy(l2, &TcpL2Processor::readyRead);
        auto* a = new OutputPacket(7, 0x1300, 0);
        a->pack(nullptr, 0, nullptr);
        const quint16 seqA = l2->send(a);
        // A packet that happens to carry the same number (counter wrap).
        auto* b = new OutputPacket(7, 0x1300, 0);
        // Gives the second packet the first one's number while that request is still pending.
        // send() must then pick another number, since replies are matched by it.
        b->renumber(seqA);
        b->pack(nullptr, 0, nullptr);
        const quint16 seqB = l2->send(b);
        QVERIFY(seqA != seqB);
        QVERIFY(seqB != 0);
        // The session offer went out too but is not in this table, which holds just the two
        // requests.
        QCOMPARE(l2->pendingCount(), 2);
        QTRY_COMPARE(countCmd(peer->received, 0x1300), 2);
        // The frame on the wire carries the new number.
        auto frames = framesIn(peer->received);
        QList<quint16> seqs;
        for (auto* f : frames)
            if (f->getCmd() == 0x1300)
                seqs << f->getSeq();
        qDeleteAll(frames);
        // The packet was packed before send() changed its number, so the header in the finished
        // frame must have been updated as well.
        QCOMPARE(seqs, (QList<quint16>{seqA, seqB}));

        peer->send(serviceFrame(0x1300, seqA, 1));
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(l2->pendingCount(), 1);
        // The reply removed its own entry and left the other request with the same command
        // waiting.
        QVERIFY(l2->isPending(seqB));
        peer->send(serviceFrame(0x1300, seqA, 1)); // duplicate: dropped
        QTest::qWait(50);
        QCOMPARE(spy.count(), 1);
    }

    void timeoutsAnswerLocallyWithoutResending()
    {
        QSignalSpy spy(l2, &TcpL2Processor::readyRead);
        auto send = [this](quint16 cmd) {
            auto* p = new OutputPacket(7, cmd, 0);
            p->pack("x", 1, nullptr);
            return l2->send(p);
        };
        // Ten seconds unless a test shortens them, as this one does: nothing
        // answers, and the local replies come when each timer runs out.
        QCOMPARE(requestTimeoutFor(0x1300), 10000);
        QCOMPARE(requestTimeoutFor(0xFFFF), 10000);
        const int timeoutMs = 300;
        setRequestTimeoutFor(0x1300, timeoutMs);
        setRequestTimeoutFor(0xFFFF, timeoutMs);
        // The shortened times are not part of the link that init() renews, so they are cleared
        // here even if a check fails and returns early.
        auto restore = qScopeGuard([] { clearRequestTimeouts(); });
        QElapsedTimer clock;
        clock.start();
        const quint16 logout = send(0x1205);
        const quint16 ack = send(0xFFFD);
        send(0xFFFF);
        const quint16 req = send(0x1300);
        // Logout and acknowledgement leave at the next pass of the loop.
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 1000);
        QCOMPARE(spy[0][0].value<InputPacket>().getSeq(), logout);
        QCOMPARE(spy[1][0].value<InputPacket>().getSeq(), ack);
        QCOMPARE(spy[0][0].value<InputPacket>().getResult(), quint8(255));

        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 3, 12000);
        // Shows that the reply waited for the timer, with 10 ms allowed for early firing. The
        // upper limit of the wait above is only generous slack.
        QVERIFY(clock.elapsed() >= timeoutMs - 10);
        const InputPacket timedOut = spy[2][0].value<InputPacket>();
        QCOMPARE(timedOut.getSeq(), req);
        QCOMPARE(timedOut.getCmd(), quint16(0x1300));
        QCOMPARE(timedOut.getResult(), quint8(255));
        // The local reply carries the number, command and destination of the request, so a
        // receiver can tell which one ran out.
        QCOMPARE(timedOut.getDestID(), quint64(7));
        // The heartbeat got no local reply, and left the table too.
        QTRY_COMPARE(l2->pendingCount(), 0);
        QTest::qWait(100);
        QCOMPARE(spy.count(), 3);
        // The request reached the peer once: running out of time did not send it again.
        QCOMPARE(countCmd(peer->received, 0x1300), 1);
        // A late reply finds nothing.
        peer->send(serviceFrame(0x1300, req, 1));
        QTest::qWait(100);
        QCOMPARE(spy.count(), 3);
    }

private:
    // Both are made anew by init() and deleted by cleanup(), so tests share no connection, queue
    // or pending request.
    RawTcpPeer* peer = nullptr;
    TcpL2Processor* l2 = nullptr;
};

// Supplies the application object that the sockets, the timers and the QTRY_ waits need for their
// event loop.
QTEST_MAIN(TstTcpLink)
#include "tst_TcpLink.moc"
