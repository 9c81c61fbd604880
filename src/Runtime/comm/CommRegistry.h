#pragma once

#include "CommConnection.h"
#include "CommDriverFactory.h"
#include "CommVariable.h"
#include "CommUpdate.h"

#include <QHash>
#include <QList>
#include <QString>

class CommService;
class QThread;

// Driver registry: process-wide tables of services, their threads and the
// registry's own copy of every PLC variable. GUI thread only.

enum CommProtocol {
    ProtoModbus = 1,
    ProtoPpiMpi = 2,
    ProtoHostlink = 3,
    ProtoMiProtocol4 = 4,
    ProtoMiProfx = 5,
    ProtoFinHostlink = 6,
    ProtoMewtocol = 7,
    ProtoDvp = 8,
    ProtoFatek = 9,
    ProtoCnet = 10,
    ProtoMpi300 = 11,
    ProtoFp = 12,
    ProtoTcpModbus = 13,
    ProtoGateWay = 14
};

int addCommVariable(const CommVariable &head);
int registerCommVariable(int id);
int unregisterCommVariable(int id);
int readCommVariable(int id, char *buf, int length);
int writeCommVariable(int id, const char *data, int length);
int getCommVariableQuality(int id);
int getConnectionState(int connectId);
int takeCommUpdates(QList<CommUpdate> &list);
void shutdownCommServices();

int openModbusConnection(const CommConnection &conn);
int openPpiMpiConnection(const CommConnection &conn);
int openHostlinkConnection(const CommConnection &conn);
int openMiProtocol4Connection(const CommConnection &conn);
int openMiProfxConnection(const CommConnection &conn);
int openFinHostlinkConnection(const CommConnection &conn);
int openMewtocolConnection(const CommConnection &conn);
int openDvpConnection(const CommConnection &conn);
int openFatekConnection(const CommConnection &conn);
int openCnetConnection(const CommConnection &conn);
int openMpi300Connection(const CommConnection &conn);
int openFpConnection(const CommConnection &conn);
int openTcpModbusConnection(const CommConnection &conn);
int openGateWayConnection(const CommConnection &conn);

// Protocol id for a connection's driver name, 0 for an unknown name.
int commProtocolForDriverName(const QString &driverName);
// The creator of the driver name's protocol; 0 for an unknown name.
int openCommConnection(const QString &driverName, const CommConnection &conn);

// Where the drivers plug in: one factory per protocol id.
void registerCommDriver(int protocolId, const CommDriverFactory &factory);
bool hasCommDriver(int protocolId);

// Read-only views of the tables.
const QList<CommService *> &commServiceList();
const QList<QThread *> &commThreadList();
// The registered variables, by variable id.
const QHash<qint32, CommVariable *> &commVariableTable();
