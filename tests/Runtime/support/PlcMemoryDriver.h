#pragma once

#include "CommConnection.h"
#include "CommService.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QSet>

// A communication service whose PLC is a table of bytes per variable.
// The test sets values and link states; the tag service sees them through
// the registry as it would see a real driver's cache. Thread-safe.
class PlcMemoryDriver : public CommService
{
    Q_OBJECT
public:
    PlcMemoryDriver(int protocolId, const CommConnection &first);
    ~PlcMemoryDriver() override;

    // Registers the driver for a protocol id with the registry.
    static void install(int protocolId);
    static QList<PlcMemoryDriver *> instances();
    static PlcMemoryDriver *forProtocol(int protocolId);

    // Test side.
    void setBytes(int varId, const QByteArray &bytes, bool announce = true);
    void setQuality(int varId, int quality, bool announce = true);
    void pushUpdate(int varId, quint8 kind, quint8 status);
    void setLinkState(int connectId, int state);
    void setWriteResult(int result);
    void setPendingQuality(int varId, int quality);
    QByteArray bytes(int varId) const;
    QList<QPair<int, QByteArray>> writes() const;
    void clearWrites();
    QSet<int> polled() const;
    int registerCount(int varId) const;
    QList<CommVariable> addedHeads() const;
    CommVariable head(int varId) const;
    QList<CommConnection> connections() const;
    int protocol() const { return m_protocol; }

    bool isMyPort(int protocolId, int port) override;
    int takeUpdates(QList<ValueUpdate> &list) override;
    int connectionState(int connectId) override;
    int registerVariable(CommVariable *var) override;
    int unregisterVariable(CommVariable *var) override;
    int readValue(CommVariable *var, char *buf, int length) override;
    int writeValue(CommVariable *var, const char *data, int length) override;
    int addVariable(CommVariable *var) override;
    int addConnection(const CommConnection &c);

public slots:
    void slot_run() {}

private:
    bool mine(int connectId) const;

    mutable QMutex m_lock;
    int m_protocol;
    QList<CommConnection> m_connections;
    QHash<int, int> m_linkState;
    QHash<int, QByteArray> m_bytes;
    QHash<int, int> m_quality;
    QHash<int, CommVariable *> m_vars;
    QList<CommVariable> m_heads;
    QList<ValueUpdate> m_updates;
    QList<QPair<int, QByteArray>> m_writes;
    QSet<int> m_polled;
    QHash<int, int> m_registerCount;
    int m_writeResult = 0;
};
