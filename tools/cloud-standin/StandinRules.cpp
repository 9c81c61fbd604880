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

void StandinRules::reset()
{
    m_delays.clear();
    m_silent.clear();
    m_answers.clear();
    clearServers();
    m_discoveryResult = 1;
}
