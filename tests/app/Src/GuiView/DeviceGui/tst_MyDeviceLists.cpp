#include "CloudStandinProcess.h"
#include "MemoryTempDir.h"

#include "ClickedLabel.h"
#include "ClientSession.h"
#include "DGroupProcessor.h"
#include "DevicePage.h"
#include "GroupDevInfoTable.h"
#include "GroupUserInfoTable.h"
#include "HintMsgPage.h"
#include "KitUtils.h"
#include "RowDelegate.h"
#include "LoadingPage.h"
#include "MyDeviceInfo.h"
#include "MyDeviceInfoList.h"
#include "MyDeviceInfoPage.h"
#include "MyDeviceListWidget.h"
#include "MyDeviceModel.h"
#include "MyDeviceRemoveListWidget.h"
#include "MyDeviceRemovePage.h"
#include "NavigationBar.h"
#include "NetworkConfig.h"
#include "NetworkState.h"
#include "RequestWait.h"
#include "RetiredListRegistry.h"
#include "UserLoginProcessor.h"
#include "editFrameButton.h"
#include "UserSight.h"

#include <QAction>
#include <QApplication>
#include <QTranslator>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
struct Seed {
    QString name;
    quint8 online;
    quint64 group;
    QString groupName;
};

MyDeviceInfo* record(const Seed& s, quint64 id)
{
    auto* d = new MyDeviceInfo(id);
    d->deviceName = s.name;
    d->online = s.online;
    d->groupId = s.group;
    d->groupName = s.groupName;
    d->macAddr = QStringLiteral("00-00-00-00-00-%1").arg(id % 100, 2, 10, QLatin1Char('0'));
    return d;
}

// Hands the list records as if the service had sent them.
void feed(MyDeviceInfoList* list, const QList<Seed>& seeds)
{
    QHash<quint64, MyDeviceInfo*> hash;
    quint64 id = 1000;
    for (const Seed& s : seeds) {
        ++id;
        hash.insert(id, record(s, id));
    }
    list->setDeviceHash(1, hash);
}

QList<Seed> numbered(int n, const QString& prefix = QStringLiteral("dev"))
{
    QList<Seed> seeds;
    for (int i = 0; i < n; ++i)
        seeds.append({prefix + QString::number(i), quint8(i % 2 ? 2 : 1), 0, QString()});
    return seeds;
}

QStringList namesOf(const QList<MyDeviceInfo*>& list)
{
    QStringList out;
    for (const MyDeviceInfo* d : list)
        out.append(d->deviceName);
    return out;
}

QAction* action(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions()) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}
} // namespace

class TestMyDeviceLists : public QObject
{
    Q_OBJECT

    CloudStandinProcess standin;
    QTemporaryDir workDir{memoryTempTemplate(QStringLiteral("tst_MyDeviceLists"))};
    quint64 alice = 0;

