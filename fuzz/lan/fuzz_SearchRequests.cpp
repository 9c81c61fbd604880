// The programming software's search for running remote programming
// sessions, over loopback: every search datagram gets the session list
// once, whole, sent to the program that asked; anything else gets nothing,
// every datagram is read, and the search socket stays open.
//
// Input: records of one flag byte (bit 0: from a second program; bit 1: the
// bytes start with the search mark), a 16-bit length, then the bytes.
#include "../DrainDatagrams.h"
#include "../OffscreenGui.h"
#include "Data/MyDeviceInfo.h"
#include "LocalAddresses.h"
#include "MyDeviceListWidget.h"
#include "NetworkConfig.h"
#include "RemoteProgramPrcss.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
// Addresses of their own, away from the other LAN targets'.
const QHostAddress kSearch(QStringLiteral("127.0.57.10"));
const QHostAddress kSoftware(QStringLiteral("127.0.57.11"));
const QHostAddress kSecond(QStringLiteral("127.0.57.12"));
// Seven sessions fill one answer packet without its pause.
const int kSessions = 7;

QApplication* g_app = nullptr;
QWidget* g_page = nullptr;
MyDeviceListWidget* g_list = nullptr;
QUdpSocket* g_software = nullptr;
QUdpSocket* g_second = nullptr;
QByteArray g_answer;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(QDir::tempPath()));
    // Kept to the end of the process, as the GUI targets keep theirs.
    g_app = new QApplication(*argc, *argv);
    NetworkConfig* cfg = NetworkConfig::getInstance();
    // Nothing listens here: whatever asks the service goes nowhere.
    cfg->ServerName = cfg->ServerNameTest = QStringLiteral("127.0.57.9");
    cfg->ServerPort = cfg->ServerPortTest = 9;
    LocalAddresses::setList({kSoftware, kSecond, kSearch});
    MyDeviceListWidget::setSearchAddress(kSearch);
    // The watchdog probes the socket; not while an input is read.
    MyDeviceListWidget::setSearchWatchdogInterval(3600 * 1000);
    g_software = new QUdpSocket;
    g_second = new QUdpSocket;
    if (!g_software->bind(kSoftware, 0) || !g_second->bind(kSecond, 0))
        std::abort();
    g_page = new QWidget;
    g_list = new MyDeviceListWidget(g_page, 500);
    for (int i = 0; i < kSessions; ++i) {
        auto* copy = new MyDeviceInfo(900001 + quint64(i));
        copy->deviceType = 1;
        copy->groupId = 17;
        copy->macAddr = QStringLiteral("02-00-00-00-57-%1").arg(i, 2, 10, QLatin1Char('0'));
        copy->deviceName = i == 0 ? QString::fromUtf8("\xC3\x84\xC3\xB6\xC3\xBC") : QStringLiteral("D%1").arg(i);
        auto* session = new RemoteProgramPrcss(copy);
        g_list->setRemoteProgramPort(copy, session, quint16(20000 + i));
    }
    if (!g_list->isSearchSocketOpen() || g_list->sessionCount() != kSessions)
        std::abort();
    const QList<QByteArray> packets = g_list->searchAnswer();
    if (packets.size() != 1)
        std::abort();
    g_answer = packets.first();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    size_t at = 0;
    int sent = 0;
    int searches[2] = {0, 0};
    while (at + 3 <= size && sent < 16) {
        const quint8 flags = data[at];
        size_t n = (size_t(data[at + 1]) << 8) | data[at + 2];
        at += 3;
        n = qMin(n, size - at);
        QByteArray bytes(reinterpret_cast<const char*>(data + at), int(n));
        at += n;
        ++sent;
        const bool second = flags & 1;
        if ((flags & 2) && bytes.size() >= 2) {
            bytes[0] = char(0xFF);
            bytes[1] = char(0xEC);
        }
        QUdpSocket* from = second ? g_second : g_software;
        if (from->writeDatagram(bytes, kSearch, MyDeviceListWidget::SearchPort) != bytes.size())
            continue;
        if (bytes.size() >= 2 && quint8(bytes.at(0)) == 0xFF && quint8(bytes.at(1)) == 0xEC)
            ++searches[second];
    }
    g_list->rcvRpSearchMsg();
    QCoreApplication::processEvents();
    for (int i = 0; i < 2; ++i) {
        const QList<QByteArray> got = drainDatagrams(i ? g_second : g_software);
        if (got.size() != searches[i])
            std::abort();
        for (const QByteArray& p : got) {
            if (p != g_answer)
                std::abort();
        }
    }
    if (!g_list->isSearchSocketOpen() || g_list->searchSocket()->hasPendingDatagrams())
        std::abort();
    return 0;
}
