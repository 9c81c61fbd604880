#include "TestDriver.h"

#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

CommConnection conn(int id, int port = 1)
{
    CommConnection c;
    c.id = id;
    c.port = quint8(port);
    return c;
}

std::unique_ptr<CommVariable> var(int id, int connectId, int length = 2, int cycle = 0)
{
    auto v = std::make_unique<CommVariable>();
    v->id = id;
    v->connectId = connectId;
    v->length = length;
    v->cycle = cycle;
    v->dataType = 3;
    return v;
}

bool hasUpdate(const QList<ValueUpdate> &ups, int id, int kind, int status)
{
    ValueUpdate u;
    u.variableId = id;
    u.kind = quint8(kind);
    u.status = quint8(status);
    return ups.contains(u);
}

} // namespace

class TestDriverService : public QObject
{
    Q_OBJECT
private slots:
    void portRules()
    {
        TestDriver s7(TestDriver::s7Traits(2), conn(0, 3));
        QVERIFY(s7.isMyPort(2, 3));
        QVERIFY(!s7.isMyPort(2, 4));
        QVERIFY(!s7.isMyPort(11, 3));
        TestDriver tcp(TestDriver::modbusTcpTraits(), conn(0, 3));
        QVERIFY(tcp.isMyPort(13, 0));
        QVERIFY(tcp.isMyPort(13, 99));
    }

    void connectionsAndOwnership()
    {
        TestDriver s(TestDriver::s7Traits(), conn(0));
        QCOMPARE(s.addConnection(conn(0)), 0);
        QCOMPARE(s.addConnection(conn(4)), 1);
        QCOMPARE(s.connectionState(4), 0);
        QCOMPARE(s.connectionState(5), -1);
        auto stranger = var(1, 5);
        char buf[2];
        QCOMPARE(s.registerVariable(stranger.get()), -1);
        QCOMPARE(s.unregisterVariable(stranger.get()), -1);
        QCOMPARE(s.readValue(stranger.get(), buf, 2), -1);
        QCOMPARE(s.writeValue(stranger.get(), buf, 2), -1);
        QCOMPARE(s.addVariable(stranger.get()), -1);
    }

    void registerTwiceOnceInPoll()
    {
        TestDriver s(TestDriver::s7Traits(), conn(0));
        auto v = var(1, 0);
        v->isolated = 1;
        v->lastPollTick = 40;
        QCOMPARE(s.registerVariable(v.get()), 0);
        QCOMPARE(s.registerVariable(v.get()), 0);
        DriverConnection *c = s.findConnection(0);
        QCOMPARE(c->pollList.size(), 1);
        QCOMPARE(int(v->lastPollTick), -1);
        QCOMPARE(int(v->isolated), 0);
        QCOMPARE(s.unregisterVariable(v.get()), 0);
        QVERIFY(c->pollList.isEmpty());
    }

    void offlineEntryOnRegister_data()
    {
        QTest::addColumn<bool>("s7");
        QTest::addColumn<int>("linkState");
        QTest::addColumn<bool>("expectOffline");
        QTest::newRow("s7 offline") << true << 0 << true;
        QTest::newRow("s7 connecting") << true << 1 << true;
        QTest::newRow("s7 online") << true << 2 << false;
        QTest::newRow("modbus tcp offline") << false << 0 << false;
    }
    void offlineEntryOnRegister()
    {
        QFETCH(bool, s7);
        QFETCH(int, linkState);
        QFETCH(bool, expectOffline);
        TestDriver s(s7 ? TestDriver::s7Traits() : TestDriver::modbusTcpTraits(), conn(0));
        s.setLinkState(0, linkState);
        auto v = var(9, 0);
        s.registerVariable(v.get());
        QList<ValueUpdate> ups;
        const int n = s.takeUpdates(ups);
        QCOMPARE(n, expectOffline ? 1 : 0);
        QCOMPARE(hasUpdate(ups, 9, 0, 3), expectOffline);
    }

    void writeWhileNotOnline()
    {
        TestDriver s(TestDriver::s7Traits(), conn(0));
        s.setLinkState(0, 1);
        auto v = var(1, 0);
        QCOMPARE(s.writeValue(v.get(), "ab", 2), 1);
        QVERIFY(s.findConnection(0)->writeQueue.isEmpty());
        QVERIFY(v->pendingWrites.isEmpty());
    }

