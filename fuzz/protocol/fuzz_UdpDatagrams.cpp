// The client's UDP link fed datagrams over loopback: the socket reader
// hands each one on whole, and the frame layer sends the service's channel
// frames and every other sender's bytes on to the device side unchanged,
// and drops or decodes the rest.
//
// Input: records of one flag byte (bit 0: sent from the service's
// address, else from a device's) and a 16-bit length, then the bytes.
#include "InputPacket.h"
#include "UdpL1Processor.h"
#include "UdpL2Processor.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHostAddress>
#include <QUdpSocket>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
UdpL2Processor* g_l2 = nullptr;
QUdpSocket* g_service = nullptr;
QUdpSocket* g_device = nullptr;
int g_read = 0;
QByteArray g_lastRead;
int g_toDevice = 0;
QByteArray g_lastToDevice;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    qRegisterMetaType<InputPacket>("InputPacket&");
    g_service = new QUdpSocket;
    g_device = new QUdpSocket;
    if (!g_service->bind(QHostAddress(QHostAddress::LocalHost), 0)
        || !g_device->bind(QHostAddress(QHostAddress::LocalHost), 0))
        std::abort();
    g_l2 = new UdpL2Processor;
    if (!g_l2->l1()->isBound())
        std::abort();
    g_l2->l1()->setServerAddress(QStringLiteral("127.0.0.1"), g_service->localPort());
    QObject::connect(g_l2->l1(), &UdpL1Processor::readyRead,
                     [](QByteArray& data, QHostAddress&, quint16) {
                         ++g_read;
                         g_lastRead = data;
                     });
    QObject::connect(g_l2, &UdpL2Processor::readyReadFromDvc,
                     [](QByteArray& data, QHostAddress&, quint16) {
                         ++g_toDevice;
                         g_lastToDevice = data;
                     });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    const QHostAddress to(QHostAddress::LocalHost);
    const quint16 port = g_l2->l1()->localPort();
    size_t at = 0;
    int sent = 0;
    while (at + 3 <= size && sent < 64) {
        const bool fromService = data[at] & 1;
        size_t n = (size_t(data[at + 1]) << 8) | data[at + 2];
        at += 3;
        n = qMin(n, size - at);
        const QByteArray datagram(reinterpret_cast<const char*>(data + at), int(n));
        at += n;
        ++sent;
        QUdpSocket* from = fromService ? g_service : g_device;
        if (from->writeDatagram(datagram, to, port) != datagram.size())
            std::abort();
        const int readBefore = g_read;
        const int toDeviceBefore = g_toDevice;
        // Loopback hands the datagram over at once; read it as the poll
        // timer would.
        g_l2->l1()->on_processPendingData();
        if (g_read != readBefore + 1 || g_lastRead != datagram)
            std::abort();
        const bool channel = !datagram.isEmpty() && quint8(datagram.at(0)) == 0xD0
            && quint8(datagram.at(datagram.size() - 1)) == 0xD1;
        const bool forwarded = g_toDevice == toDeviceBefore + 1;
        if (forwarded != (!fromService || channel))
            std::abort();
        if (forwarded && g_lastToDevice != datagram)
            std::abort();
    }
    return 0;
}
