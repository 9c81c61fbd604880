#include "GroupStandinFixture.h"

#include "DGroupDevInfo.h"
#include "DGroupDevInfoList.h"
#include "DGroupListFrame.h"
#include "DGroupMemberListPage.h"
#include "DGroupTransferDeviceListWidget.h"
#include "DGroupTransferDevicePage.h"
#include "DGroupTransferSearchPage.h"
#include "DGroupTransferSearchResultPage.h"
#include "GroupButton.h"
#include "GroupDeviceModel.h"
#include "HintMsgPage.h"
#include "RequestWait.h"
#include "SearchBar.h"
#include "UserSight.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QtEndian>

namespace {
// A hidden panel yields a null string, so text left over from an earlier message can't pass for
// one on screen. A widget counts as visible only when its parents are shown too, which is why the
// tests that read hints show their host first.
QString shownHint(HintMsgPage* hint)
{
    return hint->isVisible() ? hint->messageLabel()->text() : QString();
}
} // namespace

// Qt Test runs the private slots in the order they are declared, with init() before each test and
// again before each data row. The helpers above the slots are ordinary members and aren't run as
// tests.
class TestGroupTransfer : public QObject
{
    Q_OBJECT

    GroupStandinFixture fx;
    // Running number for devices. It isn't reset between tests, so each batch starts where the
    // previous one ended.
    int serial = 0;

    // Moves serial on before the command is sent, so a failed command uses up its numbers as well.
    // On a fresh run, batches of 60 and 2 start at 0 and 60, and the next batch would start at 62.
    bool addDevices(quint64 gid, int count, int online, const QString& prefix)
    {
        const int first = serial;
        serial += count;
        return fx.standin.commandOk(
            QStringLiteral("adddevices - %1 %2 %3 %4 %5").arg(count).arg(online).arg(prefix).arg(first).arg(gid));
    }

    QList<QByteArray> payloads(const QString& cmd)
    {
        QString rest;
        if (!fx.standin.commandOk(QStringLiteral("payloads ") + cmd, &rest))
            return {};
        // The first word of the reply isn't a payload and is dropped. Splitting an empty string
        // still gives one element, so there is always one to remove.
        QStringList hex = rest.split(QLatin1Char(' '));
        hex.removeFirst();
        QList<QByteArray> out;
        for (const QString& h : hex)
            out << QByteArray::fromHex(h.toLatin1());
        return out;
    }

    // Requests for the devices of the group gid the stand-in has had.
    int fetchesOf(quint64 gid)
    {
        int n = 0;
        // The first eight bytes of a request are the group id, low byte first. The size is tested
        // before they are read, so a shorter payload counts as no match, and each match adds one
        // as a bool turned into an int.
        for (const QByteArray& p : payloads(QStringLiteral("1a12")))
            n += p.size() >= 8 && qFromLittleEndian<quint64>(reinterpret_cast<const uchar*>(p.constData())) == gid;
        return n;
    }

    // The page and its list each fetch the devices once when they are
    // made; a fetch that ends after the ticks would clear them.
    bool waitRows(DGroupTransferDeviceListWidget* list, int rows, quint64 gid)
    {
        // The row count alone is not enough: it is already right after the first fetch, while the
        // second may still be on its way. Idle plus two requests for this group means both are
        // over, so ticks set afterwards stay.
        return QTest::qWaitFor([&] {
            return list->rows().size() == rows && list->deviceList()->isIdle() && fetchesOf(gid) >= 2;
        }, 20000);
    }

    // Goes through the click slot as a tap would, starting at the top row. The model must have at
    // least count rows.
    static void tick(DGroupTransferDeviceListWidget* list, int count)
    {
        for (int i = 0; i < count; ++i)
            list->on_listItem_clicked(list->model()->index(i));
    }

private slots:
    // The service has to be running before the sign-in. If either check fails, Qt Test skips the
    // tests that follow.
    void initTestCase()
    {
        QVERIFY2(fx.start({QStringLiteral("alice"), QStringLiteral("bob")}), qPrintable(fx.standin.errorString()));
        QVERIFY(fx.signIn(QStringLiteral("alice")));
    }
    void init()
    {
        QVERIFY(fx.standin.commandOk(QStringLiteral("groupreset")));
        QVERIFY(fx.standin.commandOk(QStringLiteral("reset")));
        QVERIFY(fx.standin.commandOk(QStringLiteral("pagesize 500")));
        deleteAllGroupDevInfo();
        enterOnlineMode();
    }

