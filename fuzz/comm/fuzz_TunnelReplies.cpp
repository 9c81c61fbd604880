// The tunnel to the remote box answered over loopback: a request is in
// flight (or not) and the box's datagrams come back in any shape. Every
// record the tunnel hands up has its line's record size, and the tunnel
// reports each request once.
//
// Input: one byte picks the line (S7, Modbus, serial) and whether a
// request goes out first and whether the replies carry its seq, function
// and line type; then replies of a 16-bit length and the bytes.
#include "RWSocket.h"
#include "SceneRelayDirectory.h"
#include "TunnelPacket.h"
#include "UartCfg.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHostAddress>
#include <QUdpSocket>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
// An address of its own, so the box's fixed port is free for it.
const char* const kBox = "127.0.57.1";
QUdpSocket* g_box = nullptr;
RWSocket* g_lines[3] = {};
const int kTypes[3] = {0, 1, 6};

QByteArray takeSent()
{
    QByteArray last;
    while (g_box->hasPendingDatagrams()) {
        QByteArray d(int(g_box->pendingDatagramSize()), '\0');
        g_box->readDatagram(d.data(), d.size());
        last = d;
    }
    return last;
}

// Records handed up; link notices counted apart.
int drain(RWSocket* t, int* notices = nullptr)
{
    char rec[RWSocket::MaxRecordSize];
    QByteArray notice(t->messageSize(), '\0');
    RWSocket::markFailure(t->typeCode(), notice.data(), RWSocket::StatusLinkNotice);
    int n = 0;
    while (true) {
        const int got = t->takeMessage(rec);
        if (got == 0)
            break;
        if (got != t->messageSize())
            std::abort();
        if (notices && std::memcmp(rec, notice.constData(), size_t(got)) == 0)
            ++*notices;
        else
            ++n;
    }
    return n;
}
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    SceneRelayDirectory::instance().clearScene();
    g_box = new QUdpSocket;
    if (!g_box->bind(QHostAddress(QString::fromLatin1(kBox)), RWSocket::BoxPort))
        std::abort();
    RWSocket::setDefaultRemoteAddress(QHostAddress(QString::fromLatin1(kBox)));
    for (int i = 0; i < 3; ++i) {
        UartCfg c;
        c.port = quint8(i & 1);
        c.baud = 9600;
        c.dataBits = 8;
        g_lines[i] = new RWSocket(kTypes[i], &c);
        g_lines[i]->openLink();
        takeSent();
        drain(g_lines[i]);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 64 * 1024)
        return 0;
    const quint8 mode = data[0];
    RWSocket* t = g_lines[(mode & 3) % 3];
    const bool request = mode & 4;
    const bool patch = mode & 8;
    takeSent();
    drain(t);
    TunnelPacket sent;
    bool inFlight = false;
    if (request) {
        QByteArray rec(t->messageSize(), '\0');
        for (int i = 0; i < rec.size(); ++i)
            rec[i] = char(i * 7);
        t->writeDev(rec.data(), rec.size());
        const QByteArray dg = takeSent();
        inFlight = TunnelPacket::readHeader(dg.constData(), dg.size(), &sent);
    }
    const QHostAddress to(QHostAddress::LocalHost);
    size_t at = 1;
    int replies = 0;
    while (at + 2 <= size && replies < 32) {
        size_t n = (size_t(data[at]) << 8) | data[at + 1];
        at += 2;
        n = qMin(n, size - at);
        QByteArray reply(reinterpret_cast<const char*>(data + at), int(n));
        at += n;
        ++replies;
        if (patch && inFlight && reply.size() >= TunnelPacket::HeaderSize) {
            TunnelPacket h;
            TunnelPacket::readHeader(reply.constData(), reply.size(), &h);
            h.seq = sent.seq;
            h.function = sent.function;
            h.typeCode = sent.typeCode;
            h.writeHeader(reply.data());
        }
        if (g_box->writeDatagram(reply, to, t->localPort()) != reply.size())
            std::abort();
        t->slot_readData();
    }
    // Whatever came back, the request is reported once: answered, or
    // failed when the tunnel gives up on what is still in flight (a reply
    // may look like a link notice, so those count only towards "once").
    int notices = 0;
    int reported = drain(t, &notices);
    t->clearInFlight();
    reported += drain(t, &notices);
    if (reported > (request ? 1 : 0))
        std::abort();
    if (request && inFlight && reported + notices == 0)
        std::abort();
    takeSent();
    return 0;
}