    void repeatedWrites()
    {
        TestDriver s7(TestDriver::s7Traits(), conn(0));
        s7.setLinkState(0, 2);
        auto v = var(1, 0);
        QCOMPARE(s7.writeValue(v.get(), "ab", 2), 225);
        s7.writeValue(v.get(), "cd", 2);
        QCOMPARE(s7.findConnection(0)->writeQueue.count(v.get()), 2);
        QCOMPARE(int(v->writeStatus), 225);

        TestDriver tcp(TestDriver::modbusTcpTraits(), conn(0));
        tcp.setLinkState(0, 2);
        auto w = var(2, 0);
        tcp.writeValue(w.get(), "ab", 2);
        tcp.writeValue(w.get(), "cd", 2);
        DriverConnection *c = tcp.findConnection(0);
        QCOMPARE(c->deferredWrites.size(), 2);
        QVERIFY(tcp.mergeDeferredWrites(c));
        QCOMPARE(c->writeQueue.size(), 1);
        QCOMPARE(c->deferredWrites.size(), 1);
        QVERIFY(!tcp.mergeDeferredWrites(c));
        c->writeQueue.clear();
        QVERIFY(tcp.mergeDeferredWrites(c));
        QVERIFY(c->deferredWrites.isEmpty());
    }

    void chunkedReadWrite()
    {
        TestDriver s(TestDriver::s7Traits(), conn(0), 4);
        s.setLinkState(0, 2);
        auto v = var(3, 0, 10);
        // The registry owns the chunks in the runtime; here the test does.
        struct ChunkOwner {
            CommVariable *v;
            ~ChunkOwner() { qDeleteAll(v->chunks); }
        } owner{v.get()};
        QCOMPARE(s.addVariable(v.get()), 0);
        QCOMPARE(v->chunks.size(), 3);
        QCOMPARE(v->chunks.at(1)->id, CommVariable::chunkId(3, 2));
        QCOMPARE(v->chunks.at(2)->length, 2);
        // First chunk without a good value stops the read; the buffer holds those before it.
        v->chunks.at(0)->value = "ABCD";
        v->chunks.at(0)->quality = 0;
        char buf[10] = {};
        QCOMPARE(s.readValue(v.get(), buf, 10), 225);
        QCOMPARE(QByteArray(buf, 4), QByteArray("ABCD"));
        // A short caller buffer is never overrun.
        v->chunks.at(1)->value = "EFGH";
        v->chunks.at(1)->quality = 0;
        v->chunks.at(2)->value = "IJ";
        v->chunks.at(2)->quality = 0;
        char small[6] = {'-', '-', '-', '-', '-', '-'};
        QCOMPARE(s.readValue(v.get(), small, 5), 0);
        QCOMPARE(QByteArray(small, 6), QByteArray("ABCDE-"));
        // Writes split over the chunks in order.
        QCOMPARE(s.writeValue(v.get(), "0123456789", 10), 0);
        QCOMPARE(v->chunks.at(2)->pendingWrites, QByteArray("89"));
        QCOMPARE(s.findConnection(0)->writeQueue.size(), 3);
    }

    void bitChunksCountBits()
    {
        TestDriver s(TestDriver::modbusTcpTraits(), conn(0), 0);
        auto v = var(3, 0, 0);
        for (int i = 0; i < 2; ++i) {
            auto *ch = new CommVariable;
            ch->connectId = 0;
            ch->dataType = 9;
            ch->length = 12; // bits: two bytes
            ch->quality = 0;
            ch->value = i == 0 ? QByteArray("ab") : QByteArray("cd");
            v->chunks.append(ch);
        }
        char buf[4] = {};
        QCOMPARE(s.readValue(v.get(), buf, 4), 0);
        QCOMPARE(QByteArray(buf, 4), QByteArray("abcd"));
        qDeleteAll(v->chunks);
    }

    void scheduling()
    {
        TestDriver s(TestDriver::s7Traits(), conn(0));
        DriverConnection *c = s.findConnection(0);
        auto a = var(1, 0, 2, 500);
        auto b = var(2, 0, 2, 500);
        auto w = var(3, 0, 2, 0);
        for (auto *v : {a.get(), b.get(), w.get()})
            s.registerVariable(v);
        c->writeQueue.append(w.get());
        s.setCycleTick(86399800);
        QVERIFY(s.schedulePolls(c));
        QCOMPARE(c->readQueue.size(), 2); // the one being written waits
        QCOMPARE(int(a->lastPollTick), 86399800);
        // Already queued: not again.
        QVERIFY(!s.schedulePolls(c));
        c->readQueue.clear();
        s.setCycleTick(299);
        QVERIFY(!s.schedulePolls(c));
        s.setCycleTick(300);
        QVERIFY(s.schedulePolls(c));
        QCOMPARE(c->readQueue.size(), 2);
    }

    void immediateReads()
    {
        TestDriver s(TestDriver::s7Traits(), conn(0));
        DriverConnection *c = s.findConnection(0);
        auto a = var(1, 0), b = var(2, 0), w = var(3, 0), r = var(4, 0), n = var(5, 0);
        c->readQueue.append(a.get());
        c->readQueue.append(b.get());
        c->writeQueue.append(w.get());
        c->requestVarsList.append(r.get());
        for (auto *v : {b.get(), w.get(), r.get(), n.get()})
            c->immediateList.append(v);
        QVERIFY(s.promoteImmediateReads(c));
        QCOMPARE(c->readQueue.items(), (QList<CommVariable *> {b.get(), n.get(), a.get()}));
        QVERIFY(c->immediateList.isEmpty());
    }

