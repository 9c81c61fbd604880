#include "GateWayService.h"

#include "CommRegistry.h"
#include "S7Pdu.h"
#include "S7ReadPlanner.h"
#include "S7Value.h"
#include "UDPL1L2.h"

#include <QDebug>
#include <QMutexLocker>
#include <QTimer>

namespace {

constexpr S7Pdu::Line kLine = S7Pdu::Line200;

DriverTraits gatewayTraits()
{
    DriverTraits t;
    t.protocolId = GateWayService::ProtocolId;
    t.keepsLinkEntry = true;
    t.offlineOnRegister = true;
    return t;
}

} // namespace

GateWayService::GateWayService(const CommConnection &first) : DriverService(gatewayTraits())
{
    addConnection(first);
    cycleTick = currentTick();
    connect(this, &GateWayService::startRuntime, this, &GateWayService::slot_runTimeout);
}

GateWayService::~GateWayService()
{
    delete m_link;
    m_link = nullptr;
}

void GateWayService::registerDriver()
{
    qRegisterMetaType<UdpL7Msg>();
    CommDriverFactory f;
    f.create = [](const CommConnection &c) -> CommService * { return new GateWayService(c); };
    f.addConnection = [](CommService *s, const CommConnection &c) {
        return static_cast<GateWayService *>(s)->addConnection(c);
    };
    registerCommDriver(ProtocolId, f);
}

DriverConnection *GateWayService::newConnection(const CommConnection &rec)
{
    return new GateWayConnection(rec);
}

int GateWayService::addVariable(CommVariable *var)
{
    if (!findConnection(var->connectId))
        return -1;
    S7ReadPlanner::split(kLine, var);
    return 0;
}

void GateWayService::slot_run()
{
    m_link = new UDPL1L2;
    // Queued: an answer may be handed up while a request is being written.
    connect(m_link, &UDPL1L2::readyRead, this, &GateWayService::slot_readCOMData, Qt::QueuedConnection);
    connect(this, &GateWayService::writeMsg, m_link, &UDPL1L2::slot_writeMsg);
    startCycle(100);
    emit startRuntime();
}

void GateWayService::slot_runTimeout()
{
    runPass();
}

int GateWayService::passInterval(bool)
{
    return 100;
}

int GateWayService::copyOut(CommVariable *var, char *buf, int length)
{
    if (var->quality != 0)
        return var->quality;
    S7Value::toHost(kLine, *var, buf, length);
    return 0;
}

int GateWayService::storeWrite(CommVariable *var, const char *data, int length)
{
    QMutexLocker lock(&valueMutex);
    const int n = qMax(0, qMin(length, var->length));
    if (var->pendingWrites.size() < n)
        var->pendingWrites.resize(n);
    var->pendingWrites.replace(0, n, data, n);
    S7Value::mirrorToCache(kLine, *var, var->pendingWrites);
    var->lastPollTick = -1;
    var->writeStatus = 225;
    return var->quality;
}

bool GateWayService::writeStep(DriverConnection *dc)
{
    auto *c = static_cast<GateWayConnection *>(dc);
    if (c->writeInFlight > 0 || !c->requestVarsList.isEmpty())
        return false;
    QMutexLocker lock(&writeMutex);
    if (c->writeQueue.isEmpty())
        return false;
    const int k = buildWriteRequest(c);
    if (k > 0) {
        c->writeInFlight = k;
        return true;
    }
    CommVariable *v = c->writeQueue.takeFirst();
    v->writeStatus = CommVariable::Refused;
    stageUpdate(v->id, CommUpdate::ReadResult, v->quality);
    return true;
}

int GateWayService::buildWriteRequest(GateWayConnection *c)
{
    QList<S7Pdu::Item> specs;
    QList<S7Pdu::DataItem> data;
    {
        QMutexLocker lock(&valueMutex);
        int total = 0;
        for (CommVariable *v : c->writeQueue) {
            if (specs.size() >= MaxWriteVars)
                break;
            const bool elementised = S7Pdu::isTimer200(v->area) || S7Pdu::isCounter200(v->area);
            const int size = (elementised ? S7Pdu::answerSize(kLine, *v) : v->length) + S7Pdu::ItemOverhead;
            if (total + size > S7Pdu::MaxPayload)
                break;
            QByteArray plc;
            S7Pdu::Item spec;
            S7Pdu::DataItem item;
            const bool ok = v->length > 0 && S7Value::toPlc(kLine, *v, v->pendingWrites, &plc)
                && S7Pdu::writeItem(kLine, *v, plc, &spec, &item);
            if (!ok) {
                // It fails on its own turn; the good entries ahead still go out.
                if (specs.isEmpty())
                    return -1;
                break;
            }
            specs.append(spec);
            data.append(item);
            total += size;
        }
    }
    if (specs.isEmpty())
        return -1;
    QByteArray msg = S7Pdu::writeJob(specs, data);
    msg.append(char(c->station));
    emit writeMsg(c->ipText, c->port, c->id, msg);
    return specs.size();
}

