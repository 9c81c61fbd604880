#pragma once

#include "CommService.h"

#include <QHash>
#include <QList>
#include <QMutex>

// A service whose variables all change on demand: every staged pass hands
// out one update per variable with fresh bytes.
class BenchDriver : public CommService
{
    Q_OBJECT
public:
    explicit BenchDriver(int protocolId, int connectId);

    void stagePass(quint16 value);

    bool isMyPort(int protocolId, int port) override;
    int takeUpdates(QList<ValueUpdate> &list) override;
    int connectionState(int connectId) override;
    int registerVariable(CommVariable *var) override;
    int unregisterVariable(CommVariable *var) override;
    int readValue(CommVariable *var, char *buf, int length) override;
    int writeValue(CommVariable *var, const char *data, int length) override;
    int addVariable(CommVariable *var) override;

public slots:
    void slot_run() {}

private:
    QMutex m_lock;
    int m_protocol;
    int m_connectId;
    quint16 m_value = 0;
    QList<int> m_vars;
    QList<ValueUpdate> m_updates;
};
