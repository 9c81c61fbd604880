// The response reader of the scene downloads, over the framings of HTTP/1.1
// (RFC 9112): what it hands on as the body and whether the message was
// whole, for messages written out here by hand and for generated ones cut
// at random places.
#include "HttpResponseReader.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// What one run of the reader came to. The body keeps bytes that were handed on before a refusal,
// so a row that ends in failure can still compare the part that was delivered.
struct Outcome {
    bool whole = false;
    QByteArray body;
    int status = 0;
};

// Feeds the pieces in turn, then the peer's close when asked.
Outcome readPieces(const QList<QByteArray>& pieces, bool close)
{
    // A new reader for each call, so nothing carries over from one message to the next.
    HttpResponseReader reader;
    Outcome out;
    bool ok = true;
    for (const QByteArray& piece : pieces) {
        // Both callbacks answer true whatever they get, so a false from feed is the reader's own
        // verdict on the bytes and not the receiving side giving up.
        ok = reader.feed(
            piece.constData(), piece.size(), [] { return true; },
            [&out](const char* data, qint64 size) {
                out.body.append(data, int(size));
                return true;
            });
        if (!ok)
            break;
    }
    // The close is reported only to a reader that accepted every piece; after a refusal the
    // verdict already stands.
    if (ok && close)
        ok = reader.closed();
    // No error so far is not enough. With "no close yet" each feed succeeds and "hello" is
    // delivered, but the message has not ended, so only isComplete() makes the result false.
    out.whole = ok && reader.isComplete();
    out.status = reader.status();
    return out;
}

// Cuts bytes at random places into one to twenty pieces.
QList<QByteArray> cut(const QByteArray& bytes, QRandomGenerator& random)
{
    // bounded(20) gives 0 to 19 cuts. Each lies from 1 to size - 1, so the first and last pieces
    // are never empty when there is a cut. The same place can be drawn twice: cuts 3, 3, 7 in ten
    // bytes give pieces of 3, 0, 4 and 3 bytes, so empty feeds are tried as well.
    QList<int> at;
    const int cuts = random.bounded(20);
    for (int i = 0; i < cuts && bytes.size() > 1; ++i)
        at << 1 + random.bounded(bytes.size() - 1);
    // The slicing below goes from left to right and needs a - from to be zero or more.
    std::sort(at.begin(), at.end());
    QList<QByteArray> pieces;
    int from = 0;
    for (int a : at) {
        pieces << bytes.mid(from, a - from);
        from = a;
    }
    pieces << bytes.mid(from);
    return pieces;
}

// The same seed gives the same bytes in each run, so a failing case can be repeated from its
// number. Any byte value can occur, CR and LF included, so a body may hold bytes that look like
// framing.
QByteArray patternBody(int size, quint32 seed)
{
    QByteArray out(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (int i = 0; i < size; ++i)
        out[i] = char(random.bounded(256));
    return out;
}

} // namespace

