#include "GroupStandinFixture.h"

#include "DGroupClaimDevicePage.h"
#include "DGroupClaimDevicePwdPage.h"
#include "DGroupDevInfo.h"
#include "DGroupDevInfoList.h"
#include "DGroupDeviceListWidget.h"
#include "DGroupMemberListPage.h"
#include "DevicePage.h"
#include "GroupButton.h"
#include "GroupDeviceModel.h"
#include "DGroupInfo.h"
#include "HintMsgPage.h"
#include "LoadingPage.h"
#include "NotifyInfoIncludeHeader.h"
#include "PasswordEdit.h"
#include "RequestWait.h"
#include "TcpToServer.h"
#include "UserSight.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtEndian>

namespace {
// A push of type 0x1A40 as the link hands it on.
NotifyInfoIncludeHeader verdictPush(const QByteArray& payload)
{
    QByteArray body(10, '\0');
    qToLittleEndian<quint64>(4711, body.data());
    qToLittleEndian<quint16>(0x1A40, body.data() + 8);
    body += payload;
    return NotifyInfoIncludeHeader(body.constData(), quint16(body.size()), 1);
}

QByteArray verdict(quint64 deviceId, quint8 result, const QByteArray& nameBytes)
{
    QByteArray p(9, '\0');
    qToLittleEndian<quint64>(deviceId, p.data());
    p[8] = char(result);
    return p + nameBytes;
}

QString hintOf(DGroupClaimDevicePwdPage* page)
{
    return page->hintPage()->isVisible() ? page->hintPage()->messageLabel()->text() : QString();
}
// A claim page shown in a window of the phone-like size the client uses.
struct ShownClaimPage {
    ShownClaimPage(quint64 gid, quint64 id, quint8 kind)
        : page(&host, gid, id, kind)
    {
        host.resize(400, 640);
        host.show();
        page.show();
    }
    QWidget host;
    DGroupClaimDevicePwdPage page;
};

} // namespace

class TestGroupClaim : public QObject
{
    Q_OBJECT

    GroupStandinFixture fx;
    int macSerial = 0;
    QMetaObject::Connection routing;

    quint64 addDevice(quint64 gid, const QString& name, const QString& password)
    {
        ++macSerial;
        const QString mac = QStringLiteral("02-1c-00-00-00-%1").arg(macSerial, 2, 16, QLatin1Char('0'));
        QString rest;
        if (!fx.standin.commandOk(
                QStringLiteral("adddevice - %1 %2 1 %3 %4").arg(mac, name).arg(gid).arg(password), &rest))
            return 0;
        return rest.toULongLong();
    }

    // Hands the pushed verdicts to the page, as the notification tab and the
    // group screen do.
    void routeVerdictsTo(DGroupClaimDevicePwdPage* page)
    {
        QObject::disconnect(routing);
        routing = connect(TcpToServer::getInstance(), &TcpToServer::readyRcvNotify, page,
                          [page](NotifyInfoIncludeHeader& n) {
                              if (n.getNotifyType() == 0x1A40)
                                  page->onClaimResult(&n);
                          });
    }

    QByteArray lastClaimPayload()
    {
        QString rest;
        if (!fx.standin.commandOk(QStringLiteral("payloads 1a40"), &rest))
            return QByteArray();
        return QByteArray::fromHex(rest.split(QLatin1Char(' ')).last().toLatin1());
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<QAction*>();
        qRegisterMetaType<DGroupDevInfo*>();
        QVERIFY2(fx.start({QStringLiteral("alice"), QStringLiteral("bob")}), qPrintable(fx.standin.errorString()));
        QVERIFY(fx.signIn(QStringLiteral("alice")));
    }
    void init()
    {
        QVERIFY(fx.standin.commandOk(QStringLiteral("groupreset")));
        QVERIFY(fx.standin.commandOk(QStringLiteral("reset")));
        deleteAllGroupDevInfo();
        enterOnlineMode();
    }

