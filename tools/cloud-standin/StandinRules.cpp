#include "StandinRules.h"

void StandinRules::setDelay(quint16 command, int ms)
{
    if (ms > 0)
        m_delays.insert(command, ms);
    else
        m_delays.remove(command);
}

void StandinRules::setSilent(quint16 command, bool on)
{
    if (on)
        m_silent.insert(command);
    else
        m_silent.remove(command);
}

void StandinRules::setHeld(quint16 command, bool on)
{
    if (on)
        m_held.insert(command);
    else
        m_held.remove(command);
}

void StandinRules::setServers(const QList<Server> &servers)
{
    m_servers = servers;
    m_serversSet = true;
}

void StandinRules::clearServers()
{
    m_servers.clear();
    m_serversSet = false;
}

bool StandinRules::takeRefusal(quint16 command, quint8 *result)
{
    auto it = m_refusals.find(command);
    if (it == m_refusals.end())
        return false;
    if (--it->first > 0)
        return false;
    *result = it->second;
    m_refusals.erase(it);
    return true;
}

void StandinRules::reset()
{
    m_delays.clear();
    m_silent.clear();
    m_held.clear();
    m_answers.clear();
    m_refusals.clear();
    clearServers();
    m_discoveryResult = 1;
}
