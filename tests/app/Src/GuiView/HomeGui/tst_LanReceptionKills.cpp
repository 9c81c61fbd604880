// The LAN receiver in a process of its own, killed at each of its
// file-changing calls in turn while a scene of three files arrives; after
// each kill the receiver is started again, as the client's next start does.
#include "EntryUtils.h"
#include "KillAtCall.h"
#include "LanPeer.h"
#include "LanTransferProtocol.h"
#include "UdpTransferManager.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

using namespace LanTransfer;

namespace {

// Two loopback addresses, so that the receiver and the sending peer are told apart on one machine.
const QHostAddress ReceiverAddress(QStringLiteral("127.0.93.1"));
const QHostAddress PeerAddress(QStringLiteral("127.0.93.2"));
const Dialect L = Dialect::Long;
// Makes main() run the receiver instead of the tests; startReceiver() passes it to this same
// executable.
const char *const ReceiveFlag = "--receive";

// Repeatable bytes from a linear congruential generator, whose unsigned arithmetic wraps by
// definition. The shift takes higher bits because the lowest ones repeat after a short period.
// Each file has its own seed, so mixed-up contents show.
QByteArray content(int size, int seed)
{
    QByteArray out(size, '\0');
    quint32 x = quint32(seed) * 2654435761u + 1;
    for (int i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        out[i] = char(x >> 16);
    }
    return out;
}

// The scene that is sent: three files of a few chunks each.
const QList<QPair<QString, QByteArray>> &scene()
{
    // The sizes try both endings: 3 * ChunkSize + 100 leaves a short last chunk, 2 * ChunkSize
    // ends exactly on a chunk's edge.
    static const QList<QPair<QString, QByteArray>> files{
        {QStringLiteral("runtime.db"), content(3 * ChunkSize + 100, 1)},
        {QStringLiteral("runtime.rcc"), content(2 * ChunkSize, 2)},
        {QStringLiteral("variable.dat"), content(700, 3)}};
    return files;
}

// The receiving end as the client runs it, until it is killed.
int receive()
{
    UdpTransferManager manager(nullptr, ReceiverAddress);
    manager.setEndTextMs(0);
    // Without its fixed port the receiver could not be reached; it leaves before "ready", which
    // startReceiver() reports as false.
    if (manager.serverPort() != ReceiverPort)
        return 2;
    // Printed only once the port is held, since the parent sends as soon as it reads this. Output
    // to a pipe is buffered, so without the flush the line would stay here and the parent would
    // wait in vain.
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

} // namespace

class tst_LanReceptionKills : public QObject
{
    Q_OBJECT
private slots:
    void killAtEveryCallLeavesNoPartOfAScene();

private:
    // Starts the receiver with its home in `home`, armed at `at` (-1: not
    // armed); true once it listens, false when it died first.
    bool startReceiver(QProcess *receiver, const QString &home, long at, const QString &trace);
    // Sends one frame and waits for its reply; false when none came (the
    // receiver died, or gave no answer in time).
    bool exchange(QProcess *receiver, const QByteArray &frame, ReplyInfo *reply);
    // The whole scene; true when its end was answered (the scene kept).
    bool sendScene(QProcess *receiver);
    static QString projects(const QString &home) { return home + QStringLiteral("/Documents/Projects"); }
    // "none", "whole" or what is wrong with the received scenes.
    static QString received(const QString &home);

    // Not owned: it points to the peer on the test method's stack and must be set before the first
    // exchange().
    LanPeer *m_peer = nullptr;
};

bool tst_LanReceptionKills::startReceiver(QProcess *receiver, const QString &home, long at, const QString &trace)
{
    // The home and the XDG folders all point into the temporary home, so the receiver neither
    // reads nor changes the real user's files.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // 0 arms as well: that run records the calls. Only a negative number starts the receiver
    // without KillAtCall.
    receiver->setProcessEnvironment(at < 0 ? env : KillAtCall::armed(env, at, home, trace));
    receiver->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    receiver->start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(ReceiveFlag)});
    if (!receiver->waitForStarted(30000))
        return false;
    QByteArray out;
    // The line may arrive in parts, so the output is gathered. A receiver killed while starting
    // ends the wait with false, which is an expected outcome for the early calls.
    while (!out.contains("ready\n")) {
        if (!receiver->waitForReadyRead(30000))
            return false;
        out += receiver->readAllStandardOutput();
    }
    return true;
}

