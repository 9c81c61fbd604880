// The programming software's search socket when its send buffer is full for
// a moment: the test enters a user and network namespace of its own, slows
// loopback down with a token bucket so that datagrams wait in the queue, and
// lets the socket's watchdog probe until a send is refused as temporary.
#include "LocalAddresses.h"
#include "MyDeviceListWidget.h"
#include "NamespaceRerun.h"

#include <QAbstractSocket>
#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>

namespace {
const char* const InnerVariable = "ORVO_SEARCH_SOCKET_NAMESPACE_INNER";
// Loopback drains a thousand bytes a second: the probes pile up in the queue
// and keep the socket's send buffer full.
const QStringList SlowLoopback{"sh", "-c",
                               "ip link set lo up && tc qdisc add dev lo root tbf rate 8kbit burst 1600 limit 1000000"};

} // namespace

class SearchSocketInNamespace : public QObject
{
    Q_OBJECT
private slots:
    void fullSendBufferKeepsTheSocket()
    {
        // The probe goes to the first own address that is no 127.0.0.1.
        LocalAddresses::setList({QHostAddress(QStringLiteral("127.0.0.1")), QHostAddress(QStringLiteral("127.0.0.2"))});
        MyDeviceListWidget::setSearchAddress(QHostAddress(QStringLiteral("127.0.0.1")));
        MyDeviceListWidget::setSearchWatchdogInterval(2);
        QWidget page;
        MyDeviceListWidget list(&page, 500);
        QVERIFY(list.openSearchSocket());
        QPointer<QUdpSocket> socket = list.searchSocket();
        QVERIFY(socket);
        socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 2048);
        QSignalSpy errors(socket.data(), &QAbstractSocket::errorOccurred);
        auto refusedForNow = [&errors]() {
            for (const QList<QVariant>& e : qAsConst(errors))
                if (e.at(0).value<QAbstractSocket::SocketError>() == QAbstractSocket::TemporaryError)
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(!socket || refusedForNow(), 20000);
        // Still the same socket, and it goes on probing.
        QVERIFY(socket);
        QCOMPARE(list.searchSocket(), socket.data());
        const int before = errors.size();
        QTRY_VERIFY_WITH_TIMEOUT(errors.size() > before, 20000);
        QCOMPARE(list.searchSocket(), socket.data());
        list.closeSearchSocket();
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return NamespaceRerun::runSlowLoopbackSuite(SlowLoopback, InnerVariable, 100000, []() {
        SearchSocketInNamespace test;
        return QTest::qExec(&test, QStringList{QCoreApplication::applicationFilePath()});
    });
}

#include "tst_SearchSocketNamespace.moc"
