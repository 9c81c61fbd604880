/*
 * Keeps the process-wide tables of services, threads and variables and offers each variable call
 * to the services in turn until one takes it. Opening a connection adds it to the service that
 * already has the port, or creates a service with a thread of its own. Connections come before
 * variables, because addCommVariable() offers a new record only to the services that exist by
 * then. The tables have no lock, so one thread must make all the calls.
 */
#include "CommRegistry.h"

#include "CommService.h"

#include <QDebug>
#include <QHash>
#include <QThread>

namespace {

// This table owns the records; the services are handed the same pointers, so a record must outlive
// them.
QHash<qint32, CommVariable *> commVariables;
QList<CommService *> commServices;
QList<QThread *> commThreads;

QHash<int, CommDriverFactory> &factories()
{
    // Made on first use, so a driver could register even during static initialisation, before the
    // globals above exist.
    static QHash<int, CommDriverFactory> table;
    return table;
}

CommVariable *recordOf(int id)
{
    if (commVariables.isEmpty())
        return nullptr;
    return commVariables.value(id, nullptr);
}

int openConnection(int protocolId, const CommConnection &conn)
{
    const bool network = protocolId == ProtoTcpModbus || protocolId == ProtoGateWay;
    // Network protocols are matched with port 0, whatever the record's port field says.
    const int port = network ? 0 : conn.port;
    const auto f = factories().constFind(protocolId);
    const bool known = f != factories().cend();

    for (CommService *s : qAsConst(commServices)) {
        if (!s->isMyPort(protocolId, port))
            continue;
        // The FX line carries one connection per port.
        if (protocolId == ProtoMiProfx)
            return 0;
        // A service already has this port, so failing to add to it ends in 0 and never in a second
        // service on the same port.
        if (!known || !f->addConnection)
            return 0;
        // Any non-zero answer becomes 1; 0 means that the connection id is already held.
        return f->addConnection(s, conn) != 0 ? 1 : 0;
    }

    if (!known || !f->create) {
        qDebug() << "no driver for protocol" << protocolId;
        return 0;
    }
    CommService *service = f->create(conn);
    if (!service)
        return 0;
    auto *thread = new QThread;
    // The slot is connected by name because CommService itself declares no slot_run(); each
    // concrete service brings its own.
    QObject::connect(thread, SIGNAL(started()), service, SLOT(slot_run()));
    // The service moves before the thread starts, so slot_run() runs in the new thread and not in
    // the caller's. A QObject can move only without a parent, which the CommService constructor
    // ensures.
    service->moveToThread(thread);
    thread->start(QThread::InheritPriority);
    commServices.append(service);
    commThreads.append(thread);
    return 1;
}

} // namespace

void registerCommDriver(int protocolId, const CommDriverFactory &factory)
{
    factories().insert(protocolId, factory);
}

bool hasCommDriver(int protocolId)
{
    return factories().contains(protocolId);
}

const QList<CommService *> &commServiceList()
{
    return commServices;
}

const QList<QThread *> &commThreadList()
{
    return commThreads;
}

int addCommVariable(const CommVariable &head)
{
    // A known id keeps its first record, and the caller gets 0 just as for a new one.
    if (commVariables.contains(head.id))
        return 0;
    // Only the address and cycle fields are copied. The chunks of `head` are left out, because a
    // record's chunks are deleted with it at shutdown and must not be shared.
    auto *rec = new CommVariable;
    rec->id = head.id;
    rec->connectId = head.connectId;
    rec->cycle = head.cycle;
    rec->area = head.area;
    rec->dbNumber = head.dbNumber;
    rec->byte_offset = head.byte_offset;
    rec->bit_offset = head.bit_offset;
    rec->length = head.length;
    rec->dataType = head.dataType;
    rec->writeStatus = 0;
    rec->quality = CommVariable::NoValueYet;
    rec->pendingWriteCount = 0;
    commVariables.insert(rec->id, rec);
    // The first service that answers 0 ends the search. If none does, the record stays in the
    // table and the result is still 0.
    for (CommService *s : qAsConst(commServices)) {
        if (s->addVariable(rec) == 0)
            break;
    }
    return 0;
}

int registerCommVariable(int id)
{
    CommVariable *rec = recordOf(id);
    if (!rec)
        return -1;
    for (CommService *s : qAsConst(commServices)) {
        if (s->registerVariable(rec) == 0)
            break;
    }
    return 0;
}

int unregisterCommVariable(int id)
{
    CommVariable *rec = recordOf(id);
    if (!rec)
        return -1;
    // elapsedTicks() takes a start of -1 as a full day gone by, so the variable no longer counts
    // as recently polled.
    rec->lastPollTick = -1;
    for (CommService *s : qAsConst(commServices)) {
        if (s->unregisterVariable(rec) == 0)
            break;
    }
    return 0;
}

int readCommVariable(int id, char *buf, int length)
{
    CommVariable *rec = recordOf(id);
    if (!rec)
        return -1;
    for (CommService *s : qAsConst(commServices)) {
        // A negative result passes the question on to the next service; 0 or more is the final
        // answer, whatever it means.
        const int r = s->readValue(rec, buf, length);
        if (r >= 0)
            return r;
    }
    // No service holds the variable's connection: there is no value.
    return -1;
}

int writeCommVariable(int id, const char *data, int length)
{
    CommVariable *rec = recordOf(id);
    if (!rec)
        return -1;
    for (CommService *s : qAsConst(commServices)) {
        const int r = s->writeValue(rec, data, length);
        if (r >= 0)
            return r;
    }
    // No service holds the connection: nothing was queued, as when offline.
    return 1;
}

