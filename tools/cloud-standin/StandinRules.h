#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

// Behaviour that tests script through the control channel.
class StandinRules
{
public:
    using Server = QPair<QString, quint16>;

    void setDelay(quint16 command, int ms);
    int delayFor(quint16 command) const { return m_delays.value(command, 0); }

    void setSilent(quint16 command, bool on);
    bool isSilent(quint16 command) const { return m_silent.contains(command); }

    // Replies to the command are kept until the hold ends (CloudStandin).
    void setHeld(quint16 command, bool on);
    bool isHeld(quint16 command) const { return m_held.contains(command); }

    // Discovery list; unset means the server lists itself.
    void setServers(const QList<Server> &servers);
    void clearServers();
    bool hasServers() const { return m_serversSet; }
    const QList<Server> &servers() const { return m_servers; }

    // Replies to the command carry this result byte and no body; the request
    // itself is not acted on.
    void setAnswer(quint16 command, quint8 result) { m_answers.insert(command, result); }
    void clearAnswer(quint16 command) { m_answers.remove(command); }
    bool hasAnswer(quint16 command) const { return m_answers.contains(command); }
    quint8 answerFor(quint16 command) const { return m_answers.value(command, 0); }

    // The n-th request of the command from now (1 the next one) is answered
    // with that result byte and not acted on; the others go as usual.
    void setRefusal(quint16 command, int nth, quint8 result) { m_refusals.insert(command, {nth, result}); }
    bool takeRefusal(quint16 command, quint8 *result);

    void setDiscoveryResult(quint8 result) { m_discoveryResult = result; }
    quint8 discoveryResult() const { return m_discoveryResult; }

    void reset();

private:
    QHash<quint16, int> m_delays;
    QSet<quint16> m_silent;
    QSet<quint16> m_held;
    QHash<quint16, quint8> m_answers;
    QHash<quint16, QPair<int, quint8>> m_refusals;
    QList<Server> m_servers;
    bool m_serversSet = false;
    quint8 m_discoveryResult = 1;
};