    void plannedReadRefusedMarksItems()
    {
        TestDriver s(TestDriver::s7Traits(), conn(0));
        s.sendSucceeds = false;
        DriverConnection *c = s.findConnection(0);
        auto a = var(1, 0);
        c->readQueue.append(a.get());
        c->plannedVarsList.append(a.get());
        s.setCycleTick(1234);
        QVERIFY(!s.sendPlannedRead(c));
        QCOMPARE(int(a->quality), 2);
        QCOMPARE(int(a->lastPollTick), 1234);
        QVERIFY(c->requestVarsList.isEmpty());
        QVERIFY(c->readQueue.isEmpty());
        QVERIFY(c->plannedVarsList.isEmpty());
    }

    void takeUpdatesAndLinkEntry()
    {
        TestDriver s(TestDriver::s7Traits(), conn(0));
        QList<ValueUpdate> ups;
        QCOMPARE(s.takeUpdates(ups), 0);
        QVERIFY(ups.isEmpty());

        s.stageUpdate(CommVariable::LinkEntryId, 0, 3);
        s.handOver();
        QCOMPARE(s.takeUpdates(ups), 1);
        QVERIFY(hasUpdate(ups, 65535, 0, 3));
        ups.clear();
        QCOMPARE(s.takeUpdates(ups), 1); // alone it stays
        s.stageUpdate(CommVariable::chunkId(7, 2), 0, 0);
        s.handOver();
        ups.clear();
        QCOMPARE(s.takeUpdates(ups), 2);
        QVERIFY(hasUpdate(ups, 7, 0, 0));
        ups.clear();
        QCOMPARE(s.takeUpdates(ups), 1);
        QVERIFY(hasUpdate(ups, 65535, 0, 1));

        TestDriver tcp(TestDriver::modbusTcpTraits(), conn(0));
        tcp.stageUpdate(CommVariable::LinkEntryId, 0, 3);
        tcp.handOver();
        ups.clear();
        QCOMPARE(tcp.takeUpdates(ups), 1);
        QCOMPARE(tcp.takeUpdates(ups), 0);
    }

    void stagedOnlyAfterHandOver()
    {
        TestDriver s(TestDriver::s7Traits(), conn(0));
        s.stageUpdate(1, 0, 0);
        s.stageUpdate(1, 0, 2); // same id collapses
        QList<ValueUpdate> ups;
        QCOMPARE(s.takeUpdates(ups), 0);
        s.handOver();
        QCOMPARE(s.takeUpdates(ups), 1);
        QVERIFY(hasUpdate(ups, 1, 0, 2));

        // A read that follows a write before the tag service takes them:
        // the write's result stays beside the read's, staged or handed out.
        ups.clear();
        s.stageUpdate(2, ValueUpdate::WriteResult, 4);
        s.stageUpdate(2, ValueUpdate::ReadResult, 0);
        s.handOver();
        s.stageUpdate(2, ValueUpdate::ReadResult, 2);
        s.handOver();
        QCOMPARE(s.takeUpdates(ups), 2);
        QVERIFY(hasUpdate(ups, 2, ValueUpdate::WriteResult, 4));
        QVERIFY(hasUpdate(ups, 2, ValueUpdate::ReadResult, 2));
    }

    // The GUI thread adds connections and variables while the service
    // thread runs its passes.
    void connectionsAddedWhileRunning()
    {
        auto *s = new TestDriver(TestDriver::s7Traits(), conn(0));
        QThread t;
        connect(&t, &QThread::started, s, &TestDriver::slot_run);
        s->moveToThread(&t);
        t.start();
        std::vector<std::unique_ptr<CommVariable>> vars;
        for (int i = 1; i <= 40; ++i) {
            QCOMPARE(s->addConnection(conn(i)), 1);
            s->setLinkState(i, 2);
            vars.push_back(var(i, i, 2, 0));
            QCOMPARE(s->registerVariable(vars.back().get()), 0);
            QCOMPARE(s->writeValue(vars.back().get(), "xy", 2) >= 0, true);
            QTest::qWait(1);
        }
        char buf[2];
        QTRY_COMPARE_WITH_TIMEOUT(s->readValue(vars.back().get(), buf, 2), 0, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(int(vars.back()->writeStatus), 0, 5000);
        s->deleteLater();
        t.quit();
        QVERIFY(t.wait(5000));
    }
};

QTEST_GUILESS_MAIN(TestDriverService)
#include "tst_driverservice.moc"