    void passwordSent_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("sent");
        QTest::newRow("kind 1 in upper case") << "abc" << 1 << "ABC     ";
        QTest::newRow("other kind as typed") << "abc" << 2 << "abc     ";
        QTest::newRow("empty") << "" << 1 << "        ";
        QTest::newRow("eight") << "abcdefgh" << 1 << "ABCDEFGH";
    }
    void passwordSent()
    {
        QFETCH(QString, typed);
        QFETCH(int, kind);
        QFETCH(QString, sent);
        QCOMPARE(DGroupClaimDevicePwdPage::passwordToSend(typed, quint8(kind)), sent);
    }

    void claimAgainstTheService_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("claimed");
        QTest::newRow("wrong password, kind 1") << "XYZ" << "abc" << 1 << false;
        QTest::newRow("wrong password, kind 2") << "XYZ" << "abc" << 2 << false;
        QTest::newRow("right password") << "ABCDEFGH" << "abcdefgh" << 1 << true;
    }
    void claimAgainstTheService()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(int, kind);
        QFETCH(bool, claimed);
        const quint64 gid = fx.newGroup(QStringLiteral("claims"));
        const quint64 id = addDevice(gid, QStringLiteral("press"), stored);
        QVERIFY(id);
        QVERIFY(fx.standin.commandOk(QStringLiteral("claimmode push 50")));
        ShownClaimPage shown(gid, id, quint8(kind));
        DGroupClaimDevicePwdPage &page = shown.page;
        routeVerdictsTo(&page);
        QSignalSpy success(&page, &DGroupClaimDevicePwdPage::claimDeviceSuccess);
        QTest::keyClicks(page.passwordEdit(), typed + QStringLiteral("xyz"));
        QCOMPARE(page.passwordEdit()->text(), (typed + QStringLiteral("xyz")).left(8));
        page.passwordEdit()->setText(typed);
        page.on_btnSubmit_clicked();

        QByteArray expected(8, '\0');
        qToLittleEndian<quint64>(id, expected.data());
        expected += DGroupClaimDevicePwdPage::passwordToSend(typed, quint8(kind)).toUtf8() + '\0';
        QCOMPARE(lastClaimPayload().toHex(), expected.toHex());
        // On a slow run the verdict may already have come with the acceptance.
        if (!page.hintPage()->isVisible()) {
            QVERIFY(page.loadingPage());
            QCOMPARE(page.loadingPage()->label()->text(), QStringLiteral("Verifying..."));
        }
        QTRY_VERIFY_WITH_TIMEOUT(page.hintPage()->isVisible(), CloudStandinProcess::scaledTimeout(10000));
        QVERIFY(!page.loadingPage());
        if (!claimed) {
            QCOMPARE(hintOf(&page), resultCodeText(17));
            QCOMPARE(success.count(), 0);
            // OK on a refusal leaves the page open for another try.
            USER_CLICK(page.hintPage()->okButton());
            QVERIFY(page.isVisible());
            return;
        }
        QCOMPARE(hintOf(&page), QStringLiteral("Claiming device successfully."));
        QCOMPARE(success.count(), 1);
        QCOMPARE(success.first().at(0).toULongLong(), id);
        QCOMPARE(success.first().at(1).toString(), QStringLiteral("press"));
        USER_CLICK(page.hintPage()->okButton());
        QVERIFY(!page.isVisible());
    }

    void refusedRequestShowsItsText()
    {
        const quint64 gid = fx.newGroup(QStringLiteral("refusals"));
        const quint64 id = addDevice(gid, QStringLiteral("press"), QStringLiteral("P"));
        QVERIFY(fx.standin.commandOk(QStringLiteral("deviceonline %1 0").arg(id)));
        QVERIFY(fx.standin.commandOk(QStringLiteral("claimmode push 0")));
        ShownClaimPage shown(gid, id, 1);
        DGroupClaimDevicePwdPage &page = shown.page;
        page.on_btnSubmit_clicked();
        QVERIFY(!page.loadingPage());
        QCOMPARE(hintOf(&page), resultCodeText(16));
    }

    void withheldVerdictTimesOut()
    {
        const quint64 gid = fx.newGroup(QStringLiteral("silentdev"));
        const quint64 id = addDevice(gid, QStringLiteral("mute"), QStringLiteral("P"));
        QVERIFY(fx.standin.commandOk(QStringLiteral("claimmode withhold")));
        ShownClaimPage shown(gid, id, 1);
        DGroupClaimDevicePwdPage &page = shown.page;
        QSignalSpy success(&page, &DGroupClaimDevicePwdPage::claimDeviceSuccess);
        page.on_btnSubmit_clicked();
        QPointer<LoadingPage> waiting = page.loadingPage();
        QVERIFY(waiting);
        QCOMPARE(waiting->label()->text(), QStringLiteral("Verifying..."));
        QCOMPARE(waiting->interval(), DGroupClaimDevicePwdPage::kVerifyTimeoutMs);
        // The overlay's timer running out, without waiting ten seconds.
        emit waiting->timeOut();
        QVERIFY(!page.loadingPage());
        QCOMPARE(hintOf(&page), QStringLiteral("Verifying the device password is timeout."));
        // A verdict after that is still shown.
        NotifyInfoIncludeHeader late = verdictPush(verdict(id, 1, QByteArray("mute\0", 5)));
        page.onClaimResult(&late);
        QCOMPARE(hintOf(&page), QStringLiteral("Claiming device successfully."));
        QCOMPARE(success.count(), 1);
    }

    void verdictReadWithTheAcceptance_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("hint");
        QTest::newRow("claimed") << 1 << "Claiming device successfully.";
        QTest::newRow("wrong password") << 17 << resultCodeText(17);
    }
    void verdictReadWithTheAcceptance()
    {
        // The verdict is handled while the request still waits, as when the
        // acceptance and the push arrive in one read: it stays shown, and no
        // wait for a second verdict starts.
        QFETCH(int, result);
        QFETCH(QString, hint);
        QVERIFY(fx.standin.commandOk(QStringLiteral("claimmode withhold")));
        const quint64 gid = fx.newGroup(QStringLiteral("early"));
        const quint64 id = addDevice(gid, QStringLiteral("quick"), QStringLiteral("P"));
        ShownClaimPage shown(gid, id, 1);
        DGroupClaimDevicePwdPage &page = shown.page;
        QSignalSpy success(&page, &DGroupClaimDevicePwdPage::claimDeviceSuccess);
        bool handledWhileWaiting = false;
        QTimer::singleShot(0, &page, [&] {
            NotifyInfoIncludeHeader n = verdictPush(verdict(id, quint8(result), QByteArray("quick\0", 6)));
            page.onClaimResult(&n);
            handledWhileWaiting = true;
        });
        page.on_btnSubmit_clicked();
        QVERIFY(handledWhileWaiting);
        QVERIFY(!page.loadingPage());
        QCOMPARE(hintOf(&page), hint);
        QCOMPARE(success.count(), result == 1 ? 1 : 0);
    }

    void verdictsRead_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("overlayStays");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("name");
        const quint64 mine = 900;
        QTest::newRow("another device") << verdict(901, 1, QByteArray("x\0", 2)) << true << "" << "";
        QTest::newRow("under 10 bytes") << verdict(mine, 1, QByteArray()) << false << "" << "";
        QTest::newRow("only the id") << verdict(mine, 1, QByteArray()).left(8) << false << "" << "";
        QTest::newRow("name without NUL") << verdict(mine, 1, QByteArray("ab")) << false
                                          << "Claiming device successfully." << "ab";
        QTest::newRow("name ends at NUL") << verdict(mine, 1, QByteArray("ab\0cd", 5)) << false
                                          << "Claiming device successfully." << "ab";
        QTest::newRow("refused") << verdict(mine, 16, QByteArray("\0", 1)) << false << resultCodeText(16) << "";
    }
    void verdictsRead()
    {
        QFETCH(QByteArray, payload);
        QFETCH(bool, overlayStays);
        QFETCH(QString, hint);
        QFETCH(QString, name);
        // An accepted claim whose verdict is withheld, so that the page waits.
        QVERIFY(fx.standin.commandOk(QStringLiteral("claimmode withhold")));
        const quint64 gid = fx.newGroup(QStringLiteral("reads"));
        const quint64 id = addDevice(gid, QStringLiteral("reader"), QStringLiteral("P"));
        ShownClaimPage shown(gid, id, 1);
        DGroupClaimDevicePwdPage &page = shown.page;
        page.on_btnSubmit_clicked();
        QVERIFY(page.loadingPage());
        // Rows name device 900 for the page's own device.
        if (payload.size() >= 8 && qFromLittleEndian<quint64>(payload.constData()) == 900)
            qToLittleEndian<quint64>(id, payload.data());
        NotifyInfoIncludeHeader n = verdictPush(payload);
        QSignalSpy success(&page, &DGroupClaimDevicePwdPage::claimDeviceSuccess);
        page.onClaimResult(&n);
        QCOMPARE(bool(page.loadingPage()), overlayStays);
        QCOMPARE(hintOf(&page), hint);
        QCOMPARE(success.count(), hint == QLatin1String("Claiming device successfully.") ? 1 : 0);
        if (!success.isEmpty()) {
            QCOMPARE(success.first().at(0).toULongLong(), id);
            QCOMPARE(success.first().at(1).toString(), name);
        }
    }

    void claimPage_data()
    {
        QTest::addColumn<bool>("mine");
        QTest::newRow("not yet claimed") << false;
        QTest::newRow("already the account's") << true;
    }
    void claimPage()
    {
        QFETCH(bool, mine);
        const quint64 gid = fx.newGroup(QStringLiteral("claimpage"));
        const quint64 id = addDevice(gid, QStringLiteral("gateway"), QStringLiteral("PW"));
        QVERIFY(id);
        DGroupDevInfoList devices(gid);
        devices.updateList();
        QWidget window;
        window.resize(400, 640);
        DevicePage tab(&window, 1);
        window.show();
        if (mine) {
            QVERIFY(fx.standin.commandOk(QStringLiteral("claimmode direct")));
            QCOMPARE(claimDevice(id, QStringLiteral("PW")), quint8(1));
            tab.on_claimDeviceSuccess(id, QString());
            QTRY_VERIFY(DevicePage::hasMyDevice(id));
        }
        QPointer<DGroupClaimDevicePage> page = new DGroupClaimDevicePage(&tab, gid, id, nullptr);
        page->show();
        QCOMPARE(page->titleRow()->title(), QStringLiteral("gateway"));
        const int asked = fx.count("1a40");
        if (mine) {
            QCOMPARE(page->claimButton()->text(), QStringLiteral("The device has been claimed, click to return."));
            page->on_btnClaimDevice_clicked();
            QTRY_VERIFY(!page);
            QCOMPARE(fx.count("1a40"), asked);
            return;
        }
        QCOMPARE(page->claimButton()->text(), QStringLiteral("Device Claim"));
        // A verdict with no password page open is dropped.
        NotifyInfoIncludeHeader early = verdictPush(verdict(id, 1, QByteArray("gateway\0", 8)));
        page->onDeviceClaimResult(&early);
        page->on_btnClaimDevice_clicked();
        QPointer<DGroupClaimDevicePwdPage> pwd = page->passwordPage();
        QVERIFY(pwd && pwd->isVisible());
        QCOMPARE(pwd->deviceId(), id);
        QSignalSpy claimed(page.data(), &DGroupClaimDevicePage::claimDeviceSuccess);
        page->onDeviceClaimResult(&early);
        QCOMPARE(claimed.count(), 1);
        QCOMPARE(claimed.first().at(0).toULongLong(), id);
        QCOMPARE(claimed.first().at(1).toString(), QStringLiteral("gateway"));
        QCOMPARE(page->claimButton()->text(), QStringLiteral("The device has been claimed, click to return."));
        USER_CLICK(pwd->hintPage()->okButton());
        QTRY_VERIFY(!pwd);
        QVERIFY(!page->passwordPage());
        QVERIFY(page->isVisible());
    }

    void screenOpensTheClaimAndTheTabRefetches()
    {
        const quint64 gid = fx.newGroup(QStringLiteral("screenclaim"));
        const quint64 id = addDevice(gid, QStringLiteral("plc"), QStringLiteral("ABCDEFGH"));
        QVERIFY(fx.standin.commandOk(QStringLiteral("claimmode push 20")));
        QWidget window;
        window.resize(400, 640);
        DevicePage tab(&window, 1);
        window.show();
        DGroupInfo info(gid);
        info.userRole = GroupRoleAdmin;
        tab.on_groupListButton_clicked(&info);
        DGroupMemberListPage* screen = tab.openMemberListPage();
        QVERIFY(screen);
        QTRY_COMPARE(screen->deviceList()->rows().size(), 1);
        screen->deviceList()->on_listItem_showMenu(screen->deviceList()->model()->index(0));
        QAction* claim = screen->deviceList()->contextMenu()->actions().first();
        QCOMPARE(claim->text(), QStringLiteral("Claim Device"));
        emit screen->deviceList()->contextMenu()->triggered(claim);
        QTRY_VERIFY(screen->claimPage());
        screen->claimPage()->on_btnClaimDevice_clicked();
        DGroupClaimDevicePwdPage* pwd = screen->claimPage()->passwordPage();
        QVERIFY(pwd);
        // The pushed verdict travels through the tab and the screen, queued
        // as the main window hands it on.
        QObject::disconnect(routing);
        routing = connect(TcpToServer::getInstance(), &TcpToServer::readyRcvNotify, &tab,
                          [&tab](NotifyInfoIncludeHeader& n) {
                              if (n.getNotifyType() != 0x1A40)
                                  return;
                              NotifyInfoIncludeHeader copy = n;
                              QMetaObject::invokeMethod(
                                  &tab, [&tab, copy]() mutable { tab.on_np_getDeviceClaimRslt(copy); },
                                  Qt::QueuedConnection);
                          });
        QSignalSpy claimed(screen, &DGroupMemberListPage::claimDeviceSuccess);
        const int fetches = fx.count("1810");
        pwd->passwordEdit()->setText(QStringLiteral("ABCDEFGH"));
        pwd->on_btnSubmit_clicked();
        QTRY_COMPARE_WITH_TIMEOUT(claimed.count(), 1, 10000);
        QCOMPARE(claimed.first().at(0).toULongLong(), id);
        QTRY_VERIFY(fx.count("1810") > fetches);
        QTRY_VERIFY(DevicePage::hasMyDevice(id));
        QObject::disconnect(routing);
    }
};

QTEST_MAIN(TestGroupClaim)
#include "tst_GroupClaim.moc"
