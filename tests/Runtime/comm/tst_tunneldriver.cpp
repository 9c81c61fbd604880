#include "CommRegistry.h"
#include "DriverService.h"
#include "RWSocket.h"
#include "RemoteBoxServer.h"
#include "SceneRelayDirectory.h"

#include <QMutexLocker>
#include <QPointer>
#include <QThread>
#include <QtTest>

#include <cstring>

namespace {

// A serial-style driver on the engine that reads through the tunnel: the
// record carries the variable id in its first four bytes; the box's echo
// comes back as the value.
class TunnelDriver : public DriverService
{
    Q_OBJECT
public:
    static DriverTraits traits()
    {
        DriverTraits t;
        t.protocolId = ProtoModbus;
        t.matchPort = true;
        return t;
    }
    explicit TunnelDriver(const CommConnection &first) : DriverService(traits()) { addConnection(first); }
    ~TunnelDriver() override { delete m_tunnel; }

    int addVariable(CommVariable *var) override { return findConnection(var->connectId) ? 0 : -1; }

public slots:
    void slot_run()
    {
        UartCfg cfg;
        cfg.port = connectionSnapshot().first()->head.port;
        m_tunnel = new RWSocket(0, &cfg);
        connect(m_tunnel, &RWSocket::readyRead, this, &TunnelDriver::onReply, Qt::QueuedConnection);
        m_tunnel->openLink();
        startCycle(20);
    }
    void onReply()
    {
        char rec[270];
        while (m_tunnel->takeMessage(rec) > 0) {
            const quint8 status = quint8(rec[268]);
            for (DriverConnection *c : connectionSnapshot()) {
                if (status == RWSocket::StatusLinkNotice) {
                    if (c->linkState != 2)
                        c->linkState = 1;
                    continue;
                }
                qint32 id;
                std::memcpy(&id, rec, 4);
                for (CommVariable *v : c->requestVarsList) {
                    if (v->id != id)
                        continue;
                    QMutexLocker lock(&valueMutex);
                    v->value = QByteArray(rec + 4, v->length);
                    v->quality = status == 0 ? 0 : 1;
                    stageUpdate(v->id, ValueUpdate::ReadResult, v->quality);
                    c->linkState = 2;
                }
                c->requestVarsList.clear();
            }
        }
    }

protected:
    int copyOut(CommVariable *var, char *buf, int length) override
    {
        if (var->quality != 0)
            return var->quality;
        std::memcpy(buf, var->value.constData(), size_t(qMin(length, var->value.size())));
        return 0;
    }
    int storeWrite(CommVariable *var, const char *, int) override { return var->quality; }
    bool readStep(DriverConnection *conn) override
    {
        if (conn->readQueue.isEmpty() || !m_tunnel)
            return false;
        CommVariable *v = conn->readQueue.takeFirst();
        conn->requestVarsList.append(v);
        char rec[270] = {};
        std::memcpy(rec, &v->id, 4);
        std::memset(rec + 4, 'v', size_t(qMin(v->length, 200)));
        m_tunnel->writeDev(rec, 270);
        return true;
    }
    int passInterval(bool) override { return 10; }

private:
    RWSocket *m_tunnel = nullptr;
};

CommConnection serial(int id, int port)
{
    CommConnection c;
    c.id = id;
    c.port = quint8(port);
    return c;
}

} // namespace

class TestTunnelDriver : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        CommDriverFactory f;
        f.create = [](const CommConnection &c) -> CommService * { return new TunnelDriver(c); };
        f.addConnection = [](CommService *s, const CommConnection &c) {
            return static_cast<TunnelDriver *>(s)->addConnection(c);
        };
        registerCommDriver(ProtoModbus, f);
        SceneRelayDirectory::instance().clearScene();
    }
    void cleanup() { shutdownCommServices(); }

    void valuesThroughTheBox()
    {
        const QHostAddress host("127.0.11.1");
        RWSocket::setDefaultRemoteAddress(host);
        RemoteBoxServer box;
        QVERIFY(box.listen(host, RWSocket::BoxPort));
        QCOMPARE(openModbusConnection(serial(0, 1)), 1);
        for (int id = 0; id < 5; ++id) {
            CommVariable v;
            v.id = id;
            v.connectId = 0;
            v.length = 2;
            v.cycle = 50;
            addCommVariable(v);
            registerCommVariable(id);
        }
        char buf[2] = {};
        QTRY_COMPARE_WITH_TIMEOUT(readCommVariable(4, buf, 2), 0, 5000);
        QCOMPARE(QByteArray(buf, 2), QByteArray("vv"));
        QTRY_COMPARE(getConnectionState(0), 2);
        QList<ValueUpdate> ups;
        QTRY_VERIFY((takeCommUpdates(ups), !ups.isEmpty()));
    }

    // Requests are in flight at the silent box when the runtime stops.
    void shutdownWithRequestsPending()
    {
        const QHostAddress host("127.0.11.2");
        RWSocket::setDefaultRemoteAddress(host);
        RemoteBoxServer box;
        QVERIFY(box.listen(host, RWSocket::BoxPort));
        box.setDataMode(RemoteBoxServer::Silent);
        for (int port = 0; port < 3; ++port)
            QCOMPARE(openModbusConnection(serial(port, port)), 1);
        for (int id = 0; id < 30; ++id) {
            CommVariable v;
            v.id = id;
            v.connectId = id % 3;
            v.length = 2;
            addCommVariable(v);
            registerCommVariable(id);
        }
        QTRY_VERIFY(box.receivedOf(2).size() >= 3);
        QList<QPointer<QThread>> threads;
        for (QThread *t : commThreadList())
            threads.append(t);
        QElapsedTimer clock;
        clock.start();
        shutdownCommServices();
        QVERIFY(clock.elapsed() < 3000);
        for (const QPointer<QThread> &t : threads)
            QVERIFY(t.isNull());
        QTRY_COMPARE(box.receivedOf(5).size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestTunnelDriver)
#include "tst_tunneldriver.moc"
