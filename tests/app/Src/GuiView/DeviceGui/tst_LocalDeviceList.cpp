#include "ClientSession.h"
#include "DevicePage.h"
#include "GatewayModuleStandinProcess.h"
#include "HandleButton.h"
#include "ListWidget.h"
#include "LocalAddresses.h"
#include "LocalDeviceInfoPage.h"
#include "LocalDeviceListWidget.h"
#include "NavigationBar.h"
#include "UdpClient.h"
#include "editButton.h"
#include "UserSight.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUdpSocket>
#include <QtTest>
#include <memory>

// Addresses of this test: the computer's own 127.0.25.40 and 127.0.25.41
// (one /24), modules on 127.0.25.51 to 127.0.25.53, and a hand-made module
// on 127.0.25.54 that answers as the test tells it.
namespace {
const char* const kOwnA = "127.0.25.40";
const char* const kOwnB = "127.0.25.41";
const char* const kFake = "127.0.25.54";

QByteArray answer(const QByteArray& name, quint16 value)
{
    QByteArray a("\xFF\xD1", 2);
    a += QByteArray(4, '\0');
    a.append(char(value & 0xFF));
    a.append(char(value >> 8));
    a += QByteArray::fromHex("a0a1a2a3a4a5");
    a.append(char(name.size()));
    return a + name;
}

// Answers every search with the datagrams it is given.
class FakeModule : public QObject
{
public:
    explicit FakeModule(QList<QByteArray> answers) : m_answers(std::move(answers))
    {
        m_socket.bind(QHostAddress(kFake), 3636, QUdpSocket::DontShareAddress);
        connect(&m_socket, &QUdpSocket::readyRead, this, [this] {
            while (m_socket.hasPendingDatagrams()) {
                QByteArray d(int(m_socket.pendingDatagramSize()), '\0');
                QHostAddress from;
                quint16 port = 0;
                m_socket.readDatagram(d.data(), d.size(), &from, &port);
                askers << qMakePair(from, port);
                for (const QByteArray& a : qAsConst(m_answers))
                    m_socket.writeDatagram(a, from, port);
            }
        });
    }
    void sendTo(int asker, const QByteArray& a) { m_socket.writeDatagram(a, askers.at(asker).first, askers.at(asker).second); }
    bool isBound() const { return m_socket.state() == QAbstractSocket::BoundState; }
    QList<QPair<QHostAddress, quint16>> askers;

private:
    QUdpSocket m_socket;
    QList<QByteArray> m_answers;
};

QStringList rowNames(LocalDeviceListWidget* w)
{
    QStringList names;
    for (int i = 0; i < w->list()->count(); ++i)
        names << qobject_cast<HandleButton*>(w->list()->widgetAt(i))->firstLineLabel()->text();
    return names;
}
} // namespace

class tst_LocalDeviceList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void idleUntilAsked();
    void twoAddresses();
    void answersOfOneModule_data();
    void answersOfOneModule();
    void newSearchReplacesClients();
    void thirdRowOpensThirdModule();

private:
    void useAddresses(const QStringList& own);
    QTemporaryDir m_dir;
};

void tst_LocalDeviceList::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir::setCurrent(m_dir.path()));
    QList<QPair<QHostAddress, quint16>> targets;
    for (const char* a : {"127.0.25.51", "127.0.25.52", "127.0.25.53", kFake})
        targets << qMakePair(QHostAddress(a), quint16(3636));
    LocalDeviceListWidget::setSearchTargets(targets);
}

void tst_LocalDeviceList::cleanup()
{
    LocalAddresses::clearEntries();
}

void tst_LocalDeviceList::useAddresses(const QStringList& own)
{
    QList<QNetworkAddressEntry> entries;
    // The loopback address itself and an IPv6 one are never searched.
    entries << LocalAddresses::entry("127.0.0.1", "255.0.0.0") << LocalAddresses::entry("::1", "ffff::");
    for (const QString& a : own)
        entries << LocalAddresses::entry(a, "255.255.255.0");
    entries << LocalAddresses::entry(own.value(0), "255.255.255.0"); // listed twice by the system
    LocalAddresses::setEntries(entries);
}