bool tst_LanReceptionKills::exchange(QProcess *receiver, const QByteArray &frame, ReplyInfo *reply)
{
    m_peer->send(frame, ReceiverAddress, ReceiverPort);
    QElapsedTimer clock;
    clock.start();
    // A reply, or the receiver's end, whichever comes first.
    while (!m_peer->hasPending()) {
        // No event loop runs here, so state() alone could go on saying Running after the death;
        // waitForFinished(0) makes QProcess look.
        if (receiver->state() == QProcess::NotRunning || receiver->waitForFinished(0) || clock.elapsed() > 20000)
            return false;
        m_peer->socket.waitForReadyRead(20);
    }
    *reply = parseReply(m_peer->socket.receiveDatagram().data(), L);
    // A reply that reports an error counts as a failed exchange too, and sendScene() stops there.
    return reply->status == 0;
}

// The frames go strictly in turn, each after the reply to the one before: the request, then start,
// data and end for each file, then the end of the transfer.
bool tst_LanReceptionKills::sendScene(QProcess *receiver)
{
    ReplyInfo r;
    if (!exchange(receiver, transferRequest(L, PeerAddress.toIPv4Address(), m_peer->socket.localPort(), "Demo"), &r))
        return false;
    for (const auto &file : scene()) {
        const QByteArray &data = file.second;
        if (!exchange(receiver,
                      fileStartFrame(L, file.first.toUtf8(), quint32(data.size()), fileChecksum(crc16Modbus(data))),
                      &r))
            return false;
        // k starts at 0 for each file. A file of 2 * ChunkSize stops after k = 1, with no empty
        // frame; one of 3 * ChunkSize + 100 goes on to k = 3, where mid() returns the last 100
        // bytes.
        for (int k = 0; k * ChunkSize < data.size(); ++k) {
            if (!exchange(receiver, fileDataFrame(L, quint32(k), data.mid(k * ChunkSize, ChunkSize)), &r))
                return false;
        }
        if (!exchange(receiver, fileEndFrame(L), &r))
            return false;
    }
    return exchange(receiver, transferEndFrame(L), &r) && r.code == TransferEndReply;
}

QString tst_LanReceptionKills::received(const QString &home)
{
    const QString local = projects(home) + QStringLiteral("/Local");
    // Hidden folders count as well, so a half-made scene under a dotted name does not pass for
    // "none". A missing Local folder lists as empty and does.
    const QStringList scenes = QDir(local).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    if (scenes.isEmpty())
        return QStringLiteral("none");
    if (scenes != QStringList{QStringLiteral("Demo")})
        return QStringLiteral("scenes ") + scenes.join(QLatin1Char(','));
    QStringList wrong;
    for (const auto &file : scene()) {
        QFile in(local + QStringLiteral("/Demo/") + file.first);
        if (!in.open(QIODevice::ReadOnly) || in.readAll() != file.second)
            wrong << file.first;
    }
    // Comparing contents finds missing and damaged files; the count also finds extra ones beside
    // three good ones.
    const int files = QDir(local + QStringLiteral("/Demo")).entryList(QDir::Files | QDir::Hidden).size();
    if (!wrong.isEmpty() || files != scene().size())
        return QStringLiteral("a part of the scene: %1 files, %2 not as sent").arg(files).arg(wrong.join(QLatin1Char(',')));
    return QStringLiteral("whole");
}

