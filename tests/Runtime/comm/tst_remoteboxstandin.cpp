/*
 * Runs the remote box against real endpoints: once as a separate program, and twice inside the
 * test with a serial line or a TCP peer behind it. The first test talks to the program in raw
 * tunnel packets over UDP. The other two send a record through an RWSocket, let the box pass it
 * on, and play the device that answers with a different fill byte, so an echo cannot be taken for
 * an answer. The box has to listen and the default remote address has to be set before a tunnel is
 * made.
 */
#include "RWSocket.h"
#include "RemoteBoxServer.h"
#include "SceneRelayDirectory.h"
#include "TunnelPacket.h"

#include <QProcess>
#include <QSerialPort>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

namespace {

// Takes messages until takeMessage reports nothing more. The list entries share the buffer's bytes
// until the next data() call detaches it, so a later message does not overwrite an earlier one.
QList<QByteArray> drain(RWSocket &t)
{
    QList<QByteArray> out;
    QByteArray buf(t.messageSize(), '\0');
    while (t.takeMessage(buf.data()) > 0)
        out.append(buf);
    return out;
}

} // namespace

class TestRemoteBoxStandin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { SceneRelayDirectory::instance().clearScene(); }

    void programAnswersAndStops()
    {
        // With the variable unset the path starts at /tools, and the check below fails with that
        // path in its message.
        const QString exe = qEnvironmentVariable("ORVO_BUILD_DIR")
            + "/tools/remote-box-standin/orvo-remotebox-standin";
        QVERIFY2(QFile::exists(exe), qPrintable(exe));
        QProcess box;
        box.start(exe, {"--host", "127.0.12.1", "--port", "3636"});
        QVERIFY(box.waitForStarted(3000));
        // The program's first line is the sign that its port is bound; a datagram sent before that
        // would be lost, and nothing here sends it again.
        QVERIFY(box.waitForReadyRead(3000));
        QVERIFY(box.readLine().startsWith("listening 127.0.12.1:3636"));

        QUdpSocket client;
        QVERIFY(client.bind(QHostAddress("127.0.12.1"), 0));
        TunnelPacket open;
        open.function = TunnelPacket::OpenDevice;
        open.length = 8;
        open.seq = 9;
        client.writeDatagram(open.encode(QByteArray(8, '\0')), QHostAddress("127.0.12.1"), 3636);
        QTRY_VERIFY(client.hasPendingDatagrams());
        QByteArray dg(int(client.pendingDatagramSize()), '\0');
        client.readDatagram(dg.data(), dg.size());
        TunnelPacket reply;
        QVERIFY(TunnelPacket::readHeader(dg.constData(), dg.size(), &reply));
        QCOMPARE(int(reply.status), 5);
        QCOMPARE(int(reply.seq), 9);

        // On Unix this is SIGTERM. A process that dies of the signal counts as CrashExit, so the
        // two checks below demand that the program handles it and leaves with code 0.
        box.terminate();
        QVERIFY(box.waitForFinished(3000));
        QCOMPARE(box.exitStatus(), QProcess::NormalExit);
        QCOMPARE(box.exitCode(), 0);
    }

    // The box hands the record to a serial line (a pseudo-terminal pair made
    // by socat); the test plays the PLC at the other end.
    void serialLineBehindTheBox()
    {
        if (QStandardPaths::findExecutable("socat").isEmpty())
            QSKIP("socat is not installed");
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString boxSide = tmp.filePath("box"), plcSide = tmp.filePath("plc");
        QProcess socat;
        socat.start("socat", {QString("pty,raw,echo=0,link=%1").arg(boxSide),
                              QString("pty,raw,echo=0,link=%1").arg(plcSide)});
        QVERIFY(socat.waitForStarted(3000));
        // socat makes the links some time after it has started, and both ends have to exist before
        // the box and the test open them.
        QTRY_VERIFY(QFile::exists(boxSide) && QFile::exists(plcSide));

        const QHostAddress host("127.0.12.2");
        RemoteBoxServer box;
        QVERIFY(box.listen(host));
        QVERIFY(box.attachSerial(1, boxSide));
        QSerialPort plc(plcSide);
        QVERIFY(plc.open(QIODevice::ReadWrite));
        QByteArray request;
        connect(&plc, &QSerialPort::readyRead, this, [&] {
            request += plc.readAll();
            // Serial bytes arrive in pieces, so the answer waits for a whole record. The buffer is
            // not emptied: bytes after the first 270, a resend for instance, bring another answer,
            // which is why the checks look at the first 270 bytes and the first message.
            if (request.size() >= 270)
                plc.write(QByteArray(270, 'P'));
        });

        RWSocket::setDefaultRemoteAddress(host);
        UartCfg cfg;
        cfg.port = 3;
        RWSocket t(0, &cfg);
        t.openLink();
        QTRY_VERIFY(t.linkPhase() == 3);
        QByteArray rec(270, 'Q');
        t.writeDev(rec.data(), rec.size());
        QList<QByteArray> got;
        // Draining removes the messages, so each retry has to add to the list. The extra
        // parentheses keep the comma expression a single macro argument.
        QTRY_VERIFY_WITH_TIMEOUT((got += drain(t), !got.isEmpty()), 5000);
        QCOMPARE(request.left(270), rec);
        QCOMPARE(got.first(), QByteArray(270, 'P'));
        plc.close();
        socat.terminate();
        socat.waitForFinished(3000);
    }

    // Type 12: the box opens the TCP connection named in the open packet.
    void tcpPeerBehindTheBox()
    {
        const QHostAddress host("127.0.12.3");
        QTcpServer peer;
        QVERIFY(peer.listen(host, 0));
        QTcpSocket *conn = nullptr;
        QByteArray request;
        connect(&peer, &QTcpServer::newConnection, this, [&] {
            conn = peer.nextPendingConnection();
            connect(conn, &QTcpSocket::readyRead, this, [&] {
                request += conn->readAll();
                if (request.size() >= 292)
                    conn->write(QByteArray(292, 'T'));
            });
        });
        RemoteBoxServer box;
        QVERIFY(box.listen(host));
        RWSocket::setDefaultRemoteAddress(host);
        TunnelDestination d;
        d.setAddress(host.toString());
        d.port = peer.serverPort();
        RWSocket t(12, &d);
        t.openLink();
        // No data has been sent yet, so this shows that the open packet by itself makes the box
        // connect.
        QTRY_VERIFY(conn != nullptr);
        QByteArray rec(292, 'M');
        t.writeDev(rec.data(), rec.size());
        QList<QByteArray> got;
        QTRY_VERIFY_WITH_TIMEOUT((got += drain(t), !got.isEmpty()), 5000);
        // Compared whole, not just its first 292 bytes: the box must add nothing to the record on
        // its way to the peer.
        QCOMPARE(request, rec);
        QCOMPARE(got.first(), QByteArray(292, 'T'));
    }
};

QTEST_GUILESS_MAIN(TestRemoteBoxStandin)
#include "tst_remoteboxstandin.moc"
