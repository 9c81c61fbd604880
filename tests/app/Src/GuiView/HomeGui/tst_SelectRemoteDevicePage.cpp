/*
 * Builds the device chooser page from a generated device list, drives it by calling its slots
 * directly and reads the outcome back through the page's accessors. devices() numbers its entries
 * from 101, so row r holds device 101 + r and an expected number can be read off the tapped row.
 * The data functions feed the test of the same name one case at a time. Where visibility or
 * geometry is checked the page is shown first, because Qt reports a widget as not visible while
 * its window is closed.
 */
#include "HintMsgPage.h"
#include "RemoteDeviceInfo.h"
#include "SelectRemoteDevicePage.h"
#include "StyleConstants.h"

#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

// The cloud device chooser of one scene connection.
class TstSelectRemoteDevicePage : public QObject
{
    Q_OBJECT

    static QList<SelectRemoteDevicePage::Device> devices(int n)
    {
        QList<SelectRemoteDevicePage::Device> out;
        for (int i = 1; i <= n; ++i) {
            SelectRemoteDevicePage::Device d;
            d.name = QStringLiteral("dev%1").arg(i);
            d.number = quint64(100 + i);
            // Odd entries are online and even ones offline, so a list of two or more mixes both
            // states.
            d.online = quint8(i % 2);
            // The counter is padded to two decimal digits to keep the shape of a MAC: entry 3 ends
            // in 03.
            d.mac = QStringLiteral("00-1B-2C-3D-4E-%1").arg(i, 2, 10, QLatin1Char('0'));
            d.type = 1;
            d.group = QStringLiteral("Line");
            out << d;
        }
        return out;
    }
    static void tap(SelectRemoteDevicePage& page, int row)
    {
        // Calls the slot rather than sending a mouse event, so the outcome does not depend on
        // where the row is drawn or scrolled to.
        page.on_listItem_clicked(page.listView()->model()->index(row, 0));
    }

private slots:
    void scrollBarFromThirtyOne_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("shown");
        QTest::newRow("none") << 0 << false;
        QTest::newRow("30") << 30 << false;
        QTest::newRow("31") << 31 << true;
    }

    void scrollBarFromThirtyOne()
    {
        QFETCH(int, count);
        QFETCH(bool, shown);
        SelectRemoteDevicePage page(nullptr, QStringLiteral("Remote Devices"), QString(), QString(), devices(count),
                                    {}, {});
        page.show();
        QCOMPARE(page.devices().size(), count);
        // isHidden() reads the bar's own hide state, while isVisible() on the label also needs the
        // page on screen.
        QCOMPARE(!page.scrollBar()->isHidden(), shown);
        QCOMPARE(page.emptyLabel()->isVisible(), count == 0);
    }

    // Rows as tall as the account's device list draws them, so that the
    // name, MAC and group lines each show.
    void rowsAsTheDeviceList()
    {
        SelectRemoteDevicePage page(nullptr, QStringLiteral("Remote Devices"), QString(), QString(), devices(3), {},
                                    {});
        page.show();
        // Row rectangles are measured after the window is exposed, when layout and style have been
        // applied.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QListView* view = page.listView();
        const int rowHeight = QSS_DEVICE_LIST_VIEW.scaledRowHeight();
        for (int row = 0; row < 3; ++row)
            QCOMPARE(view->visualRect(view->model()->index(row, 0)).height(), rowHeight);
        QVERIFY(3 * QFontMetrics(view->font()).height() <= rowHeight);
    }

    // A name holding the old field separators is listed as itself.
    void namesAreRecords()
    {
        QList<SelectRemoteDevicePage::Device> list = devices(2);
        list[0].name = QStringLiteral("a:b/c");
        list[0].group = QStringLiteral("g/1:2");
        // Device 102 is the second entry, so giving it as the current number must preselect row 1.
        SelectRemoteDevicePage page(nullptr, QStringLiteral("Remote Devices"), QString(), QStringLiteral("102"),
                                    list, {}, {});
        QCOMPARE(page.devices().size(), 2);
        QCOMPARE(page.devices().at(0)->deviceName, QStringLiteral("a:b/c"));
        QCOMPARE(page.devices().at(0)->groupName, QStringLiteral("g/1:2"));
        QCOMPARE(page.devices().at(0)->deviceId, quint64(101));
        QVERIFY(page.devices().at(1)->selected);
        QCOMPARE(page.currentRow(), 1);
        tap(page, 0);
        QCOMPARE(page.selectedText(), QStringLiteral("101"));
    }

    // Taps: select, deselect, refuse a device of another connection unless
    // the connection may share; leaving reports only a change.
    void taps_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("shared");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("finished");
        QTest::newRow("no tap") << "102" << false << QList<int>{} << "102" << "" << false;
        QTest::newRow("choose") << "102" << false << QList<int>{0} << "101" << "" << true;
        QTest::newRow("deselect") << "102" << false << QList<int>{1} << "0" << "" << true;
        // Device 103 sits in row 2 and is held by connection 4. The tap is refused, yet the
        // earlier choice of 102 is dropped too, which leaves 0 and counts as a change.
        QTest::newRow("bound elsewhere")
            << "102" << false << QList<int>{2} << "0"
            << "The device has been assigned to connection 4. Please select another device." << true;
        QTest::newRow("shared connection") << "102" << true << QList<int>{2} << "103" << "" << true;
        // The first tap selects 101 and the second clears it; going from an empty string to 0 is
        // still reported.
        QTest::newRow("choose twice") << "" << false << QList<int>{0, 0} << "0" << "" << true;
    }

    void taps()
    {
        QFETCH(QString, current);
        QFETCH(bool, shared);
        QFETCH(QList<int>, rows);
        QFETCH(QString, selected);
        QFETCH(QString, message);
        QFETCH(bool, finished);
        // Allocated on the heap because the page deletes itself after the exit click; guard turns
        // null when that happens.
        auto* page = new SelectRemoteDevicePage(nullptr, QStringLiteral("Remote Devices"), QString(), current,
                                                devices(3), {{4, 103}}, {QStringLiteral("103")});
        page->sharedDeviceAllowed = shared;
        page->show();
        QPointer<SelectRemoteDevicePage> guard(page);
        QSignalSpy done(page, &SelectRemoteDevicePage::selRemDvcFinished);
        for (int r : rows)
            tap(*page, r);
        QCOMPARE(page->selectedText(), selected);
        QCOMPARE(page->hintPanel()->isVisible() ? page->hintPanel()->messageLabel()->text() : QString(), message);
        // Counts the selected flags over the whole list, so a tap that left the former device
        // marked would give 2.
        int chosen = 0;
        for (RemoteDeviceInfo* d : page->devices())
            chosen += d->selected ? 1 : 0;
        QCOMPARE(chosen, selected == QLatin1String("0") ? 0 : 1);
        page->on_btnExit_clicked();
        QCOMPARE(done.count(), finished ? 1 : 0);
        // The deletion may wait for the event loop, which this macro keeps running while it polls.
        QTRY_VERIFY(!guard);
    }
};

QTEST_MAIN(TstSelectRemoteDevicePage)
#include "tst_SelectRemoteDevicePage.moc"