void tst_LanReceptionKills::killAtEveryCallLeavesNoPartOfAScene()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    LanPeer peer(PeerAddress);
    QVERIFY(peer.bound);
    m_peer = &peer;
    auto prepare = [&](const QString &home) {
        // Each round starts from an empty home, otherwise the scene of an earlier round would be
        // found again.
        QDir(home).removeRecursively();
        return QDir().mkpath(projects(home) + QStringLiteral("/Local"));
    };

    // The whole reception once, numbering its calls.
    const QString trace = root.filePath(QStringLiteral("calls"));
    const QString home = root.filePath(QStringLiteral("home"));
    QVERIFY(prepare(home));
    {
        QProcess receiver;
        QVERIFY(startReceiver(&receiver, home, 0, trace));
        QVERIFY(sendScene(&receiver));
        // The end of the transfer has been answered by now, so the scene must outlast even a kill
        // straight afterwards.
        receiver.kill();
        QVERIFY(receiver.waitForFinished(30000));
        QCOMPARE(received(home), QStringLiteral("whole"));
    }
    const QStringList calls = KillAtCall::calls(trace);
    QVERIFY(!calls.isEmpty());
    // The model: the scene is there once the rename that puts its folder
    // among the scenes was made.
    const QString scenePath = QStringLiteral(" ") + projects(home) + QStringLiteral("/Local/Demo");
    // Counted from 1 like the calls, with 0 for not found: a rename in the third line of the trace
    // gives 3. The space before scenePath makes the match cover the whole target path.
    long published = 0;
    for (int i = 0; i < calls.size() && !published; ++i) {
        if (calls.at(i).startsWith(QLatin1String("rename ")) && calls.at(i).endsWith(scenePath))
            published = i + 1;
    }
    QVERIFY2(published > 0, qPrintable(calls.join(QLatin1Char('\n'))));

    QStringList failures;
    for (long at = 1; at <= calls.size(); ++at) {
        QVERIFY(prepare(home));
        const QString where = QStringLiteral("killed at call %1 of %2 (%3): ").arg(at).arg(calls.size()).arg(calls.at(int(at - 1)));
        // Set when the receiver answered the end of the transfer before it died. From then on the
        // sender believes the scene has arrived, so a missing one is a failure of its own.
        bool kept = false;
        {
            QProcess receiver;
            // False is no failure here: the call may belong to the receiver's start, before
            // anything was sent.
            if (startReceiver(&receiver, home, at, QString()))
                kept = sendScene(&receiver);
            // On Unix QProcess reports death by a signal as CrashExit. A normal exit, or a
            // receiver still alive after 30 seconds, means the call was not reached, and the round
            // proves nothing.
            const bool ended = receiver.state() == QProcess::NotRunning || receiver.waitForFinished(30000);
            if (!ended || receiver.exitStatus() != QProcess::CrashExit) {
                receiver.kill();
                receiver.waitForFinished(30000);
                failures << where + QStringLiteral("not killed");
                continue;
            }
        }
        // Datagrams the dead receiver never answered, or a late reply.
        while (peer.hasPending())
            peer.socket.receiveDatagram();
        {
            QProcess next;
            if (!startReceiver(&next, home, -1, QString())) {
                failures << where + QStringLiteral("the next receiver did not start");
                continue;
            }
            // Killed as soon as it is ready, so the clean-up that the checks below rely on has to
            // be done before the "ready" line.
            next.kill();
            next.waitForFinished(30000);
        }
        const QString found = received(home);
        // The kill comes before its call takes effect. If the rename is call 40, a kill at 40 must
        // leave no scene and a kill at 41 the whole one.
        const QString due = at > published ? QStringLiteral("whole") : QStringLiteral("none");
        if (found != due)
            failures << where + QStringLiteral("found %1 where %2 was due").arg(found, due);
        else if (kept && found != QLatin1String("whole"))
            failures << where + QStringLiteral("a scene answered as kept is not there");
        const QStringList left = QDir(projects(home) + QStringLiteral("/.incoming"))
                                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        if (!left.isEmpty())
            failures << where + QStringLiteral("left in the receiving folder: ") + left.join(QLatin1Char(','));
    }
    // Failures are gathered over all rounds, so one run names each call at which a kill does harm.
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
}

int main(int argc, char **argv)
{
    // Checked before qExec(), which would take the flag for one of its own options.
    if (argc == 2 && qstrcmp(argv[1], ReceiveFlag) == 0) {
        QApplication app(argc, argv);
        return receive();
    }
    QApplication app(argc, argv);
    tst_LanReceptionKills test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_LanReceptionKills.moc"