void tst_LocalDeviceList::idleUntilAsked()
{
    LocalDeviceListWidget w(nullptr, 500);
    QCOMPARE(w.height(), 500);
    QCOMPARE(w.titleLabel()->text(), QStringLiteral("Local devices(Only support GX7105)"));
    QVERIFY(w.localIpLabel()->isHidden());
    QVERIFY(w.searchClients().isEmpty());
    QVERIFY(!w.isSearching());
    // No usable address: the window closes at once.
    LocalAddresses::setEntries({LocalAddresses::entry("127.0.0.1", "255.0.0.0")});
    w.show();
    USER_CLICK(w.searchButton());
    QCOMPARE(w.localIpLabel()->text(), QString::fromUtf8("Local IP：\n"));
    QVERIFY(!w.localIpLabel()->isHidden());
    QVERIFY(w.searchClients().isEmpty());
    QTRY_VERIFY(!w.isSearching());
}

void tst_LocalDeviceList::twoAddresses()
{
    std::unique_ptr<GatewayModuleStandinProcess> modules[3];
    for (int i = 0; i < 3; ++i) {
        modules[i].reset(new GatewayModuleStandinProcess);
        QVERIFY2(modules[i]->start(QStringLiteral("127.0.25.%1").arg(51 + i), 0,
                                   {"--plc-port", "0", "--name", QStringLiteral("module%1").arg(i + 1)}),
                 qPrintable(modules[i]->errorString()));
    }
    useAddresses({kOwnA, kOwnB});
    LocalDeviceListWidget w(nullptr, 500);
    w.slot_search();
    QCOMPARE(w.localAddresses(), QStringList({kOwnA, kOwnB}));
    QCOMPARE(w.localIpLabel()->text(), QString::fromUtf8("Local IP：\n127.0.25.40;\n127.0.25.41"));
    QCOMPARE(w.searchClients().size(), 2);
    QCOMPARE(w.searchTimer()->interval(), 6000);
    QVERIFY(w.isSearching());
    // Each module is heard through both addresses, and listed once.
    QTRY_COMPARE(w.list()->count(), 3);
    QStringList names = rowNames(&w);
    names.sort();
    QCOMPARE(names, QStringList({"module1", "module2", "module3"}));
    for (const auto& found : w.foundModules())
        QVERIFY(found.first.startsWith("127.0.25.5"));
}

void tst_LocalDeviceList::answersOfOneModule_data()
{
    QTest::addColumn<QList<QByteArray>>("answers");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("same twice") << QList<QByteArray>{answer("one", 7), answer("one", 7)} << QStringList{"one"};
    QTest::newRow("another value") << QList<QByteArray>{answer("one", 7), answer("one", 8)}
                                   << QStringList{"one", "one"};
}

void tst_LocalDeviceList::answersOfOneModule()
{
    QFETCH(QList<QByteArray>, answers);
    QFETCH(QStringList, rows);
    // A last, different answer shows that the ones before it were handled.
    answers << answer("end", 99);
    rows << "end";
    FakeModule fake(answers);
    QVERIFY(fake.isBound());
    useAddresses({kOwnA});
    LocalDeviceListWidget w(nullptr, 500);
    w.slot_search();
    QTRY_VERIFY(rowNames(&w).contains("end"));
    QCOMPARE(rowNames(&w), rows);
}

