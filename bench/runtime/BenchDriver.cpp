#include "BenchDriver.h"

#include <QMutexLocker>

#include <cstring>

BenchDriver::BenchDriver(int protocolId, int connectId) : m_protocol(protocolId), m_connectId(connectId) {}

void BenchDriver::stagePass(quint16 value)
{
    QMutexLocker l(&m_lock);
    m_value = value;
    m_updates.clear();
    m_updates.reserve(m_vars.size());
    for (int v : qAsConst(m_vars))
        m_updates.append(ValueUpdate{v, ValueUpdate::ReadResult, ValueUpdate::StatusGood});
}

bool BenchDriver::isMyPort(int protocolId, int)
{
    return protocolId == m_protocol;
}

int BenchDriver::takeUpdates(QList<ValueUpdate> &list)
{
    QMutexLocker l(&m_lock);
    const int n = m_updates.size();
    list.append(m_updates);
    m_updates.clear();
    return n;
}

int BenchDriver::connectionState(int connectId)
{
    return connectId == m_connectId ? 2 : -1;
}

int BenchDriver::registerVariable(CommVariable *var)
{
    return var->connectId == m_connectId ? 0 : -1;
}

int BenchDriver::unregisterVariable(CommVariable *var)
{
    return var->connectId == m_connectId ? 0 : -1;
}

int BenchDriver::readValue(CommVariable *var, char *buf, int length)
{
    if (var->connectId != m_connectId)
        return -1;
    QMutexLocker l(&m_lock);
    const quint16 v = m_value;
    std::memcpy(buf, &v, size_t(qMin(length, 2)));
    return 0;
}

int BenchDriver::writeValue(CommVariable *var, const char *, int)
{
    return var->connectId == m_connectId ? 0 : -1;
}

int BenchDriver::addVariable(CommVariable *var)
{
    if (var->connectId != m_connectId)
        return -1;
    QMutexLocker l(&m_lock);
    m_vars.append(var->id);
    return 0;
}
