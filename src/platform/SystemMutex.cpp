#include "SystemMutex.h"

#include "NamedMutexBackend.h"

SystemMutex::SystemMutex(const QString& name)
{
    m_handle = new NamedMutexBackend(name);
    if (!m_handle->isValid()) {
        delete m_handle;
        m_handle = nullptr;
    }
}

SystemMutex::~SystemMutex()
{
    if (m_held) {
        m_held = false;
        m_handle->unlock();
    }
    delete m_handle;
}

bool SystemMutex::lock(quint32 timeoutMs)
{
    if (m_held)
        return true;
    if (!m_handle)
        return false;
    const int wait = timeoutMs == 0xFFFFFFFFu ? -1 : static_cast<int>(qMin<quint32>(timeoutMs, 0x7FFFFFFF));
    m_held = m_handle->tryLock(wait);
    return m_held;
}

void SystemMutex::unlock()
{
    if (!m_held)
        return;
    m_held = false;
    m_handle->unlock();
}
