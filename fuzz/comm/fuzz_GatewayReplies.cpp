// The gateway link answered over loopback: one request goes out, the
// gateway's datagrams come back in any shape (some carrying the request's
// sequence number), and the link reports the request exactly once, as an
// answer or, once its resends are spent, as a failure.
//
// Input: replies of one flag byte (bit 0: carry the request's sequence
// number and a zero status), a 16-bit length, then the bytes.
#include "L2Socket.h"
#include "SceneRelayDirectory.h"
#include "UdpL7Msg.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHostAddress>
#include <QUdpSocket>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
// An address of its own, away from the tunnel target's.
const char* const kGateway = "127.0.57.2";
QUdpSocket* g_gateway = nullptr;
L2Socket* g_link = nullptr;
int g_reports = 0;
bool g_lastFailed = false;
QByteArray g_lastData;

QByteArray takeSent()
{
    QByteArray last;
    while (g_gateway->hasPendingDatagrams()) {
        QByteArray d(int(g_gateway->pendingDatagramSize()), '\0');
        g_gateway->readDatagram(d.data(), d.size());
        last = d;
    }
    return last;
}
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    SceneRelayDirectory::instance().clearScene();
    g_gateway = new QUdpSocket;
    if (!g_gateway->bind(QHostAddress(QString::fromLatin1(kGateway)), 0))
        std::abort();
    // No resend timer runs out while an input is read.
    L2Socket::setTimeoutScale(1000);
    g_link = new L2Socket;
    g_link->setDestination(QString::fromLatin1(kGateway), g_gateway->localPort(), 1);
    QObject::connect(g_link, &L2Socket::socketReadyRead, [](const UdpL7Msg& msg) {
        ++g_reports;
        g_lastFailed = msg.failed;
        g_lastData = msg.data;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    takeSent();
    g_reports = 0;
    g_link->enqueue(QByteArray("\x01\x02\x03\x07", 4));
    g_link->sendNext();
    const QByteArray request = takeSent();
    if (request.size() != 7 || g_link->state() != L2Socket::S_BUSY)
        std::abort();
    size_t at = 0;
    int replies = 0;
    while (at + 3 <= size && replies < 32) {
        const bool carry = data[at] & 1;
        size_t n = (size_t(data[at + 1]) << 8) | data[at + 2];
        at += 3;
        n = qMin(n, size - at);
        QByteArray reply(reinterpret_cast<const char*>(data + at), int(n));
        at += n;
        ++replies;
        if (carry && reply.size() >= 4) {
            reply[1] = request.at(1);
            reply[2] = request.at(2);
            reply[3] = '\0';
        }
        const int before = g_reports;
        if (g_gateway->writeDatagram(reply, QHostAddress(QHostAddress::LocalHost), g_link->localPort())
            != reply.size())
            std::abort();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        if (g_reports == before + 1 && (g_lastFailed || g_lastData != reply.mid(4)))
            std::abort();
    }
    // The resends run out, unless an answer came.
    for (int i = 0; i < 16 && g_link->state() == L2Socket::S_BUSY; ++i) {
        g_link->slot_timeOut();
        takeSent();
    }
    if (g_reports != 1 || g_link->queued() != 0 || g_link->state() == L2Socket::S_BUSY)
        std::abort();
    return 0;
}
