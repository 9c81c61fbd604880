#pragma once

#include "CommConnection.h"
#include "CommService.h"
#include "DriverConnection.h"

#include <QHash>
#include <QList>
#include <QMutex>

class QTimer;

// What sets one driver's share of the engine apart from another's.
struct DriverTraits
{
    int protocolId = 0;
    bool matchPort = false;         // isMyPort also compares the first connection's port
    bool keepsLinkEntry = false;    // takeUpdates keeps the 65535 entry
    bool defersWrites = false;      // writeValue queues to deferredWrites
    bool bitChunksInBits = false;   // bit-type chunk lengths count bits
    bool offlineOnRegister = false; // registerVariable publishes {id, 0, 3} while offline
};

// The shared implementation of the communication-service operations and of
// the cycle around them. A driver supplies its connection record, the hooks
// and its cycle slot, which calls runPass().
class DriverService : public CommService
{
    Q_OBJECT
public:
    static constexpr int MaxOutstandingRequests = 34;

    explicit DriverService(const DriverTraits &traits);
    ~DriverService() override;

    bool isMyPort(int protocolId, int port) override;
    int takeUpdates(QList<CommUpdate> &list) override;
    int connectionState(int connectId) override;
    int registerVariable(CommVariable *var) override;
    int unregisterVariable(CommVariable *var) override;
    int readValue(CommVariable *var, char *buf, int length) override;
    int writeValue(CommVariable *var, const char *data, int length) override;

    // Safe from the GUI thread while the service thread runs its cycle.
    virtual int addConnection(const CommConnection &rec);

    const DriverTraits &traits() const { return m_traits; }
    int connectionCount() const;

protected:
    // Hooks.
    virtual DriverConnection *newConnection(const CommConnection &rec);
    virtual int copyOut(CommVariable *var, char *buf, int length) = 0;
    virtual int storeWrite(CommVariable *var, const char *data, int length) = 0;
    virtual bool writeStep(DriverConnection *conn);
    virtual bool scheduleStep(DriverConnection *conn);
    virtual bool readStep(DriverConnection *conn);
    virtual bool completionStep(DriverConnection *conn);
    virtual bool sendReadRequest(DriverConnection *conn, CommVariable &request);
    // False while the link still needs its set-up (the S7 lines' init record).
    virtual bool linkReady();
    // The part of a pass run instead of steps 2 and 4 while !linkReady().
    virtual void setUpPass();
    // Interval for the next pass.
    virtual int passInterval(bool foundWork) = 0;
    virtual int outstandingRequestCount() const;

    // Engine steps.
    void runPass();
    void startCycle(int firstIntervalMs);
    bool mergeDeferredWrites(DriverConnection *conn);
    // The steps of a pass for one connection whose reply has just come in,
    // so its next queued request goes at once: writes first.
    void sendNextFor(DriverConnection *conn);
    bool promoteImmediateReads(DriverConnection *conn);
    bool schedulePolls(DriverConnection *conn);
    void publishOfflineIfDown(int connectId, CommVariable *var);
    bool hasOutstanding(DriverConnection *conn) const;
    bool isPending(DriverConnection *conn, CommVariable *var) const;
    bool sendPlannedRead(DriverConnection *conn);
    void handOver();
    void stageUpdate(qint32 varId, quint8 kind, quint8 status);
    int chunkBytes(const CommVariable *chunk) const;

    DriverConnection *findConnection(int id) const;
    QList<DriverConnection *> connectionSnapshot() const;

    // By CommUpdate::key().
    QHash<qint64, CommUpdate> publishedUpdates;
    QHash<qint64, CommUpdate> stagedUpdates;
    qint32 cycleTick = 0;
    QTimer *cycleTimer = nullptr;

private:
    DriverTraits m_traits;
    // Guards the list itself; entries are never removed before destruction,
    // so a pointer taken under it stays valid.
    mutable QMutex m_connectionsMutex;
    QList<DriverConnection *> connections;
};
