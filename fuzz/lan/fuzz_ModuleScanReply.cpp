// The gateway modules' answers to the LAN search, over loopback: any bytes
// from a module on the asking address's network or from outside it. Only
// the network's own modules are ever listed, under their own address, with
// a name of at most 63 bytes and a MAC of six parts.
//
// Input: answers of one flag byte (bit 0: sent from outside the network),
// a 16-bit length, then the bytes.
#include "LocalAddresses.h"
#include "UdpClient.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHostAddress>
#include <QStringList>
#include <QUdpSocket>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
// The asking side's network is 127.0.57.0/24; 127.58.0.9 lies outside.
const char* const kLocal = "127.0.57.3";
const char* const kModule = "127.0.57.4";
const char* const kOutside = "127.58.0.9";
UdpClient* g_client = nullptr;
QUdpSocket* g_module = nullptr;
QUdpSocket* g_outside = nullptr;
int g_found = 0;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    LocalAddresses::setEntries({LocalAddresses::entry(QString::fromLatin1(kLocal), QStringLiteral("255.255.255.0"))});
    g_module = new QUdpSocket;
    g_outside = new QUdpSocket;
    if (!g_module->bind(QHostAddress(QString::fromLatin1(kModule)), 0)
        || !g_outside->bind(QHostAddress(QString::fromLatin1(kOutside)), 0))
        std::abort();
    g_client = new UdpClient(QString::fromLatin1(kLocal), nullptr);
    if (!g_client->isBound())
        std::abort();
    g_client->setSearchTargets({qMakePair(QHostAddress(QString::fromLatin1(kModule)), g_module->localPort())});
    QObject::connect(g_client, &UdpClient::searchFinished,
                     [](const QStringList& info, const QString& address, quint16) {
                         ++g_found;
                         if (info.size() != 3 || address != QLatin1String(kModule) || info.at(1) != address
                             || info.at(0).size() > 63 || info.at(2).split(QLatin1Char('-')).size() != 6)
                             std::abort();
                     });
    g_client->sendSearchRequest();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const QHostAddress to(QString::fromLatin1(kLocal));
    size_t at = 0;
    int answers = 0;
    while (at + 3 <= size && answers < 32) {
        const bool outside = data[at] & 1;
        size_t n = (size_t(data[at + 1]) << 8) | data[at + 2];
        at += 3;
        n = qMin(n, size - at);
        const QByteArray answer(reinterpret_cast<const char*>(data + at), int(n));
        at += n;
        ++answers;
        QUdpSocket* from = outside ? g_outside : g_module;
        if (from->writeDatagram(answer, to, g_client->localPort()) != answer.size())
            std::abort();
        const int before = g_found;
        g_client->slot_ProcessPendingDatagram();
        if (g_found > before + 1 || (outside && g_found != before))
            std::abort();
    }
    return 0;
}