bool GateWayService::readStep(DriverConnection *dc)
{
    auto *c = static_cast<GateWayConnection *>(dc);
    if (c->writeInFlight > 0 || !c->requestVarsList.isEmpty())
        return false;
    planRead(c);
    return sendRead(c);
}

void GateWayService::planRead(GateWayConnection *c)
{
    const S7ReadPlanner::Plan p = S7ReadPlanner::plan(kLine, c->readQueue.items());
    c->plannedVarsList = p.vars;
    c->plannedVar = p.range;
}

bool GateWayService::sendRead(GateWayConnection *c)
{
    if (c->writeInFlight != 0 || !c->requestVarsList.isEmpty() || c->plannedVarsList.isEmpty())
        return false;
    c->requestVarsList = c->plannedVarsList.items();
    c->requestVar = c->plannedVar;
    for (CommVariable *v : c->plannedVarsList)
        c->readQueue.removeAll(v);
    c->plannedVarsList.clear();
    if (buildReadRequest(c) >= 1)
        return true;
    // Nothing went out: no value can come back for these.
    for (CommVariable *v : c->requestVarsList) {
        v->quality = CommVariable::Refused;
        stageUpdate(v->id, CommUpdate::ReadResult, CommVariable::Refused);
    }
    c->requestVarsList.clear();
    return false;
}

int GateWayService::buildReadRequest(GateWayConnection *c)
{
    QList<S7Pdu::Item> items;
    const CommVariable &rv = c->requestVar;
    if (rv.byte_offset >= 0 && rv.length >= 1) {
        S7Pdu::Item it;
        if (!S7Pdu::readItem(kLine, rv, &it))
            return -1;
        items.append(it);
    } else {
        for (CommVariable *v : c->requestVarsList) {
            S7Pdu::Item it;
            if (!S7Pdu::readItem(kLine, *v, &it))
                return -1;
            items.append(it);
        }
    }
    if (items.isEmpty())
        return -1;
    QByteArray msg = S7Pdu::readJob(items);
    msg.append(char(c->station));
    emit writeMsg(c->ipText, c->port, c->id, msg);
    return c->requestVarsList.size();
}

void GateWayService::slot_readCOMData()
{
    if (!m_link)
        return;
    UdpL7Msg msg;
    while (m_link->takeMessage(msg)) {
        GateWayConnection *c = nullptr;
        for (DriverConnection *dc : connectionSnapshot()) {
            auto *g = static_cast<GateWayConnection *>(dc);
            if (g->ipText == msg.address && g->port == msg.port && g->station == msg.station) {
                c = g;
                break;
            }
        }
        if (!c) {
            qDebug() << "unexpect connect ID  " << msg.keyText();
            continue;
        }
        UdpL7Msg answer = msg;
        if (!msg.failed && (msg.data.isEmpty() || quint8(msg.data.at(msg.data.size() - 1)) != c->station)) {
            // A damaged answer still ends its request: as one that carries
            // nothing, so the reads and writes in it fail and the next go out.
            qDebug() << "answer without its station" << msg.keyText();
            answer.data.clear();
        } else {
            answer.data.chop(1);
        }
        QMutexLocker wlock(&writeMutex);
        QMutexLocker vlock(&valueMutex);
        if (!c->requestVarsList.isEmpty())
            parseReadAck(c, answer);
        else if (c->writeInFlight > 0)
            parseWriteAck(c, answer);
        else
            qDebug() << "unexpect data packet" << "data: " << answer.data.toHex() << " err: " << answer.failed;
    }
}

void GateWayService::failInFlight(GateWayConnection *c)
{
    for (CommVariable *v : c->requestVarsList) {
        v->quality = CommVariable::Failed;
        stageUpdate(v->id, CommUpdate::ReadResult, CommUpdate::StatusOffline);
    }
}

