// A scene file sent by the Send Files dialog to the receiving service on
// loopback, beside a bare UDP ping-pong of as many 1024-byte datagrams with
// 8-byte answers. Unpaced the transfer should stay within twice the
// ping-pong ("ratio"); paced at 15 ms within 1.1 times n x (15 ms + round trip).
#include "UdpTransferClientDlg.h"
#include "UdpTransferManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QSemaphore>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>
#include <atomic>
#include <benchmark/benchmark.h>

namespace {

const QHostAddress ReceiverAddress(QStringLiteral("127.0.0.146"));
const QHostAddress SenderAddress(QStringLiteral("127.0.0.147"));
const QHostAddress EchoAddress(QStringLiteral("127.0.0.148"));

// Answers every datagram with 8 bytes, in a thread of its own like the receiver.
class Echo : public QThread
{
public:
    // The socket is created here, not as a member, so that it belongs to this thread. Port 0 lets
    // the system choose; the choice is stored before ready is released, so whoever acquires ready
    // reads a valid port.
    void run() override
    {
        QUdpSocket socket;
        socket.bind(EchoAddress, 0);
        port = socket.localPort();
        ready.release();
        while (!stop) {
            // The 50 ms limit is what lets an idle thread notice stop.
            if (!socket.waitForReadyRead(50))
                continue;
            while (socket.hasPendingDatagrams()) {
                const QNetworkDatagram d = socket.receiveDatagram();
                socket.writeDatagram(QByteArray(8, '\0'), d.senderAddress(), quint16(d.senderPort()));
            }
        }
    }
    QSemaphore ready;
    // Written by the measuring thread while run() reads it, hence atomic. The plain port needs no
    // such care, as the semaphore orders its one write before the read.
    std::atomic<bool> stop{false};
    quint16 port = 0;
};

// Total time of count round trips with one datagram in flight: the next is sent only after the
// answer to the last has been taken.
double pingPongMs(int count)
{
    Echo echo;
    echo.start();
    echo.ready.acquire();
    QUdpSocket client;
    client.bind(SenderAddress, 0);
    const QByteArray datagram(1024, 'x');
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i) {
        client.writeDatagram(datagram, EchoAddress, echo.port);
        while (!client.hasPendingDatagrams())
            client.waitForReadyRead(1000);
        client.receiveDatagram();
    }
    // Read before the echo is stopped, so the wait of up to 50 ms for its thread to end is not
    // counted.
    const double ms = clock.nsecsElapsed() / 1e6;
    echo.stop = true;
    echo.wait();
    return ms;
}

void BM_LanTransfer(benchmark::State& state)
{
    const int size = int(state.range(0));
    const int pacing = int(state.range(1));
    // Rounds up, so a partly filled last packet counts: 1 MiB gives 1024 packets, 1 MiB plus one
    // byte gives 1025.
    const int packets = (size + 1023) / 1024;
    QTemporaryDir scene;
    {
        QFile f(scene.filePath(QStringLiteral("runtime.db")));
        f.open(QIODevice::WriteOnly);
        QByteArray data(size, '\0');
        // 1024 * 13 is a multiple of 256, so i * 13 alone would make all 1024-byte blocks equal.
        // Adding i >> 10 makes neighbours differ: block 0 starts with 0, block 1 with 1.
        for (int i = 0; i < size; ++i)
            data[i] = char(i * 13 + (i >> 10));
        f.write(data);
    }
    UdpTransferManager manager(nullptr, ReceiverAddress);
    UdpTransferClientDlg dlg(scene.path(), nullptr, SenderAddress, ReceiverAddress, 0);
    QNetworkAddressEntry entry;
    // With prefix length 8 the sender's network spans 127.x.x.x, which includes the receiver's
    // address.
    entry.setIp(SenderAddress);
    entry.setPrefixLength(8);
    dlg.setLocalAddressEntries({entry});
    dlg.setPacing(pacing);
    dlg.searchButton()->click();
    QElapsedTimer wait;
    wait.start();
    // No event loop is running yet, so events are pumped by hand until a device is listed, for at
    // most 10 seconds.
    while (dlg.deviceTable()->rowCount() == 0 && wait.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (manager.serverPort() == 0 || dlg.deviceTable()->rowCount() == 0) {
        state.SkipWithError("receiver not reachable on loopback");
        return;
    }
    dlg.deviceTable()->selectRow(0);

    double totalMs = 0;
    for (auto _ : state) {
        QEventLoop loop;
        // Connected before the click, so the signal cannot come before there is a listener. The
        // loop is the receiver here and in the timer below, so both connections end with the
        // iteration.
        QObject::connect(&dlg, &UdpTransferClientDlg::transferIdle, &loop, &QEventLoop::quit);
        QTimer::singleShot(600000, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        dlg.sendButton()->click();
        loop.exec();
        totalMs += clock.nsecsElapsed() / 1e6;
    }
    const double transferMs = totalMs / double(state.iterations());
    const double pingMs = pingPongMs(packets);
    // Paced, this is packets * pacing plus the whole ping-pong time. With 1024 packets, 15 ms and
    // a round trip of 0.05 ms it gives 1024 * 15.05, about 15,411 ms.
    const double expectedMs = pacing == 0 ? pingMs : packets * (pacing + pingMs / packets);
    state.counters["transfer_ms"] = transferMs;
    state.counters["baseline_ms"] = expectedMs;
    state.counters["ratio"] = transferMs / expectedMs;
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
}

BENCHMARK(BM_LanTransfer)
    ->Args({1 << 20, 0})
    ->Args({4 << 20, 0})
    ->Unit(benchmark::kMillisecond);
// One iteration is enough when paced: 4096 packets at 15 ms take about 61 seconds.
BENCHMARK(BM_LanTransfer)
    ->Args({1 << 20, 15})
    ->Args({4 << 20, 15})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Received scenes land under the home folder: keep them out of the real one.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    // A platform already chosen in the environment is kept. Either way it must be settled before
    // QApplication is constructed, which reads it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