void tst_LocalDeviceList::newSearchReplacesClients()
{
    FakeModule fake({});
    useAddresses({kOwnA});
    LocalDeviceListWidget w(nullptr, 500);
    w.slot_search();
    QTRY_COMPARE(fake.askers.size(), 1);
    fake.sendTo(0, answer("first", 1));
    QTRY_COMPARE(w.list()->count(), 1);
    QPointer<UdpClient> old = w.searchClients().value(0);
    QPointer<QWidget> oldRow = w.list()->widgetAt(0);
    w.slot_search();
    QTRY_VERIFY(oldRow.isNull());
    QVERIFY(old.isNull());
    QCOMPARE(w.searchClients().size(), 1);
    QCOMPARE(w.list()->count(), 0);
    QTRY_COMPARE(fake.askers.size(), 2);
    // The old client's port is gone; an answer to it lists nothing.
    fake.sendTo(0, answer("stale", 2));
    // After the window, answers of the current search still count.
    w.slot_endSearch();
    QVERIFY(!w.isSearching());
    fake.sendTo(1, answer("late", 3));
    QTRY_COMPARE(rowNames(&w), QStringList({"late"}));
}

void tst_LocalDeviceList::thirdRowOpensThirdModule()
{
    std::unique_ptr<GatewayModuleStandinProcess> modules[3];
    for (int i = 0; i < 3; ++i) {
        modules[i].reset(new GatewayModuleStandinProcess);
        QVERIFY2(modules[i]->start(QStringLiteral("127.0.25.%1").arg(51 + i), 36350,
                                   {"--plc-port", "0", "--name", QStringLiteral("module%1").arg(i + 1)}),
                 qPrintable(modules[i]->errorString()));
    }
    LocalDeviceInfoPage::setModulePort(36350);
    useAddresses({kOwnA});
    enterLocalMode();
    DevicePage page(nullptr, 1);
    page.show();
    USER_CLICK(page.sectionButton(DevicePage::LocalSection));
    LocalDeviceListWidget* list = page.localDevices();
    QCOMPARE(page.sectionWidget(DevicePage::LocalSection), static_cast<QWidget*>(list));
    QVERIFY(list->isVisible());
    USER_CLICK(list->searchButton());
    QTRY_COMPARE(list->list()->count(), 3);
    const QString third = list->foundModules().at(2).first;
    QSignalSpy opened(list, &LocalDeviceListWidget::signal_editLocalDevicePage);
    USER_CLICK(qobject_cast<HandleButton*>(list->list()->widgetAt(2)));
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first().at(0).toString(), third);
    QPointer<LocalDeviceInfoPage> config = page.openLocalDeviceInfoPage();
    QVERIFY(config);
    QCOMPARE(config->navigation()->title(), QStringLiteral("Local Devices Config"));
    QTRY_COMPARE(config->socket()->peerAddress().toString(), third);
    QTRY_VERIFY(!config->versionRow()->text().isEmpty());
    const int index = third.section('.', 3).toInt() - 51;
    QCOMPARE(modules[index]->ok("connections"), QStringLiteral("1"));
    QCOMPARE(config->deviceNameRow()->text(), QStringLiteral("GX7105"));

    // Back: the page goes and the list searches again.
    USER_CLICK(config->navigation()->leftButton());
    QTRY_VERIFY(config.isNull());
    QCOMPARE(page.openLocalDeviceInfoPage(), nullptr);
    QTRY_COMPARE(list->list()->count(), 3);
    // Opening another module replaces an open page.
    USER_CLICK(qobject_cast<HandleButton*>(list->list()->widgetAt(0)));
    QPointer<LocalDeviceInfoPage> first = page.openLocalDeviceInfoPage();
    // Under the open page, so no user's click: the list's own guard.
    QVERIFY(list->list()->widgetAt(1)->isVisible());
    qobject_cast<HandleButton*>(list->list()->widgetAt(1))->click();
    QVERIFY(first.isNull());
    QPointer<LocalDeviceInfoPage> second = page.openLocalDeviceInfoPage();
    QVERIFY(second);
    // Entering local mode closes every sub-page of the tab.
    page.on_loginModeChange();
    QVERIFY(second.isNull());
}

QTEST_MAIN(tst_LocalDeviceList)
#include "tst_LocalDeviceList.moc"