void GateWayService::parseReadAck(GateWayConnection *c, const UdpL7Msg &msg)
{
    const CommVariable &rv = c->requestVar;
    const int n = c->requestVarsList.size();
    if (msg.failed) {
        c->linkState = 1;
        stageUpdate(CommVariable::LinkEntryId, CommUpdate::ReadResult, CommUpdate::StatusOffline);
        {
            QMutexLocker lock(&pollMutex);
            for (CommVariable *v : c->pollList) {
                v->quality = CommVariable::Failed;
                v->lastPollTick = -1;
                v->isolated = 0;
                stageUpdate(v->id, CommUpdate::ReadResult, CommUpdate::StatusOffline);
            }
        }
        failInFlight(c);
        c->requestVarsList.clear();
        return;
    }
    const QByteArray &pdu = msg.data;
    const S7Pdu::Ack ack = S7Pdu::parseAck(pdu);
    if (!ack.valid || ack.s7Error()) {
        failInFlight(c);
    } else if (rv.byte_offset < 0 || rv.length < 1) {
        if (ack.varNum != n) {
            qDebug() << "varible Num did not match" << "pParaAck->VarNum" << ack.varNum
                     << "pConnect->requestVarsList.count()" << n;
            failInFlight(c);
        } else {
            const QList<S7Pdu::ReadItem> items = S7Pdu::readItems(pdu, ack, n);
            for (int i = 0; i < n; ++i) {
                CommVariable *v = c->requestVarsList.at(i);
                // An item shorter than its variable holds no whole value; the
                // bytes past its size belong to no variable.
                const int size = S7Pdu::answerSize(kLine, *v);
                if (i < items.size() && items.at(i).delivered() && items.at(i).bytes.size() >= size) {
                    const QByteArray bytes = items.at(i).bytes.left(size);
                    if (!c->writeQueue.contains(v)) {
                        if (v->value.size() < bytes.size())
                            v->value.resize(bytes.size());
                        v->value.replace(0, bytes.size(), bytes);
                        stageUpdate(v->id, CommUpdate::ReadResult, 0);
                    }
                    v->quality = 0;
                    v->isolated = 0;
                    c->linkState = 2;
                } else {
                    v->quality = CommVariable::Refused;
                    v->isolated = 1;
                }
            }
        }
    } else {
        const QList<S7Pdu::ReadItem> items = S7Pdu::readItems(pdu, ack, 1);
        if (ack.varNum == 1 && items.size() == 1 && items.first().delivered()) {
            const QByteArray &bytes = items.first().bytes;
            for (CommVariable *v : c->requestVarsList) {
                v->isolated = 0;
                c->linkState = 2;
                const int off = S7ReadPlanner::sliceOffset(kLine, rv, *v);
                const int size = S7Pdu::answerSize(kLine, *v);
                if (off < 0 || off + size > bytes.size()) {
                    qDebug() << "data length did not match" << "len" << bytes.size() << "pConnect->requestVar.len"
                             << rv.length;
                    v->quality = CommVariable::Refused;
                    stageUpdate(v->id, CommUpdate::ReadResult, CommVariable::Refused);
                    continue;
                }
                v->quality = 0;
                if (c->writeQueue.contains(v))
                    continue;
                if (v->value.size() < size)
                    v->value.resize(size);
                v->value.replace(0, size, bytes.mid(off, size));
                stageUpdate(v->id, CommUpdate::ReadResult, 0);
            }
        } else {
            for (CommVariable *v : c->requestVarsList) {
                v->isolated = 1;
                if (n == 1) {
                    v->quality = CommVariable::Refused;
                    stageUpdate(v->id, CommUpdate::ReadResult, CommVariable::Refused);
                } else {
                    v->lastPollTick = -1;
                }
            }
        }
    }
    c->requestVarsList.clear();
}

void GateWayService::parseWriteAck(GateWayConnection *c, const UdpL7Msg &msg)
{
    const int k = qMin(c->writeInFlight, c->writeQueue.size());
    const QList<CommVariable *> carried = c->writeQueue.items().mid(0, k);
    bool settled = false;
    if (!msg.failed) {
        const S7Pdu::Ack ack = S7Pdu::parseAck(msg.data);
        const QByteArray codes = S7Pdu::writeReturnCodes(msg.data, ack, k);
        if (ack.valid && !ack.s7Error() && ack.varNum == k && codes.size() == k) {
            for (int i = 0; i < k; ++i) {
                CommVariable *v = carried.at(i);
                v->writeStatus = quint8(codes.at(i)) == S7Pdu::ReturnOk ? 0 : CommVariable::Refused;
                stageUpdate(v->id, CommUpdate::ReadResult, v->quality);
            }
            settled = true;
        }
    }
    if (!settled) {
        // Unanswered, or an answer that settles none of them: they failed.
        for (CommVariable *v : carried) {
            v->writeStatus = CommVariable::Failed;
            stageUpdate(v->id, CommUpdate::ReadResult, v->quality);
        }
    }
    for (int i = 0; i < k; ++i)
        c->writeQueue.takeFirst();
    c->writeInFlight = 0;
}