class TestHttpResponseReader : public QObject
{
    Q_OBJECT

private slots:
    void messages_data()
    {
        // "close" says whether the peer closes after the bytes, "whole" is the verdict due, and
        // "body" is what must have been handed on by then, also in rows that fail.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("close");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QByteArray>("body");

        // Only the status line: a row adds its own fields and the empty line that ends the head.
        const QByteArray ok = "HTTP/1.1 200 OK\r\n";
        // A length
        QTest::newRow("length") << ok + "Content-Length: 5\r\n\r\nhello" << true << true << QByteArray("hello");
        // The fifth byte ends the message by itself; no close is needed.
        QTest::newRow("length, the connection kept") << ok + "Content-Length: 5\r\n\r\nhello" << false << true
                                                     << QByteArray("hello");
        QTest::newRow("length 0") << ok + "Content-Length: 0\r\n\r\n" << true << true << QByteArray();
        // The five announced bytes are delivered before the sixth spoils the message, hence a body
        // beside a false verdict.
        QTest::newRow("more bytes than the length") << ok + "Content-Length: 5\r\n\r\nhello!" << true << false
                                                    << QByteArray("hello");
        QTest::newRow("fewer bytes than the length, then the close")
            << ok + "Content-Length: 9\r\n\r\nhello" << true << false << QByteArray("hello");
        QTest::newRow("the same length twice") << ok + "Content-Length: 5\r\nContent-Length: 5\r\n\r\nhello" << true
                                               << true << QByteArray("hello");
        QTest::newRow("a list of the same length") << ok + "Content-Length: 5, 5\r\n\r\nhello" << true << true
                                                   << QByteArray("hello");
        // Unlike the repeated equal lengths above, these contradict each other, so the head is
        // refused and no body byte goes out.
        QTest::newRow("two lengths") << ok + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nhello!" << true << false
                                     << QByteArray();
        QTest::newRow("a signed length") << ok + "Content-Length: +5\r\n\r\nhello" << true << false << QByteArray();
        QTest::newRow("a negative length") << ok + "Content-Length: -1\r\n\r\n" << true << false << QByteArray();
        // This 19-digit number would still fit a signed 64-bit integer; the row pins a limit on
        // the digits, not an overflow.
        QTest::newRow("a length past 18 digits") << ok + "Content-Length: 1234567890123456789\r\n\r\n" << true << false
                                                 << QByteArray();
        // Chunks
        QTest::newRow("chunks") << ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n"
                                << true << true << QByteArray("hello world");
        // Sizes are hexadecimal: A announces the ten bytes that follow. Neither the extension
        // after the semicolon nor the Expires trailer may turn up in the body.
        QTest::newRow("chunk sizes in capitals, extensions, trailer fields")
            << ok + "Transfer-Encoding: Chunked\r\n\r\nA;name=value\r\n0123456789\r\n0\r\nExpires: never\r\n\r\n"
            << true << true << QByteArray("0123456789");
        QTest::newRow("chunks and a length: the chunks count")
            << ok + "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n" << true << true
            << QByteArray("hello");
        QTest::newRow("bytes after the last chunk")
            << ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\nX" << true << false << QByteArray("hello");
        QTest::newRow("closed before the last chunk") << ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n" << true
                                                      << false << QByteArray("hello");
        // After "hel" the reader needs the line end that closes a chunk and finds "lo", so it
        // stops with three bytes delivered.
        QTest::newRow("a chunk longer than its size") << ok + "Transfer-Encoding: chunked\r\n\r\n3\r\nhello\r\n0\r\n\r\n"
                                                      << true << false << QByteArray("hel");
        QTest::newRow("no size") << ok + "Transfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n" << true << false
                                 << QByteArray();
        // Sixteen hex digits, 2 to the power of 60: again within 64 bits, and refused for the
        // number of digits.
        QTest::newRow("a size past 15 digits")
            << ok + "Transfer-Encoding: chunked\r\n\r\n1000000000000000\r\n" << true << false << QByteArray();
        QTest::newRow("another transfer coding") << ok + "Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n" << true
                                                 << false << QByteArray();
        QTest::newRow("chunks in HTTP/1.0")
            << QByteArray("HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n") << true << false
            << QByteArray();
        // The close
        QTest::newRow("the close ends the body") << ok + "\r\nhello" << true << true << QByteArray("hello");
        // The same bytes as the row before. Without a length or chunks only the close can end the
        // body, so the verdict turns on it alone.
        QTest::newRow("no close yet") << ok + "\r\nhello" << false << false << QByteArray("hello");
        QTest::newRow("HTTP/1.0, no reason phrase") << QByteArray("HTTP/1.0 200\r\n\r\nhi") << true << true
                                                    << QByteArray("hi");
        // Heads
        QTest::newRow("bare line feeds") << QByteArray("HTTP/1.1 200 OK\nContent-Length: 2\n\nhi") << true << true
                                         << QByteArray("hi");
        // The head with status 100 is passed over and reading starts again at the next status
        // line; the body belongs to the second answer.
        QTest::newRow("an interim answer first")
            << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi") << true << true
            << QByteArray("hi");
        // A 204 has no body whatever its fields say, so the message is whole with none of the five
        // announced bytes.
        QTest::newRow("no content") << QByteArray("HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\n") << true
                                    << true << QByteArray();
        // Status 101 is not passed over like the 100 above: no HTTP answer follows it.
        QTest::newRow("a protocol switch") << QByteArray("HTTP/1.1 101 Switching Protocols\r\n\r\n") << true << false
                                           << QByteArray();
        QTest::newRow("a folded field") << ok + "Content-Length: 2\r\n x\r\n\r\nhi" << true << false << QByteArray();
        QTest::newRow("a space before the colon") << ok + "Content-Length : 2\r\n\r\nhi" << true << false
                                                  << QByteArray();
        QTest::newRow("HTTP/2") << QByteArray("HTTP/2.0 200 OK\r\n\r\nhi") << true << false << QByteArray();
        QTest::newRow("no status line") << QByteArray("hello\r\n\r\n") << true << false << QByteArray();
        QTest::newRow("closed in the head") << QByteArray("HTTP/1.1 200 OK\r\nContent-Le") << true << false
                                            << QByteArray();
        // The head is well formed and ends properly, so its size is the only ground for refusal:
        // 70000 bytes against 65536.
        QTest::newRow("a head past 64 KiB") << ok + "X-Big: " + QByteArray(70000, 'x') + "\r\n\r\n" << true << false
                                            << QByteArray();
    }

