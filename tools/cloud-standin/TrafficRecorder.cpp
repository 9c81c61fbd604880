#include "TrafficRecorder.h"

TrafficRecorder::TrafficRecorder()
{
    m_clock.start();
}

void TrafficRecorder::noteFrame(quint16 command, bool udp)
{
    if (udp)
        ++m_udp[command];
    else
        ++m_tcp[command];
    m_times[command].append(m_clock.elapsed());
}

void TrafficRecorder::notePayload(quint16 command, const QByteArray &payload)
{
    QList<QByteArray> &kept = m_payloads[command];
    kept.append(payload);
    while (kept.size() > KeptPayloads)
        kept.removeFirst();
}
