#pragma once

#include "CommVariable.h"
#include "CommUpdate.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QTime>

// Base of every PLC driver service. The GUI thread calls the eight
// operations through the driver registry; the service's own thread polls.
// Each concrete service also has a slot `slot_run`, started from its thread.
class CommService : public QObject
{
    Q_OBJECT
public:
    static constexpr int TicksPerDay = 86400000;

    CommService();
    ~CommService() override;

    virtual bool isMyPort(int protocolId, int port) = 0;
    virtual int takeUpdates(QList<CommUpdate> &list) = 0;
    virtual int connectionState(int connectId) = 0;
    virtual int registerVariable(CommVariable *var) = 0;
    virtual int unregisterVariable(CommVariable *var) = 0;
    virtual int readValue(CommVariable *var, char *buf, int length) = 0;
    virtual int writeValue(CommVariable *var, const char *data, int length) = 0;
    virtual int addVariable(CommVariable *var) = 0;

    // Service clock: milliseconds of activity within one day, immune to
    // clock changes. Only the service's own thread calls it.
    int currentTick();
    // The same step taken for a given time of day.
    int tickAt(const QTime &now);

    static int elapsedTicks(int from, int to);
    static int dataTypeWidth(int dataTypeCode);

protected:
    QMutex valueMutex;
    QMutex writeMutex;
    QMutex pollMutex;
    QMutex immediateMutex;
    QMutex updateMutex;
    QMutex spareMutex;

    QTime lastTime;
    qint32 tick = 0;

private:
    QTime localTimeNow();

    // The local time's offset from UTC, and when it was last taken.
    qint64 offsetTakenAt = -1;
    qint64 offsetMs = 0;
};
