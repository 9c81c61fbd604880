// The scene download queue against servers that behave well and badly:
// a peer on loopback answers with bytes written out by the test (drips,
// lengths that lie either way, early closes, chunks, packed bodies, bytes
// past the end), and a model of a few lines says what must be kept.
#include "DownloadManager.h"
#include "TestSeed.h"
#include "GeneratedBodyServer.h"
#include "KillAtCall.h"
#include "StallWatch.h"
#include "NeededTool.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QScopeGuard>
#include <QtTest>

namespace {

QByteArray pattern(int size)
{
    GeneratedBodyServer::Body body;
    body.size = size;
    body.content = GeneratedBodyServer::Content::Pattern;
    return GeneratedBodyServer::expected(body);
}

// A "deflate" body: the zlib stream qCompress makes, without its length.
QByteArray deflated(const QByteArray& bytes)
{
    return qCompress(bytes).mid(4);
}

const char kFileError[] = "Download file runtime.db error.";
const char kNetworkError[] = "Download file error. Network error.";
const char kTimeout[] = "Download file error. Network timeout.";

// One server behaviour, and what the model says must come of it.
struct Behaviour {
    enum Framing { Length, Chunked, Close };
    enum Spoil { None, CutShort, BytesAfter, LengthLies };
    int status = 200;
    Framing framing = Length;
    Spoil spoil = None;
    bool packed = false;
    bool drip = false;
    QByteArray content;

    QVector<GeneratedBodyServer::Piece> script;
    // The model's answer: the error text (empty: the file arrived) and the
    // bytes kept (none when the file is empty or failed).
    QString error;
    QByteArray kept;
    QString describe;
};

// Writes the server's bytes for a behaviour and works out, apart from the
// queue, what must come of it.
Behaviour make(Behaviour b, QRandomGenerator& random)
{
    const QByteArray body = b.packed ? deflated(b.content) : b.content;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(b.status) + (b.status == 200 ? " OK" : " Failed")
        + "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n";
    if (b.packed)
        head += "Content-Encoding: deflate\r\n";
    qint64 announced = body.size();
    QByteArray wire;
    if (b.framing == Behaviour::Length) {
        if (b.spoil == Behaviour::LengthLies)
            announced += random.bounded(2) ? 1 + random.bounded(500) : -qMin(body.size(), 1 + random.bounded(500));
        head += "Content-Length: " + QByteArray::number(announced) + "\r\n";
        wire = body;
    } else if (b.framing == Behaviour::Chunked) {
        head += "Transfer-Encoding: chunked\r\n";
        for (int at = 0; at < body.size();) {
            const int n = qMin(body.size() - at, 1 + random.bounded(40000));
            wire += QByteArray::number(n, 16) + "\r\n" + body.mid(at, n) + "\r\n";
            at += n;
        }
        wire += "0\r\n\r\n";
    } else {
        wire = body;
    }
    const QByteArray sent = b.spoil == Behaviour::CutShort && !wire.isEmpty() ? wire.left(random.bounded(wire.size()))
        : b.spoil == Behaviour::BytesAfter                                    ? wire + "junk"
                                                                              : wire;
    const QByteArray all = head + "\r\n" + sent;
    if (b.drip) {
        b.script.append({all.left(head.size() + 2), 0});
        for (int i = head.size() + 2; i < all.size(); ++i)
            b.script.append({all.mid(i, 1), 50});
    } else {
        // In a few pieces, with short pauses between some.
        const int pieces = 1 + random.bounded(6);
        int from = 0;
        for (int p = 1; p <= pieces; ++p) {
            const int to = p == pieces ? all.size() : from + random.bounded(all.size() - from + 1);
            b.script.append({all.mid(from, to - from), random.bounded(3) == 0 ? random.bounded(20) : 0});
            from = to;
        }
    }

    // The model. Error pages and drips keep nothing; a length must match
    // the bytes before the close (more is a false file, fewer a cut
    // connection), chunks must come as made (a cut is the connection's
    // fault, bytes past the last chunk the file's), and without either the
    // close ends the body. A packed body must unpack to its own end; what
    // follows that end is not the file.
    QString error;
    QByteArray arrived;
    if (b.drip) {
        error = kTimeout;
    } else if (b.status < 200 || b.status > 299) {
        error = kNetworkError;
    } else if (b.framing == Behaviour::Length) {
        error = sent.size() > announced ? kFileError : sent.size() < announced ? kNetworkError : QString();
        arrived = sent;
    } else if (b.framing == Behaviour::Chunked) {
        error = b.spoil == Behaviour::CutShort && sent != wire ? kNetworkError
            : b.spoil == Behaviour::BytesAfter                 ? kFileError
                                                               : QString();
        arrived = body;
    } else {
        arrived = sent;
    }
    QByteArray file = arrived;
    if (error.isEmpty() && b.packed) {
        // A complete zlib stream is the body's unpacked bytes, whatever
        // comes after it; a cut one is no file.
        const bool complete = arrived.startsWith(body);
        file = complete ? b.content : QByteArray();
        if (!complete)
            error = kFileError;
    }
    b.error = error;
    b.kept = error.isEmpty() ? file : QByteArray();
    static const char* const framings[] = {"length", "chunks", "close"};
    static const char* const spoils[] = {"whole", "cut short", "bytes after", "length lies"};
    b.describe = QStringLiteral("%1 %2, %3%4%5, %6 bytes")
                     .arg(b.status)
                     .arg(QLatin1String(framings[b.framing]), QLatin1String(spoils[b.spoil]),
                          b.packed ? QStringLiteral(", packed") : QString(), b.drip ? QStringLiteral(", dripping") : QString())
                     .arg(b.content.size());
    return b;
}

// A TLS server in the test's own event loop: answers each request with
// the response given, then closes.
class TlsPeer : public QTcpServer
{
public:
    QSslCertificate certificate;
    QSslKey key;
    QByteArray response;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        socket->setLocalCertificate(certificate);
        socket->setPrivateKey(key);
        connect(socket, &QSslSocket::readyRead, socket, [this, socket] {
            m_request += socket->readAll();
            if (m_request.contains("\r\n\r\n")) {
                socket->write(response);
                socket->disconnectFromHost();
            }
        });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        socket->startServerEncryption();
    }

private:
    QByteArray m_request;
};

} // namespace