    quint64 signIn(const QString& name, const QString& password)
    {
        enterLocalMode();
        QList<quint64> ids;
        if (!connectValidServer(name))
            return 0;
        const auto r = userLogin(name, password, ids, 0);
        if (r.first != 1)
            return 0;
        enterOnlineMode();
        setCurrentUserId(r.second);
        setCurrentUserName(name);
        return r.second;
    }
    quint64 addDevice(const QString& mac, const QString& name, int online)
    {
        QString rest;
        if (!standin.commandOk(QStringLiteral("adddevice alice %1 %2 %3").arg(mac, name).arg(online), &rest))
            return 0;
        return rest.toULongLong();
    }
    int count1a37()
    {
        QString rest;
        if (!standin.commandOk(QStringLiteral("count 1a37"), &rest))
            return -1;
        return rest.section(QLatin1Char(' '), 0, 0).toInt();
    }
    QSet<quint64> serviceDevices()
    {
        const auto reply = getMyDeviceList();
        QSet<quint64> ids;
        for (auto it = reply.second.constBegin(); it != reply.second.constEnd(); ++it)
            ids.insert(it.key());
        qDeleteAll(reply.second);
        return ids;
    }
    // The scene side answers the alarm hand-shake at once.
    static void answerAlarmStop(MyDeviceListWidget* list)
    {
        QObject::connect(list, &MyDeviceListWidget::stopAlarmWithNoDev, list,
                         [list](QList<quint64>) { list->setAlarmsStopped(true); });
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<MyDeviceInfo*>();
        qRegisterMetaType<QList<quint64>>();
        QVERIFY(workDir.isValid());
        QVERIFY(QDir::setCurrent(workDir.path()));
        QVERIFY2(standin.start(), qPrintable(standin.errorString()));
        NetworkConfig* cfg = NetworkConfig::getInstance();
        cfg->ServerName = cfg->ServerNameTest = standin.host();
        cfg->ServerPort = cfg->ServerPortTest = standin.port();
        cfg->IsTestMode = 0;
        QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).clear();
        QVERIFY(standin.commandOk(QStringLiteral("adduser alice pw-a alice@example.test")));
        alice = signIn(QStringLiteral("alice"), QStringLiteral("pw-a"));
        QVERIFY(alice != 0);
        createGroupUserInfoTable(alice);
        createGroupDevInfoTable(alice);
    }
    void init()
    {
        QVERIFY(standin.commandOk(QStringLiteral("groupreset")));
        QVERIFY(standin.commandOk(QStringLiteral("reset")));
        QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).remove(QStringLiteral("RpAutoRun"));
        enterOnlineMode();
    }

    void order_data()
    {
        QTest::addColumn<QString>("aName");
        QTest::addColumn<int>("aOnline");
        QTest::addColumn<QString>("aGroup");
        QTest::addColumn<QString>("bName");
        QTest::addColumn<int>("bOnline");
        QTest::addColumn<QString>("bGroup");
        QTest::addColumn<bool>("aFirst");
        QTest::newRow("upper-case group first") << "x" << 1 << "B" << "y" << 1 << "a" << true;
        QTest::newRow("lower-case group after") << "x" << 1 << "a" << "y" << 1 << "B" << false;
        QTest::newRow("Alpha before beta") << "Alpha" << 1 << "g" << "beta" << 1 << "g" << true;
        QTest::newRow("beta after Alpha") << "beta" << 1 << "g" << "Alpha" << 1 << "g" << false;
        QTest::newRow("online before offline") << "z" << 1 << "z" << "a" << 2 << "A" << true;
        QTest::newRow("offline after online") << "a" << 0 << "A" << "z" << 1 << "z" << false;
        QTest::newRow("Beta before alpha") << "x" << 1 << "Beta" << "y" << 1 << "alpha" << true;
        QTest::newRow("same name") << "a" << 1 << "g" << "A" << 1 << "g" << false;
    }
    void order()
    {
        QFETCH(QString, aName);
        QFETCH(int, aOnline);
        QFETCH(QString, aGroup);
        QFETCH(QString, bName);
        QFETCH(int, bOnline);
        QFETCH(QString, bGroup);
        QFETCH(bool, aFirst);
        std::unique_ptr<MyDeviceInfo> a(record({aName, quint8(aOnline), 0, aGroup}, 1));
        std::unique_ptr<MyDeviceInfo> b(record({bName, quint8(bOnline), 0, bGroup}, 2));
        // The device list and the removal list order the same way.
        QCOMPARE(MyDeviceListWidget::myDeviceLessThan(a.get(), b.get()), aFirst);
        QCOMPARE(MyDeviceRemoveListWidget::lessThan(a.get(), b.get()), aFirst);
    }

    void titlesAndSlider_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("autoRun");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("slider");
        QTest::newRow("empty") << 0 << 0 << "No Devices" << false;
        QTest::newRow("three") << 3 << 0 << "My Devices(2/3)\r\nAuto Run: NO (Click me)" << false;
        QTest::newRow("auto run") << 3 << 1 << "My Devices(2/3)\r\nAuto Run: YES (Click me)" << false;
        QTest::newRow("six") << 6 << 0 << "My Devices(3/6)\r\nAuto Run: NO (Click me)" << false;
        QTest::newRow("seven") << 7 << 0 << "My Devices(4/7)\r\nAuto Run: NO (Click me)" << true;
    }
    void titlesAndSlider()
    {
        QFETCH(int, rows);
        QFETCH(int, autoRun);
        QFETCH(QString, title);
        QFETCH(bool, slider);
        QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).setValue(QStringLiteral("RpAutoRun"), autoRun);
        QWidget page;
        page.resize(400, 640);
        MyDeviceListWidget list(&page, 500);
        page.show();
        QCOMPARE(list.titleLabel()->text(), QStringLiteral("No Devices"));
        QVERIFY(!MyDeviceListWidget::containsDevice(1001));
        feed(MyDeviceListWidget::deviceInfoList(), numbered(rows));
        QCOMPARE(list.titleLabel()->text(), title);
        QCOMPARE(list.slider()->isVisible(), slider);
        QCOMPARE(list.isLoaded(), true);
        if (slider) {
            QCOMPARE(list.slider()->minimum(), 0);
            QCOMPARE(list.slider()->maximum(), rows);
            QCOMPARE(list.slider()->value(), rows);
            QCOMPARE(list.scrollBar()->maximum(), qMax(0, rows * 70 - list.listView()->height()));
        }
        QCOMPARE(list.model()->rowCount(), rows);
        QCOMPARE(MyDeviceListWidget::containsDevice(1001), rows > 0);
        list.clearDevices();
        QVERIFY(!MyDeviceListWidget::containsDevice(1001));
        QVERIFY(!MyDeviceListWidget::deviceInfoList());
        QCOMPARE(list.model()->rowCount(), 0);
        QCOMPARE(list.titleLabel()->text(), QStringLiteral("No Devices"));
    }

    void chineseTexts()
    {
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/Language/Multilingual/orvo_zh_CN.qm")));
        QApplication::installTranslator(&translator);
        QWidget page;
        MyDeviceListWidget list(&page, 500);
        feed(MyDeviceListWidget::deviceInfoList(), numbered(3));
        QCOMPARE(list.titleLabel()->text(), QStringLiteral("我的设备(2/3)\r\n自动运行：否（点击切换）"));
        MyDeviceRemovePage removal(nullptr, 0, 0);
        QCOMPARE(removal.navigation()->title(), QStringLiteral("移除设备"));
        QCOMPARE(removal.selectText(), QStringLiteral("全选"));
        // Roles: translated in English, the Chinese source texts otherwise.
        QCOMPARE(RowDelegate::roleText(2), QStringLiteral("管理员"));
        clientLanguage = 1;
        QApplication::removeTranslator(&translator);
        QCOMPARE(RowDelegate::roleText(1), QStringLiteral("群主"));
        clientLanguage = 0;
        QCOMPARE(RowDelegate::roleText(3), QStringLiteral("Operator"));
        QCOMPARE(RowDelegate::roleText(4), QString());
        list.clearDevices();
    }

    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("session marks") << "rp" << QStringList{"Oven(rp:20002)", "Press(rp:20001)"};
        QTest::newRow("any case") << "OVEN" << QStringList{"oven 2", "Oven(rp:20002)"};
        QTest::newRow("nothing") << "zzz" << QStringList{};
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        QWidget page;
        MyDeviceListWidget list(&page, 500);
        // Empty list: the search button opens nothing.
        list.on_searchBtn_clicked();
        QVERIFY(list.messagePanel()->isHidden());
        feed(MyDeviceListWidget::deviceInfoList(),
             {{"Press(rp:20001)", 1, 0, {}}, {"Oven(rp:20002)", 1, 0, {}}, {"oven 2", 1, 0, {}}, {"Lathe", 2, 0, {}}});
        list.on_searchBtn_clicked();
        QVERIFY(list.messagePanel()->isVisibleTo(&page));
        list.messagePanel()->inputLine()->setText(text);
        page.show();
        USER_CLICK(list.messagePanel()->okButton());
        QVERIFY(list.isSearchMode());
        QCOMPARE(namesOf(list.searchResult()), found);
        QCOMPARE(list.model()->rowCount(), found.size());
        QCOMPARE(list.titleLabel()->text(), QStringLiteral("Search: %1").arg(text));
        QCOMPARE(list.searchButton()->text(), QStringLiteral("Clear"));
        QCOMPARE(list.searchButton()->width(), 120);
        QVERIFY(!list.startAllButton()->isVisibleTo(&list));
        QVERIFY(list.slider()->isHidden());
        // The search button ends it.
        list.on_searchBtn_clicked();
        QVERIFY(!list.isSearchMode());
        QCOMPARE(list.model()->rowCount(), 4);
        QCOMPARE(list.searchButton()->width(), 60);
        list.clearDevices();
    }

    void contextMenu()
    {
        QWidget page;
        MyDeviceListWidget list(&page, 500);
        feed(MyDeviceListWidget::deviceInfoList(), {{"Press", 1, 0, {}}, {"Oven", 2, 0, {}}});
        QSignalSpy view(&list, &MyDeviceListWidget::readyViewMyDeviceInfo);
        QSignalSpy batch(&list, &MyDeviceListWidget::readyMyDeviceRemove);
        list.on_listItem_showMenu(list.model()->index(0));
        QVERIFY(list.contextMenu());
        QStringList texts;
        for (QAction* a : list.contextMenu()->actions())
            texts.append(a->text());
        QCOMPARE(texts, (QStringList{"Information", "Start Remote Program", "Remove", "Batch removal"}));
        // However often it opens, the menu holds one set of entries and
        // leaves none behind.
        const int actions = list.findChildren<QAction*>().size();
        for (int i = 0; i < 3; ++i)
            list.on_listItem_showMenu(list.model()->index(i % 2));
        QCOMPARE(list.findChildren<QAction*>().size(), actions);
        QCOMPARE(list.contextMenu()->actions().size(), 4);
        list.on_listItem_showMenu(list.model()->index(0));
        list.on_contextMenuTriggered(action(list.contextMenu(), "Information"));
        QCOMPARE(view.count(), 1);
        QCOMPARE(view.at(0).at(0).value<MyDeviceInfo*>()->deviceName, QStringLiteral("Press"));
        list.on_contextMenuTriggered(action(list.contextMenu(), "Batch removal"));
        QCOMPARE(batch.count(), 1);
        // A click opens the information too.
        list.on_listItem_clicked(list.model()->index(1));
        QCOMPARE(view.count(), 2);
        list.on_listItem_clicked(QModelIndex());
        QCOMPARE(view.count(), 2);
        // A device with a session offers to end it.
        list.myDevices().at(1)->rpPort = 20005;
        list.on_listItem_showMenu(list.model()->index(1));
        QVERIFY(action(list.contextMenu(), "End Remote Prg(20005)"));
        // The device of the menu leaves the list: its actions do nothing.
        const int before = count1a37();
        list.removeDevices({list.menuDeviceId()});
        list.on_contextMenuTriggered(action(list.contextMenu(), "Remove"));
        list.on_contextMenuTriggered(action(list.contextMenu(), "Information"));
        QCOMPARE(view.count(), 2);
        QCOMPARE(count1a37(), before);
        list.clearDevices();
    }

    void removalThroughTheService()
    {
        const quint64 keep = addDevice("02-00-00-00-10-01", "Keep", 1);
        const quint64 gone = addDevice("02-00-00-00-10-02", "Gone", 2);
        const quint64 lost = addDevice("02-00-00-00-10-03", "Lost", 2);
        QVERIFY(keep && gone && lost);
        QWidget page;
        page.resize(400, 640);
        MyDeviceListWidget list(&page, 500);
        answerAlarmStop(&list);
        QSignalSpy alarms(&list, &MyDeviceListWidget::stopAlarmWithNoDev);
        list.fetchDeviceList();
        QTRY_COMPARE(list.myDevices().size(), 3);
        QCOMPARE(namesOf(list.myDevices()), (QStringList{"Keep", "Gone", "Lost"}));

        // No answer comes: the 255 text, and the list stays as it was.
        QVERIFY(standin.commandOk(QStringLiteral("silent 1a37")));
        // Never answered: the time-out is the normal path, so it may be short.
        setRequestTimeoutFor(0x1A37, 200);
        list.on_listItem_showMenu(list.model()->index(2));
        list.on_contextMenuTriggered(action(list.contextMenu(), "Remove"));
        setRequestTimeoutFor(0x1A37, -1);
        QCOMPARE(list.messagePanel()->messageLabel()->text(), resultCodeText(255));
        QCOMPARE(list.myDevices().size(), 3);
        QVERIFY(MyDeviceListWidget::containsDevice(lost));
        QCOMPARE(alarms.count(), 0);
        QVERIFY(standin.commandOk(QStringLiteral("silent 1a37 off")));

        list.on_listItem_showMenu(list.model()->index(1));
        list.on_contextMenuTriggered(action(list.contextMenu(), "Remove"));
        QCOMPARE(list.messagePanel()->messageLabel()->text(), QStringLiteral("Remove successfully."));
        QCOMPARE(namesOf(list.myDevices()), (QStringList{"Keep", "Lost"}));
        QVERIFY(!MyDeviceListWidget::containsDevice(gone));
        QCOMPARE(alarms.count(), 1);
        QCOMPARE(alarms.at(0).at(0).value<QList<quint64>>(), QList<quint64>{gone});
        QVERIFY(!serviceDevices().contains(gone));
        QVERIFY(!page.findChild<LoadingPage*>());
        list.clearDevices();
    }

    void removalOfAGroupsDevices()
    {
        QWidget page;
        MyDeviceListWidget list(&page, 500);
        feed(MyDeviceListWidget::deviceInfoList(),
             {{"a", 1, 7, {}}, {"b", 2, 7, {}}, {"c", 1, 8, {}}, {"d", 2, 0, {}}});
        list.removeDevicesOfGroup(7);
        QCOMPARE(namesOf(list.myDevices()), (QStringList{"c", "d"}));
        QCOMPARE(MyDeviceListWidget::deviceInfoList()->getCount(), 2);
        QCOMPARE(list.titleLabel()->text(), QStringLiteral("My Devices(1/2)\r\nAuto Run: NO (Click me)"));
        // Unknown ids and groups change nothing.
        list.removeDevicesOfGroup(99);
        list.setDeviceOnlineState(4242, 1);
        QCOMPARE(list.myDevices().size(), 2);
        // A device going offline moves behind the online ones.
        list.setDeviceOnlineState(list.myDevices().at(0)->deviceId, 2);
        QCOMPARE(list.titleLabel()->text(), QStringLiteral("My Devices(0/2)\r\nAuto Run: NO (Click me)"));
        // A new name keeps the session mark.
        list.myDevices().at(0)->deviceName = QStringLiteral("c(rp:20001)");
        list.setDeviceName(list.myDevices().at(0)->deviceId, QStringLiteral("Cutter"));
        QVERIFY(namesOf(list.myDevices()).contains(QStringLiteral("Cutter(rp:20001)")));
        list.clearDevices();
    }

    void removalPage_data()
    {
        QTest::addColumn<int>("online");
        QTest::addColumn<int>("offline");
        QTest::addColumn<int>("requests");
        QTest::newRow("online and offline") << 2 << 2 << 1;
        // More ids than one payload holds go out in two requests.
        QTest::newRow("9000 devices") << 4500 << 4500 << 2;
    }
    void removalPage()
    {
        QFETCH(int, online);
        QFETCH(int, offline);
        QFETCH(int, requests);
        QVERIFY(standin.commandOk(QStringLiteral("pagesize 1000")));
        // Thousands of rows take the stand-in a while in a sanitizer build.
        const int bulkMs = 30000;
        QVERIFY(standin.commandOk(QStringLiteral("adddevices alice %1 1 on").arg(online), nullptr, bulkMs));
        QVERIFY(standin.commandOk(QStringLiteral("adddevices alice %1 0 off %2").arg(offline).arg(online), nullptr,
                                  bulkMs));
        const int total = online + offline;
        QPointer<MyDeviceRemovePage> page = new MyDeviceRemovePage(nullptr, 0, 0);
        page->show();
        MyDeviceRemoveListWidget* list = page->listWidget();
        QTRY_COMPARE_WITH_TIMEOUT(list->fullList().size(), total, CloudStandinProcess::scaledTimeout(60000));
        QVERIFY(!page->findChild<LoadingPage*>());
        QCOMPARE(page->navigation()->title(), QStringLiteral("Remove Device"));
        QCOMPARE(list->titleLabel()->text(), QStringLiteral("Remove Devices(0/%1)").arg(total));
        QCOMPARE(list->fullList().at(online - 1)->online, quint8(1));
        QCOMPARE(list->fullList().at(online)->online, quint8(0));
        QCOMPARE(list->fullList().at(0)->viewMode, quint8(6));
        QCOMPARE(list->fullList().at(0)->checkable, quint8(1));
        QCOMPARE(list->slider()->isVisibleTo(list), total >= 31);
        QSignalSpy refresh(page.data(), &MyDeviceRemovePage::signal_RefreshMyDevice);
        QSignalSpy alarms(page.data(), &MyDeviceRemovePage::stopAlarmWithNoDev);

        const int before = count1a37();
        page->on_btnDelDevice_clicked();
        QCOMPARE(page->hintPanel()->messageLabel()->text(), QStringLiteral("Select devices, please."));
        page->window()->show();
        USER_CLICK(page->hintPanel()->okButton());
        QVERIFY(page);
        QCOMPARE(count1a37(), before);

        page->slot_selectAllBtn_clicked();
        QCOMPARE(page->selectText(), QStringLiteral("Select None"));
        QCOMPARE(int(list->selectedCount()), total);
        QCOMPARE(list->titleLabel()->text(), QStringLiteral("Remove Devices(%1/%1)").arg(total));
        page->on_btnDelDevice_clicked();
        QCOMPARE(count1a37(), before + requests);
        QCOMPARE(page->hintPanel()->messageLabel()->text(), QStringLiteral("Remove devices successfully."));
        QCOMPARE(refresh.count(), 1);
        QCOMPARE(alarms.count(), 1);
        QCOMPARE(alarms.at(0).at(0).value<QList<quint64>>().size(), total);
        QVERIFY(serviceDevices().isEmpty());
        USER_CLICK(page->hintPanel()->okButton());
        QTRY_VERIFY(!page);
    }

    void removalPageAfterAFailure()
    {
        const quint64 a = addDevice("02-00-00-00-20-01", "One", 1);
        const quint64 b = addDevice("02-00-00-00-20-02", "Two", 2);
        QPointer<MyDeviceRemovePage> page = new MyDeviceRemovePage(nullptr, 0, 0);
        MyDeviceRemoveListWidget* list = page->listWidget();
        QTRY_COMPARE(list->fullList().size(), 2);
        // Both leave the account elsewhere before the request goes out.
        QCOMPARE(removeMyDevice({a, b}).first, quint8(1));
        QSignalSpy refresh(page.data(), &MyDeviceRemovePage::signal_RefreshMyDevice);
        QSignalSpy alarms(page.data(), &MyDeviceRemovePage::stopAlarmWithNoDev);
        list->on_listItem_clicked(list->model()->index(0));
        QCOMPARE(int(list->selectedCount()), 1);
        QCOMPARE(page->selectText(), QStringLiteral("Select All"));
        list->on_listItem_clicked(list->model()->index(1));
        QCOMPARE(page->selectText(), QStringLiteral("Select None"));
        page->on_btnDelDevice_clicked();
        QVERIFY(page->hintPanel()->messageLabel()->text() != QStringLiteral("Remove devices successfully."));
        QVERIFY(page->hintPanel()->messageLabel()->text() != resultCodeText(255));
        QCOMPARE(refresh.count(), 1);
        QCOMPARE(alarms.count(), 0);
        page->show();
        USER_CLICK(page->hintPanel()->okButton());
        QTRY_VERIFY(!page);
    }

    void removalListSearchAndSlider()
    {
        MyDeviceRemovePage page(nullptr, 0, 0);
        page.show();
        MyDeviceRemoveListWidget* list = page.listWidget();
        QTRY_VERIFY(!page.findChild<LoadingPage*>());
        QCOMPARE(list->titleLabel()->text(), QStringLiteral("My Devices(0)"));
        // The search button does nothing on an empty list.
        list->on_searchBtn_clicked();
        QVERIFY(!list->searchPanel());

        feed(list->listObject(), numbered(30));
        QCOMPARE(list->fullList().size(), 30);
        QVERIFY(!list->slider()->isVisibleTo(list));
        feed(list->listObject(), numbered(31));
        QVERIFY(list->slider()->isVisibleTo(list));
        QCOMPARE(list->slider()->maximum(), 31);
        QCOMPARE(list->slider()->value(), 31);
        // The slider at its top shows the top of the list, at 0 the bottom.
        list->slider()->setValue(0);
        QCOMPARE(list->scrollBar()->value(), list->scrollBar()->maximum());
        list->slider()->setValue(31);
        QCOMPARE(list->scrollBar()->value(), 0);

        // Select-all in a search checks only what the search shows.
        list->on_searchBtn_clicked();
        QVERIFY(list->searchPanel());
        list->searchPanel()->inputLine()->setText(QStringLiteral("dev1"));
        USER_CLICK(list->searchPanel()->okButton());
        QCOMPARE(list->titleLabel()->text(), QStringLiteral("Search: dev1"));
        QCOMPARE(list->currentList().size(), 11);
        page.slot_selectAllBtn_clicked();
        QCOMPARE(int(list->selectedCount()), 11);
        QVERIFY(!list->isAllSelected());
        int checked = 0;
        for (const MyDeviceInfo* d : list->fullList())
            checked += d->checked;
        QCOMPARE(checked, 11);
        // Ending the search clears every mark.
        list->on_searchBtn_clicked();
        QCOMPARE(int(list->selectedCount()), 0);
        QCOMPARE(list->currentList().size(), 31);
        for (const MyDeviceInfo* d : list->fullList())
            QCOMPARE(d->checked, quint8(0));

        // A search that matches nothing.
        list->on_searchBtn_clicked();
        list->searchPanel()->inputLine()->setText(QStringLiteral("zzz"));
        USER_CLICK(list->searchPanel()->okButton());
        QCOMPARE(list->titleLabel()->text(), QStringLiteral("Search: zzz"));
        QCOMPARE(list->model()->rowCount(), 0);
        QVERIFY(!list->slider()->isVisibleTo(list));
    }

    void removalListWithoutCheckMarks()
    {
        QWidget page;
        MyDeviceRemoveListWidget list(&page, 0, 0);
        QTRY_VERIFY(!page.findChild<LoadingPage*>());
        QSignalSpy clicked(&list, &MyDeviceRemoveListWidget::signal_listButton_clicked);
        feed(list.listObject(), numbered(5));
        QCOMPARE(list.titleLabel()->text(), QStringLiteral("My Devices(3/5)"));
        // Every title refresh of a non-empty list reports with no record.
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).value<MyDeviceInfo*>(), static_cast<MyDeviceInfo*>(nullptr));
        list.on_listItem_clicked(list.model()->index(2));
        QCOMPARE(clicked.count(), 3);
        QCOMPARE(clicked.last().at(0).value<MyDeviceInfo*>(), list.fullList().at(2));
        QCOMPARE(int(list.selectedCount()), 0);
        for (const MyDeviceInfo* d : list.fullList()) {
            QCOMPARE(d->checked, quint8(0));
            QCOMPARE(d->checkable, quint8(0));
        }
        // A row past the shown list is no click.
        list.on_listItem_clicked(QModelIndex());
        QCOMPARE(clicked.count(), 3);
    }

    void informationPage_data()
    {
        QTest::addColumn<QString>("group");
        QTest::newRow("group the record names") << "Hall 3";
        QTest::newRow("no group name") << "";
    }
    void informationPage()
    {
        QFETCH(QString, group);
        // No group list holds the device's group: the record's name stays.
        std::unique_ptr<MyDeviceInfo> d(record({"Press 7", 1, 99, group}, 0x0000FFFFFFFFFFFFull));
        MyDeviceInfoPage page(d.get(), nullptr);
        QCOMPARE(page.navigation()->title(), QStringLiteral("Device Information"));
        const QList<editFrameButton*>& rows = page.rows();
        QCOMPARE(rows.size(), 4);
        const QStringList captions = {"Device name:", "ID: ", "MAC: ", "Group"};
        const QStringList texts = {"Press 7", "281474976710655", d->macAddr, group};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(rows.at(i)->caption()->text(), captions.at(i));
            QCOMPARE(rows.at(i)->text(), texts.at(i));
            QVERIFY(!rows.at(i)->lineEdit()->isEnabled());
            QCOMPARE(rows.at(i)->height(), 41);
        }
    }

    void deviceTab()
    {
        const quint64 press = addDevice("02-00-00-00-30-01", "Press", 1);
        const quint64 oven = addDevice("02-00-00-00-30-02", "oven", 1);
        const quint64 lathe = addDevice("02-00-00-00-30-03", "Lathe", 0);
        DevicePage page(nullptr, 1);
        page.resize(400, 640);
        page.show();
        MyDeviceListWidget* list = DevicePage::myDeviceList();
        QVERIFY(list);
        QCOMPARE(page.sectionWidget(DevicePage::MyDeviceSection), static_cast<QWidget*>(list));
        QCOMPARE(list->titleLabel()->text(), QStringLiteral("No Devices"));
        page.on_loginModeChange();
        QCOMPARE(list->titleLabel()->text(), QStringLiteral("My Devices(2/3)\r\nAuto Run: NO (Click me)"));
        QCOMPARE(namesOf(DevicePage::myDevices()), (QStringList{"oven", "Press", "Lathe"}));
        QVERIFY(DevicePage::hasMyDevice(lathe));
        QVERIFY(DevicePage::isMyDeviceListLoaded());
        QCOMPARE(DevicePage::myDeviceInfoList()->getCount(), 3);
        for (int row = 0; row < 3; ++row)
            QCOMPARE(list->listView()->visualRect(list->model()->index(row)).height(), 70);
        const QImage grab = page.grab().toImage();
        QVERIFY(!grab.isNull());
        const QString shots = qEnvironmentVariable("ORVO_SCREENSHOT_DIR");
        if (!shots.isEmpty())
            grab.save(QDir(shots).filePath(QStringLiteral("device-tab.png")));

        // Pushes: a batch of online states refetches the whole list.
        QVERIFY(standin.commandOk(QStringLiteral("deviceonline %1 1").arg(lathe)));
        page.on_np_dvcListOnlineChanged(0, {qMakePair(lathe, quint8(1))});
        QCOMPARE(list->titleLabel()->text(), QStringLiteral("My Devices(3/3)\r\nAuto Run: NO (Click me)"));
        page.on_np_deviceNameChanged(0, oven, QStringLiteral("Oven 2"));
        QVERIFY(namesOf(DevicePage::myDevices()).contains(QStringLiteral("Oven 2")));
        page.on_np_dvcListInOutGroup(5, 0, {press}, 0);
        QVERIFY(!DevicePage::hasMyDevice(press));
        QCOMPARE(DevicePage::myDevices().size(), 2);
        page.on_groupDeleted(5);
        QCOMPARE(DevicePage::myDevices().size(), 3);

        // The information page is a sub-page that hides the tab bar.
        QSignalSpy local(&page, &BasePage::sendLocalMsg);
        page.viewMyDeviceInfo(DevicePage::myDevices().at(0));
        QVERIFY(page.openDeviceInfoPage());
        QCOMPARE(local.last().at(0).toInt(), 4);
        page.openDeviceInfoPage()->on_btnPrePage_clicked();
        QTRY_VERIFY(!page.openDeviceInfoPage());
        QCOMPARE(local.last().at(0).toInt(), 3);

        // The batch removal's refresh waits while the list still loads.
        page.myDeviceRemove(nullptr);
        QVERIFY(page.openDeviceRemovePage());
        QCOMPARE(local.last().at(0).toInt(), 4);
        QTRY_COMPARE(page.openDeviceRemovePage()->listWidget()->fullList().size(), 3);
        emit page.openDeviceRemovePage()->signal_RefreshMyDevice();
        QVERIFY(!page.delayedFetchTimer()->isActive());

        // Back to local mode: sub-pages go, the list empties.
        enterLocalMode();
        page.on_loginModeChange();
        QTRY_VERIFY(!page.openDeviceRemovePage());
        QCOMPARE(DevicePage::myDevices().size(), 0);
        QVERIFY(!DevicePage::myDeviceInfoList());
        QVERIFY(!DevicePage::hasMyDevice(lathe));
        // The tab goes with a sub-page still open.
        page.myDeviceRemove(nullptr);
        QVERIFY(page.openDeviceRemovePage());
    }

    // Rows take their group's name when the group list comes after them.
    void groupNamesFollowTheGroupList()
    {
        QString gid;
        QVERIFY(standin.commandOk(QStringLiteral("addgroup alice Hall"), &gid));
        QVERIFY(standin.commandOk(QStringLiteral("adddevice alice 02-00-00-00-51-01 Welder 1 %1").arg(gid)));
        // The first group list fails: the devices come without the name.
        QVERIFY(standin.commandOk(QStringLiteral("answer 1a11 22")));
        DevicePage page(nullptr, 1);
        page.on_loginModeChange();
        QCOMPARE(DevicePage::myDevices().size(), 1);
        QCOMPARE(DevicePage::myDevices().at(0)->groupName, QString());
        QVERIFY(standin.commandOk(QStringLiteral("answer 1a11 off")));
        // The account's groups are fetched again, as when it joins one.
        page.on_np_userInOutGroup(gid.toULongLong(), alice, 1);
        QTRY_COMPARE(DevicePage::myDevices().at(0)->groupName, QStringLiteral("Hall"));
    }

    void authorisationChanges()
    {
        const quint64 mill = addDevice("02-00-00-00-50-01", "Mill", 1);
        const quint64 saw = addDevice("02-00-00-00-50-02", "Saw", 1);
        DevicePage page(nullptr, 1);
        page.on_loginModeChange();
        QCOMPARE(DevicePage::myDevices().size(), 2);
        QSignalSpy stops(&page, &DevicePage::stopAlarmWithNoDev);
        connect(&page, &DevicePage::stopAlarmWithNoDev, &page, [&page](QList<quint64>) { page.on_setAlarmDevDone(true); });
        auto fetches = [this] {
            QString rest;
            return standin.commandOk(QStringLiteral("count 1810"), &rest) ? rest.section(' ', 0, 0).toInt() : -1;
        };

        // A grant while the list is loaded fetches it at once.
        int before = fetches();
        page.on_np_deviceAuthChanged(0x1A33, 5, alice, {mill}, {});
        QVERIFY(fetches() > before);
        QVERIFY(!page.delayedFetchTimer()->isActive());
        // A grant during a fetch waits 6020 ms for that fetch to end.
        // The fetch's reply is kept until the grant has come.
        QVERIFY(standin.commandOk(QStringLiteral("hold 1810")));
        bool postponed = false;
        QTimer::singleShot(200, &page, [&] {
            page.on_np_deviceAuthChanged(0x1A35, 5, alice, {mill}, {});
            postponed = page.delayedFetchTimer()->isActive() && page.delayedFetchTimer()->interval() == 6020;
            standin.commandOk(QStringLiteral("hold 1810 off"));
        });
        DevicePage::myDeviceList()->fetchDeviceList();
        QVERIFY(postponed);
        page.delayedFetchTimer()->stop();

        // A withdrawal for another account changes nothing; for this one
        // the devices leave a second later and their scenes' alarms stop.
        page.on_np_deviceAuthChanged(0x1A34, 5, alice + 1, {mill}, {77});
        page.on_np_deviceAuthChanged(0x1A36, 5, alice, {saw}, {78});
        QCOMPARE(DevicePage::myDevices().size(), 2);
        QTRY_COMPARE(DevicePage::myDevices().size(), 1);
        QCOMPARE(namesOf(DevicePage::myDevices()), QStringList{"Mill"});
        QCOMPARE(stops.count(), 1);
        QCOMPARE(stops.at(0).at(0).value<QList<quint64>>(), QList<quint64>{78});
    }

    void listsInsideTheirFetchAreParked()
    {
        addDevice("02-00-00-00-40-01", "Slow", 1);
        DevicePage page(nullptr, 1);
        page.show();
        page.on_loginModeChange();
        QCOMPARE(DevicePage::myDevices().size(), 1);
        QCOMPARE(RetiredListRegistry::parkedCount(), 0);
        // Each fetch's reply is kept until the list has gone.
        QVERIFY(standin.commandOk(QStringLiteral("hold 1810")));

        // Sign-out while the device list's fetch waits.
        bool sawBusy = false;
        QTimer::singleShot(300, &page, [&] {
            MyDeviceInfoList* busy = DevicePage::myDeviceInfoList();
            sawBusy = busy && !busy->isIdle();
            DevicePage::myDeviceList()->clearDevices();
            standin.commandOk(QStringLiteral("hold 1810 off"));
        });
        DevicePage::myDeviceList()->fetchDeviceList();
        QVERIFY(sawBusy);
        QVERIFY(!DevicePage::myDeviceInfoList());
        QCOMPARE(DevicePage::myDevices().size(), 0);

        // The switch to local mode while the removal page loads.
        QVERIFY(standin.commandOk(QStringLiteral("hold 1810")));
        page.myDeviceRemove(nullptr);
        QPointer<MyDeviceRemovePage> removal = page.openDeviceRemovePage();
        QPointer<MyDeviceInfoList> removalList = removal->listWidget()->listObject();
        bool removalBusy = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, &page, [&] {
            if (!removalList || removalList->isIdle())
                return;
            poll.stop();
            removalBusy = true;
            enterLocalMode();
            page.on_loginModeChange();
            standin.commandOk(QStringLiteral("hold 1810 off"));
        });
        poll.start(10);
        QTRY_VERIFY_WITH_TIMEOUT(!removal, 10000);
        QVERIFY(removalBusy);
        QVERIFY(removalList);
        // The tab's sweep deletes both once their fetches have ended; it
        // need not come only every five seconds.
        page.setSweepInterval(100);
        QTRY_COMPARE_WITH_TIMEOUT(RetiredListRegistry::parkedCount(), 0, 20000);
        QVERIFY(!removalList);
    }
};

QTEST_MAIN(TestMyDeviceLists)
#include "tst_MyDeviceLists.moc"
