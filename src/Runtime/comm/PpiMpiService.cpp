#include "PpiMpiService.h"

#include "CommRegistry.h"
#include "S7Value.h"

#include <QDebug>
#include <QMutexLocker>
#include <QThread>

namespace {

DriverTraits traits200()
{
    DriverTraits t;
    t.protocolId = PpiMpiService::ProtocolId;
    t.matchPort = true;
    t.keepsLinkEntry = true;
    t.offlineOnRegister = true;
    return t;
}

} // namespace

PpiMpiService::PpiMpiService(const CommConnection &first)
    : S7LineService(traits200(), S7Pdu::Line200, TunnelType, first)
{
}

PpiMpiService::~PpiMpiService() = default;

void PpiMpiService::registerDriver()
{
    CommDriverFactory f;
    f.create = [](const CommConnection &c) -> CommService * { return new PpiMpiService(c); };
    f.addConnection = [](CommService *s, const CommConnection &c) {
        return static_cast<PpiMpiService *>(s)->addConnection(c);
    };
    registerCommDriver(ProtocolId, f);
}

void PpiMpiService::logRun()
{
    qDebug() << "run " << QThread::currentThread();
}

int PpiMpiService::copyOut(CommVariable *var, char *buf, int length)
{
    if (var->quality != 0)
        return var->quality;
    S7Value::toHost(S7Pdu::Line200, *var, buf, length);
    return 0;
}

int PpiMpiService::storeWrite(CommVariable *var, const char *data, int length)
{
    QMutexLocker lock(&valueMutex);
    const int size = S7Value::hostSize(S7Pdu::Line200, *var);
    QByteArray host(data, qMax(0, qMin(length, size)));
    // Every queued value has the variable's size, so that they can be told apart.
    host.append(QByteArray(size - host.size(), '\0'));
    S7Value::mirrorToCache(S7Pdu::Line200, *var, host);
    if (var->pendingWriteCount == 0)
        var->pendingWrites.clear();
    var->pendingWrites.append(host);
    ++var->pendingWriteCount;
    var->lastPollTick = -1;
    var->writeStatus = 225;
    return var->quality;
}
