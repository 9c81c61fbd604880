#pragma once

#include <QString>
#include <QtGlobal>

class NamedMutexBackend;

// Cross-process "in use" mark named after a path. A hold by any other
// object, in this process or another, makes lock() fail.
class SystemMutex
{
public:
    explicit SystemMutex(const QString& name);
    ~SystemMutex();
    SystemMutex(const SystemMutex&) = delete;
    SystemMutex& operator=(const SystemMutex&) = delete;

    // Waits at most timeoutMs (0xFFFFFFFF: no limit); true when held.
    bool lock(quint32 timeoutMs);
    void unlock();
    bool isHeld() const { return m_held; }

private:
    NamedMutexBackend* m_handle = nullptr;
    bool m_held = false;
};