    // Whole, and cut anywhere: the same body and the same answer.
    void messages()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, close);
        QFETCH(bool, whole);
        QFETCH(QByteArray, body);
        const Outcome one = readPieces({bytes}, close);
        QCOMPARE(one.whole, whole);
        QCOMPARE(one.body, body);
        // One byte per feed splits each CR from its LF and cuts through field names and chunk
        // sizes, so the reader has to keep its place between calls at every position.
        QList<QByteArray> bytewise;
        for (const char c : bytes)
            bytewise << QByteArray(1, c);
        const Outcome each = readPieces(bytewise, close);
        QCOMPARE(each.whole, whole);
        QCOMPARE(each.body, body);
    }

    // Generated responses of every framing, whole or spoiled, cut at random
    // places: the reader's answer is the model's, the one a reader of the
    // whole message at once would give.
    void generatedResponses()
    {
        // A fixed seed: the case number in a failure message leads to the same message in the next
        // run.
        QRandomGenerator random(20261217);
        int wholeCount = 0;
        const int cases = 3000;
        for (int c = 0; c < cases; ++c) {
            const QByteArray body = patternBody(random.bounded(4) == 0 ? 0 : random.bounded(5000), quint32(c));
            const int framing = random.bounded(3); // length, chunks, close
            const int spoil = random.bounded(4);   // none, cut short, bytes after the end, a lying length
            QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
            qint64 announced = body.size();
            QByteArray wire;
            if (framing == 0) {
                // The lie is 1 to 100 bytes either way, and qMin keeps the length from going below
                // zero. For an empty body the downward lie is 0, so that case stays whole; the
                // model allows for it by comparing sizes instead of looking at spoil.
                if (spoil == 3)
                    announced += random.bounded(2) ? 1 + random.bounded(100) : -qMin(body.size(), 1 + random.bounded(100));
                head += "Content-Length: " + QByteArray::number(announced) + "\r\n";
                wire = body;
            } else if (framing == 1) {
                head += "Transfer-Encoding: chunked\r\n";
                // Chunks of 1 to 700 bytes; a body of 1000 might go as 2bc (700) and 12c (300). An
                // empty body skips the loop and sends the last chunk alone.
                for (int at = 0; at < body.size();) {
                    const int n = qMin(body.size() - at, 1 + random.bounded(700));
                    wire += QByteArray::number(n, 16) + (random.bounded(3) == 0 ? ";ext=1" : "") + "\r\n"
                        + body.mid(at, n) + "\r\n";
                    at += n;
                }
                wire += "0\r\n\r\n";
            } else {
                wire = body;
            }
            // left() keeps 0 to size - 1 bytes, so a cut loses at least one. Only the part after
            // the head is cut. An empty wire cannot be shortened and goes out as it is.
            const QByteArray sent = spoil == 1 && !wire.isEmpty() ? wire.left(random.bounded(wire.size()))
                : spoil == 2                                      ? wire + "junk"
                                                                  : wire;
            // The model: a length is whole when exactly that many bytes
            // came, chunks when they came as made, a body without either
            // always (its close is its end).
            const bool whole = framing == 0 ? sent.size() == announced : framing == 1 ? sent == wire : true;
            // Chunks are compared with the body without its framing. For a body ended by the
            // close, what was sent is the body, a shortened end or the added "junk" included.
            const QByteArray delivered = framing == 1 ? body : sent;
            const QByteArray bytes = head + "\r\n" + sent;
            const Outcome got = readPieces(cut(bytes, random), true);
            QVERIFY2(got.whole == whole, qPrintable(QStringLiteral("case %1: framing %2, spoil %3").arg(c).arg(framing).arg(spoil)));
            if (whole) {
                QCOMPARE(got.body, delivered);
                ++wholeCount;
            }
        }
        // Between 750 and 2250 of the 3000 cases must be whole, both ends excluded, so that a
        // generator leaning to one side cannot let the test pass with hardly any good or bad
        // messages.
        QVERIFY2(wholeCount > cases / 4 && wholeCount < cases * 3 / 4, qPrintable(QString::number(wholeCount)));
    }
};

QTEST_GUILESS_MAIN(TestHttpResponseReader)
#include "tst_HttpResponseReader.moc"
