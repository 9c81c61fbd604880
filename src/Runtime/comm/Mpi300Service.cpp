#include "Mpi300Service.h"

#include "CommRegistry.h"
#include "S7Value.h"

#include <QMutexLocker>

namespace {

DriverTraits traits300()
{
    DriverTraits t;
    t.protocolId = Mpi300Service::ProtocolId;
    t.matchPort = true;
    t.keepsLinkEntry = true;
    t.offlineOnRegister = true;
    return t;
}

} // namespace

Mpi300Service::Mpi300Service(const CommConnection &first)
    : S7LineService(traits300(), S7Pdu::Line300, TunnelType, first)
{
}

Mpi300Service::~Mpi300Service() = default;

void Mpi300Service::registerDriver()
{
    CommDriverFactory f;
    f.create = [](const CommConnection &c) -> CommService * { return new Mpi300Service(c); };
    f.addConnection = [](CommService *s, const CommConnection &c) {
        return static_cast<Mpi300Service *>(s)->addConnection(c);
    };
    registerCommDriver(ProtocolId, f);
}

int Mpi300Service::copyOut(CommVariable *var, char *buf, int length)
{
    if (var->quality != 0)
        return var->quality;
    if (S7Value::toHost(S7Pdu::Line300, *var, buf, length) != 0) {
        var->quality = CommVariable::Failed;
        return var->quality;
    }
    return 0;
}

int Mpi300Service::storeWrite(CommVariable *var, const char *data, int length)
{
    QMutexLocker lock(&valueMutex);
    const int size = S7Value::hostSize(S7Pdu::Line300, *var);
    QByteArray host(data, qMax(0, qMin(length, size)));
    host.append(QByteArray(size - host.size(), '\0'));
    // One pending value: a later write replaces one not yet sent.
    var->pendingWrites = host;
    S7Value::mirrorToCache(S7Pdu::Line300, *var, host);
    var->lastPollTick = -1;
    var->writeStatus = 225;
    return var->quality;
}
