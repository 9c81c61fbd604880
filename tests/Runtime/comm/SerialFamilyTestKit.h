#pragma once

// Shared pieces of the serial protocol family tests: connection and
// variable records, a probe that opens up a service's engine steps for
// record-level checks, and the link check through the stand-in box.

#include "CommRegistry.h"
#include "RWSocket.h"
#include "RemoteBoxServer.h"
#include "SerialService.h"

#include <QScopeGuard>
#include <QtTest>

namespace serialtest {

inline QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}

inline CommConnection serialConnection(int id, int port, quint8 station)
{
    CommConnection c;
    c.id = id;
    c.port = quint8(port);
    c.baud = 9600;
    c.serialBytes[CommConnection::Station] = station;
    c.serialBytes[CommConnection::DataBits] = 8;
    c.serialBytes[CommConnection::StopBits] = 1;
    return c;
}

inline CommVariable variable(int id, int area, int start, int length, int dataType = 4, int bitOffset = -1, int cycle = 100)
{
    CommVariable v;
    v.id = id;
    v.connectId = 0;
    v.area = area;
    v.byte_offset = start;
    v.length = length;
    v.dataType = quint8(dataType);
    v.bit_offset = bitOffset;
    v.cycle = cycle;
    return v;
}

// The record bytes outside [from, from + n) are all zero.
inline bool zeroOutside(const QByteArray &rec, int from, int n)
{
    for (int i = 0; i < rec.size(); ++i) {
        if (i >= from && i < from + n)
            continue;
        if (rec.at(i) != 0)
            return false;
    }
    return true;
}

// Opens up the engine steps of a service for record-level checks; no
// tunnel is started, so nothing is sent.
template <class S>
class Probe : public S
{
public:
    explicit Probe(const CommConnection &c) : S(c) {}
    using S::buildNextGroup;
    using S::buildReadRecord;
    using S::buildWriteRecord;
    using S::copyOutValue;
    using S::handleReply;
    using S::handOver;
    using S::parseReply;
    using S::serialConnections;
    using S::storeWriteValue;

    SerialConnection *conn() { return serialConnections().first(); }

    // Queues the variables for reading and plans the next group.
    void plan(const QList<CommVariable *> &vars)
    {
        SerialConnection *c = conn();
        c->readQueue.clear();
        for (CommVariable *v : vars)
            c->readQueue.append(v);
        buildNextGroup(c);
    }
    QByteArray plannedRecord()
    {
        QByteArray rec;
        if (!buildReadRecord(conn(), conn()->nextGroupHead, rec))
            return QByteArray();
        return rec;
    }
    // The planned group goes out and this record comes back.
    void answerPlanned(const QByteArray &record)
    {
        SerialConnection *c = conn();
        c->pendingGroup = c->nextGroup.items();
        c->pendingHead = c->nextGroupHead;
        for (CommVariable *v : c->nextGroup)
            c->readQueue.removeAll(v);
        c->nextGroup.clear();
        answer(record);
    }
    void answer(const QByteArray &record)
    {
        SerialReply r;
        QVERIFY(parseReply(record.constData(), record.size(), r));
        handleReply(r);
    }
    // Every update handed out, a write's result beside a read's.
    QList<ValueUpdate> updateList()
    {
        handOver();
        QList<ValueUpdate> list;
        this->takeUpdates(list);
        return list;
    }
    QHash<qint32, ValueUpdate> updates()
    {
        handOver();
        QList<ValueUpdate> list;
        this->takeUpdates(list);
        QHash<qint32, ValueUpdate> out;
        for (const ValueUpdate &u : list)
            out.insert(u.variableId, u);
        return out;
    }
    QByteArray read(CommVariable *v, int len)
    {
        QByteArray out(len, '\0');
        const int r = this->readValue(v, out.data(), len);
        return r == 0 ? out : QByteArray();
    }
};

// Values flow, writes complete and the link follows the box: online while
// it echoes, silent after its answers stop, online again once they resume.
template <class S>
void checkLinkThroughBox(const char *hostText, CommVariable v, int comPort, const QByteArray &writeData)
{
    const QHostAddress host(QString::fromLatin1(hostText));
    RWSocket::setDefaultRemoteAddress(host);
    // The loss of the box's answers shows in tenths of the usual seconds,
    // and its return at the next link probe, 0.3 s apart here.
    RWSocket::setCheckUnit(100);
    auto restore = qScopeGuard([] { RWSocket::setCheckUnit(0); });
    RemoteBoxServer box;
    QVERIFY(box.listen(host, RWSocket::BoxPort));
    S service(serialConnection(0, comPort, 1));
    service.setProbeInterval(300);
    QCOMPARE(service.addVariable(&v), 0);
    QCOMPARE(service.registerVariable(&v), 0);
    service.slot_run();
    QTRY_COMPARE_WITH_TIMEOUT(service.connectionState(0), 2, 5000);
    char buf[16] = {};
    QTRY_COMPARE_WITH_TIMEOUT(service.readValue(&v, buf, sizeof buf), 0, 5000);

    QCOMPARE(service.writeValue(&v, writeData.constData(), writeData.size()), 0);
    QCOMPARE(int(v.writeStatus), 225);
    // The box's answer ends the write (its update may be replaced by a read's).
    QTRY_COMPARE_WITH_TIMEOUT(int(v.writeStatus), 0, 5000);

    box.setDataMode(RemoteBoxServer::Silent);
    QTRY_COMPARE_WITH_TIMEOUT(service.connectionState(0), 1, 15000);
    QCOMPARE(int(v.quality), int(CommVariable::Failed));
    box.setDataMode(RemoteBoxServer::Echo);
    QTRY_COMPARE_WITH_TIMEOUT(service.connectionState(0), 2, 10000);
}

} // namespace serialtest
