#include "LocalAddresses.h"

#include <QNetworkInterface>
#include <QtTest>

// Every datagram on the relay and search sockets is checked against the
// PC's own addresses; the system's list is not asked for each time.
class TestLocalAddresses : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        LocalAddresses::clearEntries();
        LocalAddresses::setSystemListLifetime(60000);
    }
    void cleanupTestCase()
    {
        LocalAddresses::clearEntries();
        LocalAddresses::setSystemListLifetime(2000);
    }

    void ownAddressesAreKnown_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("own");
        QTest::newRow("loopback") << "127.0.0.1" << true;
        QTest::newRow("other loopback") << "127.0.0.77" << true;
        QTest::newRow("mapped loopback") << "::ffff:127.0.0.1" << true;
        QTest::newRow("IPv6 loopback") << "::1" << true;
        QTest::newRow("documentation net") << "192.0.2.10" << false;
        QTest::newRow("null") << "" << false;
    }
    void ownAddressesAreKnown()
    {
        QFETCH(QString, address);
        QFETCH(bool, own);
        QCOMPARE(LocalAddresses::contains(QHostAddress(address)), own);
    }

    void interfacesAreListedOnceForManyDatagrams()
    {
        const QHostAddress stranger(QStringLiteral("192.0.2.10"));
        const int before = LocalAddresses::systemLookups();
        for (int i = 0; i < 1000; ++i)
            QVERIFY(!LocalAddresses::contains(stranger));
        QCOMPARE(LocalAddresses::systemLookups(), before + 1);
        // Each of the PC's own addresses counts, from the kept list.
        for (const QHostAddress &own : QNetworkInterface::allAddresses())
            QVERIFY2(LocalAddresses::contains(own), qPrintable(own.toString()));
        QCOMPARE(LocalAddresses::systemLookups(), before + 1);

        // A list older than its lifetime is asked for again.
        LocalAddresses::setSystemListLifetime(0);
        LocalAddresses::contains(stranger);
        LocalAddresses::contains(stranger);
        QCOMPARE(LocalAddresses::systemLookups(), before + 3);
    }

    // The sender of every datagram from a module is checked against the
    // own subnet: the entries are asked for once, not per datagram.
    void netmasksAreAskedForOnceForManyDatagrams()
    {
        LocalAddresses::setSystemListLifetime(60000);
        const QHostAddress own(QStringLiteral("127.0.0.1"));
        LocalAddresses::netmaskOf(own);
        const int before = LocalAddresses::systemLookups();
        for (int i = 0; i < 1000; ++i)
            QCOMPARE(LocalAddresses::netmaskOf(own), QHostAddress(QStringLiteral("255.0.0.0")));
        QCOMPARE(LocalAddresses::systemLookups(), before);
        LocalAddresses::setSystemListLifetime(0);
        LocalAddresses::netmaskOf(own);
        QCOMPARE(LocalAddresses::systemLookups(), before + 1);
    }

    void setListReplacesTheSystems()
    {
        const int before = LocalAddresses::systemLookups();
        const QHostAddress pinned(QStringLiteral("192.0.2.20"));
        LocalAddresses::setList({pinned});
        QVERIFY(LocalAddresses::contains(pinned));
        QVERIFY(LocalAddresses::contains(QHostAddress(QStringLiteral("::ffff:192.0.2.20"))));
        QVERIFY(!LocalAddresses::contains(QHostAddress(QStringLiteral("192.0.2.21"))));
        QCOMPARE(LocalAddresses::list(), QList<QHostAddress>{pinned});
        QCOMPARE(LocalAddresses::systemLookups(), before);
    }
};

QTEST_GUILESS_MAIN(TestLocalAddresses)
#include "tst_LocalAddresses.moc"
