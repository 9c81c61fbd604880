// A remote programming session relaying datagrams over loopback: the
// programming software's datagrams go to the relay as one frame each, under
// the session's key and ids; the relay's datagrams reach the program that
// spoke last as one whole payload at most, and only the session's relay,
// device and key get anything through.
//
// Input: records of one flag byte (bit 0: from the software's side, else
// from the relay's; bit 1: from a second program, or on the relay's side
// from another address than the relay's; bit 2: the bytes are framed as the
// device would, under the session's key; bit 3: as a key refusal rather than
// data), a 16-bit length, then the bytes.
#include "../DrainDatagrams.h"
#include "ClientSession.h"
#include "Data/DeviceChannelInfo.h"
#include "Data/MyDeviceInfo.h"
#include "InputPacket.h"
#include "LocalAddresses.h"
#include "NetworkConfig.h"
#include "OutputPacket.h"
#include "PayloadCipher.h"
#include "RemoteProgramPrcss.h"
#include "UdpL1Processor.h"
#include "UdpL2Processor.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
// Addresses of their own, away from the other LAN targets'.
const QHostAddress kSession(QStringLiteral("127.0.57.8"));
const QHostAddress kRelay(QStringLiteral("127.0.57.5"));
const QHostAddress kSoftware(QStringLiteral("127.0.57.6"));
const QHostAddress kStranger(QStringLiteral("127.0.57.7"));
const QHostAddress kSecond(QStringLiteral("127.0.57.13"));
// Nothing listens here: whatever asks the service goes nowhere.
const char* const kService = "127.0.57.9";
const quint64 kUser = 4242;
const quint64 kDevice = 777001;
const quint16 kSessionPort = 23456;
const QByteArray kKey(KeyObject::Size, 'K');

UdpL2Processor* g_l2 = nullptr;
RemoteProgramPrcss* g_session = nullptr;
QUdpSocket* g_relay = nullptr;
QUdpSocket* g_relayStranger = nullptr;
QUdpSocket* g_software = nullptr;
QUdpSocket* g_second = nullptr;
// The program that spoke last, which the session answers.
QUdpSocket* g_speaker = nullptr;

QUdpSocket* bound(const QHostAddress& at)
{
    auto* s = new QUdpSocket;
    if (!s->bind(at, 0))
        std::abort();
    return s;
}
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    static QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    qRegisterMetaType<InputPacket>("InputPacket&");
    NetworkConfig* cfg = NetworkConfig::getInstance();
    cfg->ServerName = cfg->ServerNameTest = QString::fromLatin1(kService);
    cfg->ServerPort = cfg->ServerPortTest = 9;
    setCurrentUserId(kUser);
    LocalAddresses::setList({kSoftware, kSecond, kSession});
    RemoteProgramPrcss::setBindAddress(kSession);
    RemoteProgramPrcss::Timing timing;
    // No timer of the session runs out while an input is read.
    timing.openChannel = timing.heartbeat = timing.keyDelay = 3600 * 1000;
    timing.refusedKeySpread = 1;
    RemoteProgramPrcss::setTiming(timing);

    g_relay = bound(kRelay);
    g_relayStranger = bound(kStranger);
    g_software = bound(kSoftware);
    g_second = bound(kSecond);
    g_l2 = new UdpL2Processor;
    if (!g_l2->l1()->isBound())
        std::abort();
    g_l2->l1()->setServerAddress(QString::fromLatin1(kService), 9);

    auto* device = new MyDeviceInfo(kDevice);
    device->deviceType = 1;
    device->deviceName = QStringLiteral("plc");
    g_session = new RemoteProgramPrcss(device);
    QObject::connect(g_l2, &UdpL2Processor::readyReadFromDvc,
                     [](QByteArray& data, QHostAddress& from, quint16 port) {
                         g_session->processRelayDatagram(data, from, port);
                     });
    if (g_session->startOnPort(kSessionPort) != kSessionPort)
        std::abort();
    DeviceChannelInfo channel;
    channel.deviceId = kDevice;
    channel.relayAddress = kRelay;
    channel.relayPort = g_relay->localPort();
    channel.sessionKey = kKey;
    QList<DeviceChannelInfo> channels{channel};
    g_session->prcssRsltOpenChannel(1, channels);
    if (g_session->relayPort() != g_relay->localPort())
        std::abort();
    // The software speaks first, so the session knows where it is.
    g_software->writeDatagram(QByteArray("hello"), kSession, kSessionPort);
    g_speaker = g_software;
    g_session->rcvDataFromPrg();
    QCoreApplication::processEvents();
    drainDatagrams(g_relay);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const KeyObject key(kKey.constData());
    const quint16 l1Port = g_l2->l1()->localPort();
    size_t at = 0;
    int sent = 0;
    while (at + 3 <= size && sent < 32) {
        const quint8 flags = data[at];
        size_t n = (size_t(data[at + 1]) << 8) | data[at + 2];
        at += 3;
        n = qMin(n, size - at);
        const QByteArray bytes(reinterpret_cast<const char*>(data + at), int(n));
        at += n;
        ++sent;
        const bool fromSoftware = flags & 1;
        const bool stranger = flags & 2;
        if (fromSoftware) {
            QUdpSocket* from = stranger ? g_second : g_software;
            if (from->writeDatagram(bytes, kSession, kSessionPort) != bytes.size())
                continue;
            g_speaker = from;
            g_session->rcvDataFromPrg();
            const QList<QByteArray> frames = drainDatagrams(g_relay);
            if (frames.size() > 1)
                std::abort();
            // Framed whole under the session's key, from the account to the
            // device. (An empty datagram goes out as a frame of no payload,
            // which the frame reader refuses: nothing is checked of it.)
            if (!frames.isEmpty() && !bytes.isEmpty()) {
                InputPacket p;
                const QByteArray& f = frames.first();
                if (!p.readHeader(f.constData(), f.size()) || p.parse(f.constData(), f.size(), &key) < 0
                    || p.getSrcID() != kUser || p.getDestID() != kDevice || p.getCmd() != 0x1000
                    || p.rawData() != bytes)
                    std::abort();
            } else if (frames.isEmpty() && bytes.size() <= 1024) {
                std::abort();
            }
            continue;
        }
        QByteArray datagram = bytes;
        // Frames of no payload are refused by the frame reader.
        const bool framed = (flags & 4) && !bytes.isEmpty();
        const bool refusal = flags & 8;
        if (framed) {
            OutputPacket p(kDevice, refusal ? 0x1007 : 0x1000, kUser);
            if (p.pack(bytes.constData(), bytes.size(), &key) < 0)
                continue;
            datagram = p.frame();
        }
        QUdpSocket* from = stranger ? g_relayStranger : g_relay;
        if (from->writeDatagram(datagram, QHostAddress(QHostAddress::LocalHost), l1Port) != datagram.size())
            continue;
        g_l2->l1()->on_processPendingData();
        const QList<QByteArray> got = drainDatagrams(g_speaker);
        if (got.size() > 1 || (stranger && !got.isEmpty())
            || !drainDatagrams(g_speaker == g_software ? g_second : g_software).isEmpty())
            std::abort();
        // A data frame of the device under the key: its payload, whole,
        // unless it is a control message of the firmware update.
        const bool control = !bytes.isEmpty() && quint8(bytes.at(0)) == 0xFF && bytes.size() != 4;
        if (framed && !stranger && !refusal && !control && (got.size() != 1 || got.first() != bytes))
            std::abort();
        if (!got.isEmpty() && framed && got.first() != bytes)
            std::abort();
    }
    return 0;
}
