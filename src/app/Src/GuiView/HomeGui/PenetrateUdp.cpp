#include "PenetrateUdp.h"

#include "ClientSession.h"
#include "OutputPacket.h"
#include "PayloadCipher.h"
#include "ProjectPage.h"
#include "UdpL1Processor.h"

#include <QMutexLocker>

namespace {
const quint16 CmdData = 0x1000;
}

quint32 PenetrateUdp::frameSequence = 0;

PenetrateUdp::PenetrateUdp(QObject* parent) : QObject(parent) {}

int PenetrateUdp::writeDatagram(const QByteArray& data)
{
    ProjectPage* page = ProjectPage::runningPage();
    if (!page || !m_channel)
        return 0;
    if (!ProjectPage::isDeviceUnblocked(m_deviceName))
        return 0;
    if (m_channel->channelKey.size() != KeyObject::Size || m_channel->relayPort == 0)
        return 0;
    const quint64 deviceId = page->deviceIdByName(m_deviceName);
    const KeyObject key(m_channel->channelKey.constData());
    OutputPacket packet(currentUserId(), CmdData, deviceId);
    if (packet.pack(data.constData(), data.size(), &key) < 0)
        return 0;
    {
        QMutexLocker lock(&m_mutex);
        ++frameSequence;
        packet.renumber(quint16(frameSequence & 0xFFFF));
    }
    UdpL1Processor* link = UdpL1Processor::instance();
    if (!link)
        return 0;
    const qint64 sent = link->writeDatagram(packet.frame(), m_channel->relayAddress, m_channel->relayPort);
    return quint16(sent) == quint16(packet.frame().size()) && sent > 0 ? data.size() : 0;
}