    // Covers nothing ticked and both sides of the limit: 50 goes out and 51 is refused. The last
    // row reaches 60 through the select-all button, so the limit has to hold for that path too.
    void confirmLimits_data()
    {
        QTest::addColumn<int>("ticked");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << false << "Select devices, please.";
        QTest::newRow("50 in one request") << 50 << false << "Transfer device sent successfully.";
        QTest::newRow("51 refused") << 51 << false << "You can not transfer more than 50 devices at one time.";
        QTest::newRow("select all of 60 refused")
            << 60 << true << "You can not transfer more than 50 devices at one time.";
    }
    void confirmLimits()
    {
        QFETCH(int, ticked);
        QFETCH(bool, selectAll);
        QFETCH(QString, text);
        const quint64 source = fx.newGroup(QStringLiteral("source"));
        QString rest;
        QVERIFY(fx.standin.commandOk(QStringLiteral("addgroup bob target"), &rest));
        const quint64 target = rest.toULongLong();
        // Of the 62 devices made here, the two offline ones must not be listed. The wait for 60
        // rows and the title's "0/60" both depend on that.
        QVERIFY(addDevices(source, 60, 1, QStringLiteral("on")));
        QVERIFY(addDevices(source, 2, 0, QStringLiteral("off")));
        QWidget host;
        host.resize(400, 640);
        host.show();
        DGroupTransferDevicePage page(&host, source, 0);
        page.setTargetGroup(target);
        page.show();
        DGroupTransferDeviceListWidget* list = page.listWidget();
        QVERIFY(waitRows(list, 60, source));
        QCOMPARE(list->frame()->titleLabel()->text(), QStringLiteral("Transferable Devices(0/60)"));
        QVERIFY(list->frame()->slider()->isVisible());
        if (selectAll) {
            page.slot_selectAllBtn_clicked();
            QCOMPARE(page.rightButtonText(), QStringLiteral("Select None"));
        } else {
            tick(list, ticked);
        }
        QCOMPARE(int(list->tickCount()), ticked);
        QCOMPARE(list->frame()->titleLabel()->text(), QStringLiteral("Transferable Devices(%1/60)").arg(ticked));
        // Requests are compared with the count taken just before the click, so only what the click
        // itself sends matters.
        const int asked = fx.count("1a21");
        page.on_transferDevice_clicked();
        QCOMPARE(shownHint(page.hintPage()), text);
        // A refused transfer must stop at the message, with no request sent. Only the row with 50
        // ticks goes on to the payload checks.
        if (ticked != 50) {
            QCOMPARE(fx.count("1a21"), asked);
            return;
        }
        QCOMPARE(fx.count("1a21"), asked + 1);
        const QByteArray sent = payloads("1a21").last();
        // 18 bytes come before the devices and each device takes 8, so 50 devices make 418 bytes.
        // The exact size shows that all of them went in a single request.
        QCOMPARE(sent.size(), 8 + 8 + 2 + 50 * 8);
        // The ticks stay after the request.
        QCOMPARE(int(list->tickCount()), 50);
    }

    void searchAndRebuild()
    {
        const quint64 source = fx.newGroup(QStringLiteral("searcher"));
        QVERIFY(addDevices(source, 3, 1, QStringLiteral("xAbY")));
        QVERIFY(addDevices(source, 2, 1, QStringLiteral("other")));
        QWidget host;
        host.resize(400, 640);
        host.show();
        DGroupTransferDevicePage page(&host, source, 0);
        page.show();
        DGroupTransferDeviceListWidget* list = page.listWidget();
        QVERIFY(waitRows(list, 5, source));
        tick(list, 2);
        list->on_searchBtn_clicked();
        QVERIFY(list->searchPage() && list->searchPage()->isVisible());
        // The text is set and the OK answer delivered by hand. "ab" has to match inside "xAbY", so
        // the search ignores case and finds the text in the middle of a name.
        list->searchPage()->inputLine()->setText(QStringLiteral("ab"));
        list->on_hintMsgPage(true);
        QVERIFY(list->isSearchMode());
        QCOMPARE(list->shownRows().size(), 3);
        // Starting a search drops the two ticks made before it, so no hidden row stays selected.
        QCOMPARE(int(list->tickCount()), 0);
        QCOMPARE(list->frame()->titleLabel()->text(), QStringLiteral("Search: ab"));
        page.slot_selectAllBtn_clicked();
        QCOMPARE(int(list->tickCount()), 3);
        // Select all ticks just the three rows the search shows. With five rows in the list, that
        // isn't all of them.
        QVERIFY(!list->isAllTicked());
        // A fetch ending meanwhile rebuilds the rows: the search goes with them.
        list->fetchDevices();
        // Nothing waits here, so fetchDevices() has to return with the fetch finished and the rows
        // already rebuilt.
        QVERIFY(!list->isSearchMode());
        QCOMPARE(list->shownRows().size(), 5);
        QCOMPARE(int(list->tickCount()), 0);
        QCOMPARE(list->frame()->titleLabel()->text(), QStringLiteral("Transferable Devices(0/5)"));
    }

