#include "ClientSession.h"
#include "CppSQLite3Query.h"
#include "DevicePage.h"
#include "GroupDevInfoTable.h"
#include "GroupUserInfoTable.h"
#include "HintMsgPage.h"
#include "LocalDBOperator.h"
#include "NavigationBar.h"
#include "NeededTool.h"
#include "PanelAnswerer.h"
#include "StyleConstants.h"
#include "UserSight.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QMediaPlayer>
#include <QMediaPlaylist>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
QSettings settings()
{
    return QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
}

const quint64 kAccount = 77;

bool hasGroupUser(quint64 groupId, quint64 userId)
{
    CppSQLite3Query q;
    queryGroupUserInfo(q, groupId, userId);
    const bool found = !q.eof();
    q.finalize();
    LocalDBOperator::getInstance()->finishQuery();
    return found;
}

bool hasGroupDevice(quint64 groupId, quint64 deviceId)
{
    CppSQLite3Query q;
    queryGroupDevInfo(q, groupId, deviceId);
    const bool found = !q.eof();
    q.finalize();
    LocalDBOperator::getInstance()->finishQuery();
    return found;
}

void addGroupUser(quint64 groupId, quint64 userId)
{
    GroupUserInfoRow row;
    row.groupID = qint64(groupId);
    row.userID = qint64(userId);
    row.userName = QStringLiteral("user%1").arg(userId);
    saveGroupUserInfo(row);
}

void addGroupDevice(quint64 groupId, quint64 deviceId)
{
    GroupDevInfoRow row;
    row.groupID = groupId;
    row.deviceID = deviceId;
    row.deviceName = QStringLiteral("dev%1").arg(deviceId);
    saveGroupDevInfo(row);
}

QList<QPair<quint64, quint8>> states(std::initializer_list<QPair<quint64, quint8>> list)
{
    return QList<QPair<quint64, quint8>>(list);
}
} // namespace

// No service answers here: a device-list fetch the call starts ends as it
// does when the program quits.
template <typename F>
void withoutService(QObject* context, F call)
{
    QTimer::singleShot(50, context, [] { setQuitting(true); });
    call();
    setQuitting(false);
}

