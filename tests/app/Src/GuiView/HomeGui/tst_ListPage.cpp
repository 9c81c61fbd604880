#include "HandleButton.h"
#include "ListPage.h"
#include "ListWidget.h"
#include "NavigationBar.h"
#include "UserSight.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

Q_DECLARE_METATYPE(SceneUserInfo)

// The list page of shared users and of connections.
class TstListPage : public QObject
{
    Q_OBJECT

    static SceneUserInfo connection(const QString& title, const QString& device)
    {
        SceneUserInfo r;
        r.valid = 0;
        r.accountName = title;
        r.text1 = device;
        return r;
    }
    static SceneUserInfo user(const QString& name, quint8 permission)
    {
        SceneUserInfo r;
        r.valid = 1;
        r.accountName = name;
        r.permission = permission;
        return r;
    }

private slots:
    void emptyList_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("empty");
        QTest::addColumn<bool>("addButton");
        QTest::newRow("shared") << QStringLiteral("Shared List") << QStringLiteral("No Shared Members") << true;
        QTest::newRow("connections") << QStringLiteral("Connection List") << QStringLiteral("No Connection") << false;
    }

    void emptyList()
    {
        QFETCH(QString, title);
        QFETCH(QString, empty);
        QFETCH(bool, addButton);
        QMap<quint64, SceneUserInfo> map;
        ListPage page(QStringList{title}, nullptr, 7, nullptr, &map);
        page.show();
        QCOMPARE(page.emptyLabel()->text(), empty);
        QVERIFY(page.emptyLabel()->isVisible());
        QCOMPARE(page.rows()->count(), 0);
        QCOMPARE(page.actionButton() != nullptr, addButton);
    }

    // Connection rows of a local and a cloud scene, and user rows; names
    // holding markup stay plain text.
    void rowTexts_data()
    {
        QTest::addColumn<quint64>("sceneId");
        QTest::addColumn<quint64>("key");
        QTest::addColumn<SceneUserInfo>("record");
        QTest::addColumn<QStringList>("texts"); // right text, description, title
        QTest::addColumn<QStringList>("devices");
        QTest::newRow("local connection")
            << quint64(0) << quint64(1) << connection("Connect 1", "00-1B:10.0.0.5:1")
            << QStringList{"Connect 1", "  00-1B:10.0.0.5:1", " MAC&IP:"} << QStringList();
        QTest::newRow("cloud connection")
            << quint64(9) << quint64(2) << connection("Connect 2", "1234")
            << QStringList{"Connect 2", "  1234", " Device ID:"} << QStringList{"1234"};
        QTest::newRow("cloud connection key 0")
            << quint64(9) << quint64(0) << connection("Connect 0", "No devices")
            << QStringList{"Connect 0", "  No devices", ""} << QStringList{"No devices"};
        QTest::newRow("read only user") << quint64(9) << quint64(5) << user("<b>bob</b>", 1)
                                        << QStringList{"<b>bob</b>", "ReadOnly", "Permissions: "} << QStringList();
        QTest::newRow("read write user") << quint64(9) << quint64(5) << user("carol", 2)
                                         << QStringList{"carol", "ReadWrite", "Permissions: "} << QStringList();
    }

    void rowTexts()
    {
        QFETCH(quint64, sceneId);
        QFETCH(quint64, key);
        QFETCH(SceneUserInfo, record);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, devices);
        QMap<quint64, SceneUserInfo> map;
        map.insert(key, record);
        ListPage page(QStringList{QStringLiteral("Connection List")}, nullptr, sceneId, nullptr, &map);
        page.show();
        QVERIFY(!page.emptyLabel()->isVisible());
        HandleButton* row = page.rowByTitle(record.accountName);
        QVERIFY(row);
        QCOMPARE(row->firstLineLabel()->text(), texts.at(0));
        QCOMPARE(row->firstLineLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(row->leftLabel()->text(), texts.at(2));
        QCOMPARE(row->rightLabel()->text(), texts.at(1));
        QCOMPARE(page.titleOf(row), record.accountName);
        QCOMPARE(page.deviceTexts(), devices);
        // refreshItems composes the same texts and keeps the rows.
        map[key].text1 += QStringLiteral("x");
        page.refreshItems();
        QCOMPARE(page.rowByTitle(record.accountName), row);
        QCOMPARE(page.rows()->count(), 1);
    }

    void sliderFromThirtyRows_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("shown");
        QTest::newRow("29") << 29 << false;
        QTest::newRow("30") << 30 << true;
    }

    void sliderFromThirtyRows()
    {
        QFETCH(int, rows);
        QFETCH(bool, shown);
        QMap<quint64, SceneUserInfo> map;
        for (int i = 1; i <= rows; ++i)
            map.insert(quint64(i), connection(QStringLiteral("Connect %1").arg(i), QString::number(1000 + i)));
        ListPage page(QStringList{QStringLiteral("Connection List")}, nullptr, 9, nullptr, &map);
        page.show();
        QCOMPARE(page.rows()->count(), rows);
        QCOMPARE(page.sideSlider()->isVisible(), shown);
        if (shown) {
            QCOMPARE(page.sideSlider()->value(), page.sideSlider()->maximum());
            QCOMPARE(page.sideSlider()->maximum(), rows * qRound(page.refHeight() * 0.099));
        }
    }

    // A click on the third row: index 2 with every row's device text.
    void clickReportsIndexAndDevices()
    {
        QMap<quint64, SceneUserInfo> map;
        for (int i = 1; i <= 4; ++i)
            map.insert(quint64(i), connection(QStringLiteral("Connect %1").arg(i), QStringLiteral("dev%1").arg(i)));
        ListPage page(QStringList{QStringLiteral("Connection List")}, nullptr, 9, nullptr, &map);
        page.show();
        QSignalSpy dvc(&page, &ListPage::dvcButtonClicked);
        QSignalSpy users(&page, &ListPage::userButtonClicked);
        USER_CLICK(qobject_cast<HandleButton*>(page.rows()->widgetAt(2)));
        QCOMPARE(dvc.count(), 1);
        QCOMPARE(dvc.at(0).at(0).toInt(), 2);
        QCOMPARE(dvc.at(0).at(1).toStringList(), (QStringList{"dev1", "dev2", "dev3", "dev4"}));
        QCOMPARE(users.count(), 0);
    }

    // Add shows the action page; its message 27 hides it and rebuilds the
    // rows from the map; a 27 while it is hidden changes nothing.
    void actionPageRoundTrip()
    {
        QMap<quint64, SceneUserInfo> map;
        map.insert(5, user("bob", 1));
        auto* action = new BasePage(nullptr, 2, true);
        ListPage page(QStringList{"Shared List", "", "Search", "Add"}, nullptr, 9, action, &map);
        page.show();
        QVERIFY(!action->isVisible());
        QSignalSpy clicked(&page, &ListPage::userButtonClicked);
        page.processLocalMsg(27, QByteArray());
        QCOMPARE(page.rows()->count(), 1);
        USER_CLICK(page.actionButton());
        QVERIFY(action->isVisible());
        QCOMPARE(action->parentWidget(), &page);
        map.insert(6, user("carol", 2));
        emit action->sendLocalMsg(27, QByteArray());
        QTRY_VERIFY(!action->isVisible());
        QCOMPARE(page.rows()->count(), 2);
        USER_CLICK(qobject_cast<HandleButton*>(page.rows()->widgetAt(1)));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toInt(), 1);
        QSignalSpy up(&page, &BasePage::sendLocalMsg);
        page.on_btnPrePage_clicked();
        QCOMPARE(up.count(), 1);
        QCOMPARE(up.at(0).at(0).value<quint16>(), quint16(27));
        QVERIFY(up.at(0).at(1).toByteArray().isEmpty());
    }
};

QTEST_MAIN(TstListPage)
#include "tst_ListPage.moc"