    void startFetchesOneAtATime()
    {
        const quint64 source = fx.newGroup(QStringLiteral("fetches"));
        QVERIFY(addDevices(source, 2, 1, QStringLiteral("d")));
        QVERIFY(fx.standin.commandOk(QStringLiteral("delay 1a12 300")));
        QString rest;
        QVERIFY(fx.standin.commandOk(QStringLiteral("times 1a12"), &rest));
        const int before = rest.section(QLatin1Char(' '), 0, 0).toInt();
        QWidget host;
        DGroupTransferDevicePage page(&host, source, 0);
        DGroupTransferDeviceListWidget* list = page.listWidget();
        QTRY_VERIFY_WITH_TIMEOUT(fx.count("1a12") >= before + 2 && list->deviceList()->isIdle(), 10000);
        QVERIFY(fx.standin.commandOk(QStringLiteral("times 1a12"), &rest));
        // The reply holds the number of requests first and then one time per request, so request n
        // is at index n. With none before, the two fetches are at 1 and 2, and their difference
        // must be at least the 300 ms delay.
        const QStringList times = rest.split(QLatin1Char(' '));
        QCOMPARE(times.first().toInt(), before + 2);
        // The second fetch was asked only after the first one's delayed reply.
        QVERIFY(times.at(before + 2).toLongLong() - times.at(before + 1).toLongLong() >= 300);
        QCOMPARE(list->rows().size(), 2);
    }

    void searchPage()
    {
        const quint64 source = fx.newGroup(QStringLiteral("SrcGroup"));
        QVERIFY(addDevices(source, 3, 1, QStringLiteral("t")));
        QString rest;
        QVERIFY(fx.standin.commandOk(QStringLiteral("addgroup bob first first-describe"), &rest));
        const quint64 first = rest.toULongLong();
        QVERIFY(fx.standin.commandOk(QStringLiteral("addgroup bob second"), &rest));
        const quint64 second = rest.toULongLong();
        QWidget host;
        host.resize(400, 640);
        host.show();
        // Created on the heap and watched by a QPointer because the page deletes itself when the
        // flow is closed, which the last check waits for.
        QPointer<DGroupTransferSearchPage> page = new DGroupTransferSearchPage(&host, source);
        page->setGroupName(QStringLiteral("SrcGroup"));
        page->show();
        const int asked = fx.count("1a03");
        // Differs from the group's own name only in case and must still be recognised as the
        // source group.
        QString text = QStringLiteral("srcgroup");
        page->on_searchBar(text);
        QCOMPARE(shownHint(page->hintPage()), QStringLiteral("Can not be transferred to the group which they belong to."));
        text.clear();
        page->on_searchBar(text);
        QCOMPARE(shownHint(page->hintPage()), QStringLiteral("Input group's name"));
        // Both the group's own name and an empty one are turned down before a request is made.
        QCOMPARE(fx.count("1a03"), asked);

        // Refused as not found, or answered with success and no group.
        QVERIFY(fx.standin.commandOk(QStringLiteral("answer 1a03 4")));
        text = QStringLiteral("first");
        page->on_searchBar(text);
        QCOMPARE(shownHint(page->hintPage()), QStringLiteral("No groups were searched."));
        QVERIFY(fx.standin.commandOk(QStringLiteral("answer 1a03 off")));
        page->hintPage()->okButton()->click();
        text = QStringLiteral("nosuchgroup");
        page->on_searchBar(text);
        QCOMPARE(shownHint(page->hintPage()), QStringLiteral("No groups were searched."));
        text = QStringLiteral("first");

        USER_CLICK(page->hintPage()->okButton());
        page->on_searchBar(text);
        DGroupTransferSearchResultPage* result = page->resultPage();
        QVERIFY(result->isVisible());
        QCOMPARE(result->groupRow()->title(), QStringLiteral("first"));
        QCOMPARE(result->targetGroupId(), first);
        DGroupTransferDevicePage* devices = result->devicePage();
        // The device page already has its target before it is opened, so a transfer can't start
        // without one.
        QCOMPARE(devices->targetGroupId(), first);
        result->on_btnDeviceTransfer_clicked();
        QVERIFY(devices->isVisible());
        QVERIFY(waitRows(devices->listWidget(), 3, source));
        tick(devices->listWidget(), 2);
        devices->on_btnPrePage_clicked();
        QVERIFY(!devices->isVisible());
        // Going back throws the selection away: the two ticks are gone although the page object
        // lives on.
        QCOMPARE(int(devices->listWidget()->tickCount()), 0);

        // A second search retargets the selection and clears its ticks.
        tick(devices->listWidget(), 1);
        text = QStringLiteral("second");
        page->on_searchBar(text);
        QCOMPARE(result->targetGroupId(), second);
        QCOMPARE(devices->targetGroupId(), second);
        QCOMPARE(int(devices->listWidget()->tickCount()), 0);

        // Back on the result page closes the whole flow.
        result->on_btnPrePage_clicked();
        QTRY_VERIFY(!page);
    }

    void openedFromTheScreen()
    {
        const quint64 source = fx.newGroup(QStringLiteral("screengroup"));
        QWidget host;
        host.resize(400, 640);
        host.show();
        DGroupMemberListPage screen(&host, source, 1);
        screen.show();
        screen.on_contexMenu_clicked(DGroupMemberListPage::DeviceTransfer);
        // The pointer is checked by itself first, so a page that was not created fails here
        // instead of being dereferenced on the next line.
        QVERIFY(screen.transferPage());
        QVERIFY(screen.transferPage()->isVisible());
    }
};

QTEST_MAIN(TestGroupTransfer)
#include "tst_GroupTransfer.moc"