int getCommVariableQuality(int id)
{
    CommVariable *rec = recordOf(id);
    if (!rec)
        return -1;
    // The answer is the write status, not the `quality` field. A variable split into chunks has
    // one status per chunk and reports the first that is not 0: 0, 3, 1 gives 3.
    if (rec->chunks.isEmpty())
        return rec->writeStatus;
    for (CommVariable *ch : qAsConst(rec->chunks)) {
        const int st = ch->writeStatus;
        if (st != 0)
            return st;
    }
    return 0;
}

int getConnectionState(int connectId)
{
    for (CommService *s : qAsConst(commServices)) {
        const int r = s->connectionState(connectId);
        if (r >= 0)
            return r;
    }
    // An id that no service knows gives 0 as well, so callers cannot tell it from a connection in
    // state 0.
    return 0;
}

int takeCommUpdates(QList<CommUpdate> &list)
{
    // Every service is asked, unlike in the calls above that stop at the first taker, and the
    // counts are summed.
    int n = 0;
    for (CommService *s : qAsConst(commServices))
        n += s->takeUpdates(list);
    return n;
}

void shutdownCommServices()
{
    // deleteLater() leaves the deletion to the service's own thread, which does it in its event
    // loop or while finishing. It is therefore posted before the threads are told to end.
    for (CommService *s : qAsConst(commServices))
        s->deleteLater();
    for (QThread *t : qAsConst(commThreads)) {
        // exit() only asks the event loop to stop. wait() blocks until the thread has really
        // ended, as deleting a running QThread aborts the program.
        t->exit(0);
        t->wait();
        delete t;
    }
    commServices.clear();
    commThreads.clear();
    // The records go last, when no service thread is left that could still use a pointer to them.
    for (CommVariable *rec : qAsConst(commVariables)) {
        qDeleteAll(rec->chunks);
        delete rec;
    }
    commVariables.clear();
}

// These creators differ only in the protocol id; each returns 1 when the connection was opened or
// added and 0 otherwise.
int openModbusConnection(const CommConnection &c) { return openConnection(ProtoModbus, c); }
int openPpiMpiConnection(const CommConnection &c) { return openConnection(ProtoPpiMpi, c); }
int openHostlinkConnection(const CommConnection &c) { return openConnection(ProtoHostlink, c); }
int openMiProtocol4Connection(const CommConnection &c) { return openConnection(ProtoMiProtocol4, c); }
int openMiProfxConnection(const CommConnection &c) { return openConnection(ProtoMiProfx, c); }
int openFinHostlinkConnection(const CommConnection &c) { return openConnection(ProtoFinHostlink, c); }
int openMewtocolConnection(const CommConnection &c) { return openConnection(ProtoMewtocol, c); }
int openDvpConnection(const CommConnection &c) { return openConnection(ProtoDvp, c); }
int openFatekConnection(const CommConnection &c) { return openConnection(ProtoFatek, c); }
int openCnetConnection(const CommConnection &c) { return openConnection(ProtoCnet, c); }
int openMpi300Connection(const CommConnection &c) { return openConnection(ProtoMpi300, c); }
int openFpConnection(const CommConnection &c) { return openConnection(ProtoFp, c); }
int openTcpModbusConnection(const CommConnection &c) { return openConnection(ProtoTcpModbus, c); }
int openGateWayConnection(const CommConnection &c) { return openConnection(ProtoGateWay, c); }

int commProtocolForDriverName(const QString &name)
{
    // Built once, on the first call. Several names may share a protocol, as the two that lead to
    // ProtoMpi300 do.
    static const QHash<QString, int> names = {
        {QStringLiteral("Modicon MODBUS"), ProtoModbus},
        {QStringLiteral("SIMATIC S7 200"), ProtoPpiMpi},
        {QStringLiteral("DUNMARSH ZEMB 200"), ProtoPpiMpi},
        {QStringLiteral("Omron Hostlink / Multilink"), ProtoHostlink},
        {QStringLiteral("Mitsubishi Protocol 4"), ProtoMiProtocol4},
        {QStringLiteral("Mitsubishi FX"), ProtoMiProfx},
        {QStringLiteral("Omron Finslink"), ProtoFinHostlink},
        {QStringLiteral("Panasonic Mewtocol"), ProtoMewtocol},
        {QStringLiteral("Delta DVP"), ProtoDvp},
        {QStringLiteral("Fatek FBs"), ProtoFatek},
        {QStringLiteral("LS MASTER-K Cnet"), ProtoCnet},
        {QStringLiteral("SIMATIC S7 300"), ProtoMpi300},
        {QStringLiteral("DUNMARSH ZEMB 300"), ProtoMpi300},
        {QStringLiteral("BRIGHTEK Micro Printer"), ProtoFp},
        {QStringLiteral("Modicon MODBUS TCP/IP"), ProtoTcpModbus},
        {QStringLiteral("DUNMARSH Gateway"), ProtoGateWay},
    };
    // The name must match exactly, including case. 0 is free to mean unknown because protocol ids
    // start at 1.
    return names.value(name, 0);
}

int openCommConnection(const QString &driverName, const CommConnection &conn)
{
    const int p = commProtocolForDriverName(driverName);
    if (p == 0)
        return 0;
    return openConnection(p, conn);
}

const QHash<qint32, CommVariable *> &commVariableTable()
{
    return commVariables;
}