class TestShellDevicePage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir::setCurrent(m_dir.path()));
        createGroupUserInfoTable(kAccount);
        createGroupDevInfoTable(kAccount);
    }
    void init()
    {
        settings().clear();
        enterLocalMode();
        setCurrentUserId(0);
        setCurrentUserName(QString());
    }

    void switchRowAndSections()
    {
        DevicePage page(nullptr, 1);
        QVERIFY(page.isScrollable());
        QFrame* row = page.switchRow();
        QCOMPARE(row->height(), 70);
        QCOMPARE(page.switchRowHeight(), 71);
        auto* layout = qobject_cast<QHBoxLayout*>(row->layout());
        QVERIFY(layout);
        // Local, my devices, groups from left to right.
        const QList<DevicePage::Section> order = {DevicePage::LocalSection, DevicePage::MyDeviceSection,
                                                  DevicePage::GroupSection};
        const QStringList texts = {"Local Devices", "My Devices", "My Groups"};
        QCOMPARE(layout->count(), 3);
        for (int i = 0; i < 3; ++i) {
            QToolButton* b = page.sectionButton(order.at(i));
            QCOMPARE(layout->itemAt(i)->widget(), static_cast<QWidget*>(b));
            QCOMPARE(b->width(), 120);
            QCOMPARE(b->text(), texts.at(i));
            QCOMPARE(b->focusPolicy(), Qt::NoFocus);
            QCOMPARE(b->iconSize(), QSize(32, 32));
            QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
            QCOMPARE(page.sectionWidget(order.at(i))->height(), page.contentHeight() - 71);
        }
        QCOMPARE(layout->contentsMargins(), QMargins(20, 0, 4, 0));
        QCOMPARE(page.navigation()->title(), QStringLiteral("Device"));
        // The my-devices section is shown first.
        QCOMPARE(page.currentSectionKind(), DevicePage::MyDeviceSection);
    }

    // Shown for the first time, the page shows the my-devices section alone,
    // in its place and drawn as when that section is chosen again.
    void firstShowMatchesChosenSection()
    {
        DevicePage page(nullptr, 1);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QWidget* list = page.sectionWidget(DevicePage::MyDeviceSection);
        for (DevicePage::Section s : {DevicePage::LocalSection, DevicePage::GroupSection, DevicePage::MyDeviceSection})
            QCOMPARE(page.sectionWidget(s)->isVisible(), s == DevicePage::MyDeviceSection);
        const QRect place = list->geometry();
        const QImage first = list->grab().toImage();
        USER_CLICK(page.sectionButton(DevicePage::LocalSection));
        USER_CLICK(page.sectionButton(DevicePage::MyDeviceSection));
        QCOMPARE(list->geometry(), place);
        QCOMPARE(list->grab().toImage(), first);
    }

    void switchingSections()
    {
        DevicePage page(nullptr, 1);
        page.show();
        const QList<DevicePage::Section> all = {DevicePage::LocalSection, DevicePage::GroupSection,
                                                DevicePage::MyDeviceSection};
        for (DevicePage::Section chosen : all) {
            USER_CLICK(page.sectionButton(chosen));
            QCOMPARE(page.currentSectionKind(), chosen);
            for (DevicePage::Section s : all) {
                QCOMPARE(page.sectionWidget(s)->isVisible(), s == chosen);
                const StyleRecord& style = s == chosen ? QSS_TAB_TEXT_SELECTED : QSS_TAB_TEXT;
                QCOMPARE(page.sectionButton(s)->styleSheet(), style.sheet());
                QCOMPARE(page.sectionButton(s)->font().pixelSize(), style.pixelSize());
            }
        }
        page.showDefaultSection();
        QCOMPARE(page.currentSectionKind(), DevicePage::LocalSection);
        enterOnlineMode();
        page.showDefaultSection();
        QCOMPARE(page.currentSectionKind(), DevicePage::MyDeviceSection);
    }

    void navigationTexts_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::newRow("local") << false << QString() << "Hello～" << "Login";
        QTest::newRow("twelve") << true << "abcdefghijkl" << "abcdefghijkl" << "Logout";
        QTest::newRow("thirteen") << true << "abcdefghijklm" << "abcdefghijkl..." << "Logout";
    }
    void navigationTexts()
    {
        QFETCH(bool, online);
        QFETCH(QString, name);
        QFETCH(QString, left);
        QFETCH(QString, right);
        DevicePage page(nullptr, 1);
        QSignalSpy msgs(&page, &DevicePage::sendLocalMsg);
        setCurrentUserName(name);
        if (online) {
            enterOnlineMode();
            // No service answers here: the device list's fetch ends as it
            // does when the program quits.
            QTimer::singleShot(50, &page, [] { setQuitting(true); });
        }
        page.on_loginModeChange();
        setQuitting(false);
        QCOMPARE(page.leftText(), left);
        QCOMPARE(page.rightText(), right);
        // The tab bar comes back on every mode change.
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.at(0).at(0).toUInt(), 3u);
        page.retranslateUi();
        QCOMPARE(page.leftText(), left);
    }

    void loginInLocalModeOpensLoginPage()
    {
        DevicePage page(nullptr, 1);
        page.show();
        PanelAnswerer answerer;
        QSignalSpy msgs(&page, &DevicePage::sendLocalMsg);
        USER_CLICK(page.navigation()->rightButton());
        QTRY_COMPARE(msgs.count(), 1);
        QCOMPARE(msgs.at(0).at(0).toUInt(), 5u);
        QVERIFY(answerer.texts.isEmpty());
        QVERIFY(!page.isLoginButtonBusy());
    }

    void logoutLimitMessage_data()
    {
        QTest::addColumn<int>("began");
        QTest::addColumn<QString>("text");
        QTest::newRow("30 s ago") << 30 << "The logout operation is too frequent,please try again after 10 minutes.";
        QTest::newRow("590 s ago") << 590 << "The logout operation is too frequent,please try again after 10 seconds.";
    }
    void logoutLimitMessage()
    {
        QFETCH(int, began);
        QFETCH(QString, text);
        DevicePage page(nullptr, 1);
        page.show();
        enterOnlineMode();
        setCurrentUserName(QStringLiteral("erin"));
        page.setLogoutLimited(true, QTime::currentTime().addSecs(-began));
        QSignalSpy msgs(&page, &DevicePage::sendLocalMsg);
        QSignalSpy logouts(&page, &DevicePage::deviceLogout);
        PanelAnswerer answerer;
        page.on_btnLoginInOut_clicked();
        QCOMPARE(answerer.texts, QStringList{text});
        QVERIFY(isOnlineMode());
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(logouts.count(), 0);
    }

    void logoutQuestion_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("cancel") << false;
        QTest::newRow("ok") << true;
    }
    void logoutQuestion()
    {
        QFETCH(bool, ok);
        DevicePage page(nullptr, 1);
        page.show();
        enterOnlineMode();
        setCurrentUserName(QStringLiteral("erin"));
        QSignalSpy msgs(&page, &DevicePage::sendLocalMsg);
        QSignalSpy logouts(&page, &DevicePage::deviceLogout);
        PanelAnswerer answerer(ok);
        page.on_btnLoginInOut_clicked();
        QCOMPARE(answerer.texts, QStringList{QStringLiteral("Logout?")});
        QCOMPARE(isLocalMode(), ok);
        QCOMPARE(logouts.count(), ok ? 1 : 0);
        QCOMPARE(msgs.count(), ok ? 1 : 0);
        if (ok)
            QCOMPARE(msgs.at(0).at(0).toUInt(), 11u);
    }

    // The switch to local mode ends the open question; it is no confirmation.
    void localModeWhileQuestionOpen()
    {
        DevicePage page(nullptr, 1);
        page.show();
        enterOnlineMode();
        QSignalSpy msgs(&page, &DevicePage::sendLocalMsg);
        QSignalSpy logouts(&page, &DevicePage::deviceLogout);
        bool sawQuestion = false;
        int openPanels = 0;
        QTimer poll;
        connect(&poll, &QTimer::timeout, &page, [&]() {
            for (HintMsgPage* panel : page.findChildren<HintMsgPage*>()) {
                if (panel != page.hintMsgPanel() && panel->isVisible()) {
                    sawQuestion = true;
                    poll.stop();
                    // A second press while the question is open is ignored.
                    page.on_btnLoginInOut_clicked();
                    openPanels = page.findChildren<HintMsgPage*>().size();
                    enterLocalMode();
                    page.on_loginModeChange();
                    return;
                }
            }
        });
        poll.start(10);
        QTimer::singleShot(5000, &page, [&page]() {
            for (HintMsgPage* panel : page.findChildren<HintMsgPage*>())
                panel->quitLoop();
        });
        page.on_btnLoginInOut_clicked();
        QVERIFY(sawQuestion);
        // The page's own panel, the device list's and the one question.
        QCOMPARE(openPanels, 3);
        QCOMPARE(logouts.count(), 0);
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.at(0).at(0).toUInt(), 3u);
        for (HintMsgPage* panel : page.findChildren<HintMsgPage*>())
            QVERIFY(!panel->isVisible());
    }

    void hintPanelButtons_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("isJump");
        QTest::addColumn<bool>("toLogin");
        QTest::newRow("local, jump") << false << true << true;
        QTest::newRow("local, no jump") << false << false << false;
        QTest::newRow("online, jump") << true << true << false;
    }
    void hintPanelButtons()
    {
        QFETCH(bool, online);
        QFETCH(bool, isJump);
        QFETCH(bool, toLogin);
        DevicePage page(nullptr, 1);
        page.show();
        if (online)
            enterOnlineMode();
        QSignalSpy msgs(&page, &DevicePage::sendLocalMsg);
        page.hintMsgPanel()->showMsg(QStringLiteral("x"), isJump, 0x10);
        QVERIFY(page.hintMsgPanel()->isVisible());
        USER_CLICK(page.hintMsgPanel()->okButton());
        QVERIFY(!page.hintMsgPanel()->isVisible());
        QCOMPARE(msgs.count(), toLogin ? 1 : 0);
        if (toLogin)
            QCOMPARE(msgs.at(0).at(0).toUInt(), 5u);
    }

    void membersLeavingGroupLeaveTheCache()
    {
        DevicePage page(nullptr, 1);
        addGroupUser(1, 10);
        addGroupUser(1, 11);
        addGroupUser(2, 10);
        page.on_np_userInOutGroup(1, 11, 1);
        QVERIFY(hasGroupUser(1, 11));
        page.on_np_userInOutGroup(1, 10, 0);
        QVERIFY(!hasGroupUser(1, 10));
        QVERIFY(hasGroupUser(1, 11));
        QVERIFY(hasGroupUser(2, 10));
    }

    void devicesMovedOutLeaveTheCache_data()
    {
        QTest::addColumn<quint8>("inOut");
        QTest::addColumn<bool>("removed");
        QTest::newRow("out") << quint8(0) << true;
        QTest::newRow("in") << quint8(1) << false;
        QTest::newRow("other") << quint8(2) << false;
    }
    void devicesMovedOutLeaveTheCache()
    {
        QFETCH(quint8, inOut);
        QFETCH(bool, removed);
        DevicePage page(nullptr, 1);
        for (quint64 d : {100, 101, 102})
            addGroupDevice(3, d);
        addGroupDevice(4, 103);
        // The ids name devices of group 3 only: 103 is another group's.
        page.on_np_dvcListInOutGroup(3, 0, {100, 101, 103}, inOut);
        QCOMPARE(hasGroupDevice(3, 100), !removed);
        QCOMPARE(hasGroupDevice(3, 101), !removed);
        QVERIFY(hasGroupDevice(3, 102));
        QVERIFY(hasGroupDevice(4, 103));
    }

    void lostGroupsLeaveTheCache_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("account removed") << false;
        QTest::newRow("group deleted") << true;
    }
    void lostGroupsLeaveTheCache()
    {
        QFETCH(bool, deleted);
        DevicePage page(nullptr, 1);
        addGroupUser(5, 10);
        addGroupDevice(5, 200);
        addGroupUser(6, 10);
        addGroupDevice(6, 201);
        if (deleted)
            page.on_groupDeleted(5);
        else
            page.on_np_curUserRemoved(5);
        QVERIFY(!hasGroupUser(5, 10));
        QVERIFY(!hasGroupDevice(5, 200));
        QVERIFY(hasGroupUser(6, 10));
        QVERIFY(hasGroupDevice(6, 201));
    }

    void offlineAlarmPlaysOnceAndKeepsPlaying()
    {
        const QString first = m_dir.filePath(QStringLiteral("first.wav"));
        const QString second = m_dir.filePath(QStringLiteral("second.wav"));
        for (const QString& name : {first, second}) {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(64, '\0'));
        }
        settings().setValue(QStringLiteral("7dvcOffAudioEn"), QStringLiteral("yes"));
        settings().setValue(QStringLiteral("7dvcOffAudioFile"), first);
        settings().setValue(QStringLiteral("8dvcOffAudioEn"), QStringLiteral("yes"));
        settings().setValue(QStringLiteral("8dvcOffAudioFile"), second);

        DevicePage page(nullptr, 1);
        QSignalSpy played(&page, &DevicePage::playGroupAudio);
        // Never played: stopping does nothing and makes no player.
        page.stopAlarmSound();
        QVERIFY(!page.alarmPlayer());
        // Two offline devices in one batch: one check, one sound.
        withoutService(&page, [&] { page.on_np_dvcListOnlineChanged(7, states({{1, 2}, {2, 1}, {3, 2}})); });
        QCOMPARE(played.count(), 1);
        QVERIFY(page.alarmPlayer());
        QCOMPARE(page.alarmPlaylist()->mediaCount(), 1);
        QCOMPARE(page.alarmPlaylist()->media(0).request().url(), QUrl::fromLocalFile(first));
        if (page.alarmPlayer()->state() != QMediaPlayer::PlayingState)
            NEEDED_TOOL_OR_SKIP("no media playback on this machine");
        // The sound that plays goes on, whatever the other group's file.
        withoutService(&page, [&] { page.on_np_dvcListOnlineChanged(8, states({{4, 2}})); });
        QCOMPARE(played.count(), 1);
        QCOMPARE(page.alarmPlaylist()->media(0).request().url(), QUrl::fromLocalFile(first));
        // Signing in again does not silence it.
        enterOnlineMode();
        withoutService(&page, [&] { page.on_loginModeChange(); });
        QCOMPARE(page.alarmPlayer()->state(), QMediaPlayer::PlayingState);
        page.stopAlarmSound();
        QCOMPARE(page.alarmPlayer()->state(), QMediaPlayer::StoppedState);
        // Once stopped, the next offline device starts its own group's sound.
        withoutService(&page, [&] { page.on_np_dvcListOnlineChanged(8, states({{4, 2}})); });
        QCOMPARE(played.count(), 2);
        QCOMPARE(page.alarmPlaylist()->mediaCount(), 1);
        QCOMPARE(page.alarmPlaylist()->media(0).request().url(), QUrl::fromLocalFile(second));
        page.stopAlarmSound();
    }

    // The sound belongs to the signed-in account: it ends with the session.
    void offlineAlarmStopsWhenSignedOut_data()
    {
        QTest::addColumn<bool>("viaLogoutButton");
        QTest::newRow("logout button") << true;
        QTest::newRow("local mode") << false;
    }
    void offlineAlarmStopsWhenSignedOut()
    {
        QFETCH(bool, viaLogoutButton);
        const QString file = m_dir.filePath(QStringLiteral("stop.wav"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(64, '\0'));
        f.close();
        settings().setValue(QStringLiteral("9dvcOffAudioEn"), QStringLiteral("yes"));
        settings().setValue(QStringLiteral("9dvcOffAudioFile"), file);
        DevicePage page(nullptr, 1);
        page.show();
        enterOnlineMode();
        setCurrentUserName(QStringLiteral("erin"));
        withoutService(&page, [&] { page.on_np_dvcListOnlineChanged(9, states({{5, 2}})); });
        QVERIFY(page.alarmPlayer());
        if (page.alarmPlayer()->state() != QMediaPlayer::PlayingState)
            NEEDED_TOOL_OR_SKIP("no media playback on this machine");
        if (viaLogoutButton) {
            PanelAnswerer answerer(true);
            page.on_btnLoginInOut_clicked();
            QCOMPARE(answerer.texts, QStringList{QStringLiteral("Logout?")});
        } else {
            enterLocalMode();
            page.on_loginModeChange();
        }
        QVERIFY(isLocalMode());
        QCOMPARE(page.alarmPlayer()->state(), QMediaPlayer::StoppedState);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestShellDevicePage)
#include "tst_shell_devicepage.moc"