// One download on a disk whose syncs are slow, under the window's watch:
// the longest time the loop did not turn, and what was kept.
int downloadOnSlowDisk(const QString& dir, const QString& url)
{
    StallWatch watch(250);
    DownloadManager down;
    down.setSaveDir(dir + QLatin1Char('/'));
    QSignalSpy done(&down, &DownloadManager::finished);
    bool keptAtEnd = false;
    QObject::connect(&down, &DownloadManager::finished, [&] {
        keptAtEnd = QFile::exists(dir + QStringLiteral("/runtime.db"));
    });
    QTimer::singleShot(0, &down, [&] { down.append({url}); });
    QElapsedTimer waited;
    waited.start();
    while ((done.count() == 0 || !down.isIdle()) && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // A gap is seen at the beat that ends it.
    const quint64 beats = watch.beatCount();
    while (watch.beatCount() < beats + 3 && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    printf("gap %lld\nsucceeded %d\nkept at end %d\n", watch.longestGapMs(), int(down.allSucceeded()),
           int(keptAtEnd));
    return done.count() > 0 ? 0 : 3;
}

class TestDownloadManager : public QObject
{
    Q_OBJECT

    GeneratedBodyServer m_peer;

    // Runs one download of runtime.db into a fresh folder; what is in the
    // folder afterwards.
    void download(const Behaviour& b, int timeoutMs, QString* error, bool* succeeded, QStringList* files,
                  QByteArray* kept)
    {
        m_peer.setScript(b.script);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        DownloadManager down;
        down.setTimeout(timeoutMs);
        down.setSaveDir(dir.path() + QLatin1Char('/'));
        QSignalSpy done(&down, &DownloadManager::finished);
        down.append({m_peer.url(QStringLiteral("scenes/7/runtime.db?token=a%3Db=runtime.db"))});
        // A drip ends within the no-progress time and its few bytes at the
        // floor rate, or never.
        QTRY_VERIFY2_WITH_TIMEOUT(done.count() > 0 && down.isIdle(), qPrintable(b.describe + QStringLiteral(": no end")),
                                  60000);
        *error = down.errorText;
        *succeeded = down.allSucceeded();
        *files = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QFile f(dir.filePath(QStringLiteral("runtime.db")));
        *kept = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void check(const Behaviour& b, int timeoutMs)
    {
        QString error;
        bool succeeded = false;
        QStringList files;
        QByteArray kept;
        download(b, timeoutMs, &error, &succeeded, &files, &kept);
        if (QTest::currentTestFailed())
            return;
        const QByteArray what = b.describe.toUtf8();
        QVERIFY2(error == b.error, what + ": " + error.toUtf8());
        QVERIFY2(succeeded == b.error.isEmpty(), what);
        // Nothing else is left in the folder, not even a temporary file.
        const QStringList expected = b.kept.isEmpty() ? QStringList() : QStringList{QStringLiteral("runtime.db")};
        QVERIFY2(files == expected, what + ": " + files.join(QLatin1Char(' ')).toUtf8());
        QVERIFY2(kept == b.kept, what);
    }

private slots:
    void initTestCase() { QVERIFY(m_peer.start()); }

    // A disk that takes seconds to sync holds no turn of the window's loop:
    // the file's last sync runs beside it, and the list still ends only
    // once the file is in place.
    void slowDiskHoldsNoTurnOfTheLoop()
    {
        const int syncMs = 3000;
        QRandomGenerator random(testSeed());
        Behaviour b;
        b.content = pattern(200000);
        const Behaviour made = make(b, random);
        QVERIFY(made.error.isEmpty());
        m_peer.setScript(made.script);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QProcess child;
        child.setProcessEnvironment(KillAtCall::slowSyncs(QProcessEnvironment::systemEnvironment(), dir.path(), syncMs));
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--download-on-slow-disk"), dir.path(),
                     m_peer.url(QStringLiteral("scenes/7/runtime.db?token=a%3Db=runtime.db"))});
        // The peer is served from this loop meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(child.state() == QProcess::NotRunning, 90000);
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        const QByteArray out = child.readAllStandardOutput();
        QVERIFY2(out.contains("succeeded 1\n") && out.contains("kept at end 1\n"), out.constData());
        QFile kept(dir.filePath(QStringLiteral("runtime.db")));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QVERIFY(kept.readAll() == made.kept);
        const qint64 gap = out.mid(out.indexOf("gap ") + 4).split('\n').value(0).toLongLong();
        // Waiting for the sync on the loop's thread leaves a gap of the
        // whole sync; anything under half of it is the machine's load.
        QVERIFY2(gap < syncMs / 2, out.constData());
    }

    // The request is an HTTP/1.1 GET of the entry's path and query, to the
    // entry's host (RFC 9112 3.2, 9.6): the server is asked to close the
    // connection after the response, so that nothing it sends past the
    // response's end goes unseen.
    void requestLine()
    {
        QRandomGenerator random(1);
        Behaviour b;
        b.content = "db";
        check(make(b, random), 10000);
        const QList<QByteArray> lines = m_peer.lastRequest().split('\n');
        QCOMPARE(lines.value(0), QByteArray("GET /scenes/7/runtime.db?token=a%3Db HTTP/1.1\r"));
        QVERIFY(lines.contains("Host: 127.0.0.1:" + QByteArray::number(m_peer.port()) + "\r"));
        QVERIFY(lines.contains("Connection: close\r"));
    }

    void reportedCases_data()
    {
        QTest::addColumn<int>("framing");
        QTest::addColumn<bool>("drip");
        QTest::addColumn<QByteArray>("length");
        QTest::addColumn<QString>("error");
        QTest::newRow("a length, dripping a byte each twentieth of a second") << int(Behaviour::Length) << true
                                                                               << QByteArray() << QString(kTimeout);
        QTest::newRow("chunks, dripping") << int(Behaviour::Chunked) << true << QByteArray() << QString(kTimeout);
        QTest::newRow("no length, dripping") << int(Behaviour::Close) << true << QByteArray() << QString(kTimeout);
        QTest::newRow("a length of 1000 before 5000 bytes") << int(Behaviour::Length) << false
                                                            << QByteArray("1000") << QString(kFileError);
        QTest::newRow("a length of 9000 before 5000 bytes and the close")
            << int(Behaviour::Length) << false << QByteArray("9000") << QString(kNetworkError);
    }

    // The faults as they were found: nothing is kept, and a drip ends.
    void reportedCases()
    {
        QFETCH(int, framing);
        QFETCH(bool, drip);
        QFETCH(QByteArray, length);
        QFETCH(QString, error);
        QRandomGenerator random(7);
        Behaviour b;
        b.framing = Behaviour::Framing(framing);
        b.drip = drip;
        b.content = QByteArray(drip ? 2000 : 5000, '\0');
        Behaviour made = make(b, random);
        if (!length.isEmpty()) {
            QByteArray all;
            for (const GeneratedBodyServer::Piece& p : made.script)
                all += p.bytes;
            all.replace("Content-Length: 5000", "Content-Length: " + length);
            made.script = {{all, 0}};
            made.error = error;
            made.kept.clear();
        }
        QCOMPARE(made.error, error);
        QElapsedTimer t;
        t.start();
        check(made, 1000);
        // A drip goes on for the no-progress time at least.
        QVERIFY(!drip || t.elapsed() >= 1000);
    }

    // An https address goes over TLS, with the server's certificate
    // checked as the system checks it: one it does not trust keeps nothing.
    void overTls_data()
    {
        QTest::addColumn<bool>("trusted");
        QTest::newRow("trusted") << true;
        QTest::newRow("not trusted") << false;
    }

    void overTls()
    {
        QFETCH(bool, trusted);
        if (!QSslSocket::supportsSsl())
            NEEDED_TOOL_OR_SKIP("Qt without TLS");
        QTemporaryDir keys;
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                       "-keyout", keys.filePath("key.pem"), "-out", keys.filePath("cert.pem"), "-days", "2", "-subj",
                       "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
            NEEDED_TOOL_OR_SKIP("openssl cannot make a certificate");
        QFile cert(keys.filePath("cert.pem")), key(keys.filePath("key.pem"));
        QVERIFY(cert.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly));
        TlsPeer peer;
        peer.certificate = QSslCertificate(cert.readAll());
        peer.key = QSslKey(key.readAll(), QSsl::Ec);
        QVERIFY(!peer.certificate.isNull() && !peer.key.isNull());
        const QByteArray content = pattern(70000);
        peer.response = "HTTP/1.1 200 OK\r\nContent-Length: 70000\r\nConnection: close\r\n\r\n" + content;
        QVERIFY(peer.listen(QHostAddress::LocalHost));

        const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
        const auto restore = qScopeGuard([saved] { QSslConfiguration::setDefaultConfiguration(saved); });
        if (trusted) {
            QSslConfiguration c = saved;
            c.addCaCertificate(peer.certificate);
            QSslConfiguration::setDefaultConfiguration(c);
        }
        QTemporaryDir dir;
        DownloadManager down;
        down.setSaveDir(dir.path() + QLatin1Char('/'));
        QSignalSpy done(&down, &DownloadManager::finished);
        down.append({QStringLiteral("https://127.0.0.1:%1/scenes/7/runtime.db=runtime.db").arg(peer.serverPort())});
        QTRY_VERIFY_WITH_TIMEOUT(done.count() > 0 && down.isIdle(), 60000);
        QFile file(dir.filePath(QStringLiteral("runtime.db")));
        if (trusted) {
            QVERIFY2(down.allSucceeded(), qPrintable(down.errorText));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.readAll() == content);
        } else {
            QCOMPARE(down.errorText, QString(kNetworkError));
            QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        }
    }

    // Every framing, whole or spoiled, plain or packed, cut into pieces at
    // random, with an error page now and then, and a few drips.
    void generatedBehaviours()
    {
        const quint32 seed = testSeed();
        QRandomGenerator random(seed);
        int kept = 0, refused = 0;
        const int cases = 240;
        for (int c = 0; c < cases; ++c) {
            Behaviour b;
            b.status = random.bounded(12) == 0 ? (random.bounded(2) ? 404 : 500) : 200;
            b.framing = Behaviour::Framing(random.bounded(3));
            b.spoil = Behaviour::Spoil(random.bounded(4));
            // A drip of a whole file, long enough to pass its bound.
            b.drip = c % 60 == 59;
            if (b.drip) {
                b.status = 200;
                b.spoil = Behaviour::None;
            }
            const int size = b.drip ? 1000 + random.bounded(2000) : random.bounded(5) == 0 ? 0 : random.bounded(300000);
            // An empty body has no packed form here.
            b.packed = !b.drip && size > 0 && random.bounded(4) == 0;
            // Packed bodies of bytes that pack well, and of bytes that do not.
            b.content = b.packed && random.bounded(2) ? QByteArray(size, 'z') : pattern(size);
            const Behaviour made = make(b, random);
            check(made, b.drip ? 1000 : 20000);
            if (QTest::currentTestFailed())
                return;
            (made.error.isEmpty() ? kept : refused) += 1;
        }
        qInfo("%d behaviours: %d files arrived, %d refused", cases, kept, refused);
        QVERIFY(kept > cases / 5 && refused > cases / 5);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--download-on-slow-disk") == 0)
        return downloadOnSlowDisk(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    TestDownloadManager test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_DownloadManager.moc"
