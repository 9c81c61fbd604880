/*
 * Drives three widgets through their public calls, signals and child widgets, then compares what
 * they show and emit. The small helpers above the test class build alarm entries from texts and
 * stand in for a click on a row. Slots whose names end in _data fill the table for the test of the
 * same name, which Qt Test runs once per row. Each test builds its own pages, so no selection or
 * text carries over from one to the next.
 */
#include "CAlarmInfo.h"
#include "CAlarmMonitorVarDelegate.h"
#include "CAlarmMonitorVarListPage.h"
#include "CAlarmMonitorVarModel.h"
#include "CSelectAlarmVarPage.h"
#include "HintMsgPage.h"
#include "NavigationBar.h"
#include "UserSight.h"
#include "WchrtPhnNmbrPage.h"

#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QtTest>

namespace {
// Ids run from 1 here and from 100 in discretes(), so the two kinds do not share an id as long as
// there are fewer than 100 analog entries.
QList<AnalogAlarm> analogs(const QStringList& texts)
{
    QList<AnalogAlarm> out;
    int id = 1;
    for (const QString& t : texts) {
        AnalogAlarm a;
        a.id = id++;
        a.text = t;
        out.append(a);
    }
    return out;
}

QList<DiscreteAlarm> discretes(const QStringList& texts)
{
    QList<DiscreteAlarm> out;
    int id = 100;
    for (const QString& t : texts) {
        DiscreteAlarm d;
        d.id = id++;
        d.text = t;
        out.append(d);
    }
    return out;
}

// The number is padded to two digits because the list sorts by text: "alarm 02" comes before
// "alarm 10", while "alarm 2" would come after it. Up to 100 entries, row i is therefore entry i.
QStringList numbered(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out.append(QStringLiteral("alarm %1").arg(i, 2, 10, QLatin1Char('0')));
    return out;
}

// Calls the slot directly with the row's index. No mouse event is sent, so the delegate and its
// press timer play no part in tests that use this.
void clickRow(CAlarmMonitorVarListPage& list, int row)
{
    list.on_listItem_clicked(list.model()->index(row));
}
}

// The alarm list, the selection page and the WeChat phone number page.
class TstAlarmSelectionPages : public QObject
{
    Q_OBJECT

private slots:
    void listOrdersAnalogFirstIgnoringCase()
    {
        CAlarmMonitorVarListPage list;
        list.setAlarmLists(analogs({"b", "A"}), discretes({"a"}));
        QStringList shown;
        for (int r = 0; r < list.model()->rowCount(); ++r)
            shown.append(list.model()->index(r).data().toString());
        // The discrete "a" comes last although it would sort before "b" in one merged list, so the
        // kind is decided before the text.
        QCOMPARE(shown, (QStringList{"A", "b", "a"}));
        QCOMPARE(list.alarms.at(2)->kind, 1);
        QCOMPARE(list.titleLabel()->text(), QStringLiteral("Alarms(0/3)"));
        // Compares pointers, not contents: the model must hand out the same object that the list
        // keeps in alarms.
        QCOMPARE(list.model()->index(0).data(Qt::UserRole).value<CAlarmInfo*>(), list.alarms.at(0));
        // Row 7 does not exist in a list of three. The expected answer is the number 0, not an
        // empty QVariant.
        QCOMPARE(list.model()->data(list.model()->index(0).sibling(7, 0)), QVariant(0));
        QVERIFY(!list.model()->setItem(QModelIndex(), list.alarms.at(0)));
        QVERIFY(list.searchButton()->isHidden());
    }

    void sliderShowsAboveEightEntries_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("title");
        // An empty list shows a single 0 in its title, without the "selected/total" pair used from
        // one entry on.
        QTest::newRow("none") << 0 << false << "Alarms(0)";
        QTest::newRow("8") << 8 << false << "Alarms(0/8)";
        QTest::newRow("9") << 9 << true << "Alarms(0/9)";
    }
    void sliderShowsAboveEightEntries()
    {
        QFETCH(int, entries);
        QFETCH(bool, shown);
        QFETCH(QString, title);
        CAlarmMonitorVarListPage list;
        list.setAlarmLists(analogs(numbered(entries)), {});
        // The list itself is never shown, so isVisible() would be false for every row of the
        // table. isHidden() tells whether the slider was hidden on its own account.
        QCOMPARE(!list.slider()->isHidden(), shown);
        QCOMPARE(list.titleLabel()->text(), title);
        QCOMPARE(list.slider()->maximum(), entries);
        // A fresh list stands at the top, and the slider runs inverted, so the top is its maximum:
        // with 9 entries both value and maximum are 9.
        QCOMPARE(list.slider()->value(), entries);
    }

    void clicksToggleAndCount()
    {
        CAlarmMonitorVarListPage list;
        list.setAlarmLists(analogs({"x", "y"}), {});
        // The spy is attached after the fill, so signals sent while filling are not counted.
        QSignalSpy clicked(&list, &CAlarmMonitorVarListPage::signal_listAlarm_clicked);
        clickRow(list, 0);
        QCOMPARE(list.selectedCount(), quint16(0)); // not checkable yet
        QCOMPARE(clicked.count(), 2);               // the title's null entry, then the row's
        QCOMPARE(clicked.last().at(0).value<CAlarmInfo*>(), list.alarms.at(0));
        list.setCheckable(true);
        clickRow(list, 0);
        QVERIFY(list.alarms.at(0)->selected);
        QCOMPARE(list.titleLabel()->text(), QStringLiteral("Alarms(1/2)"));
        QVERIFY(!list.isAllSelected());
        clickRow(list, 1);
        QVERIFY(list.isAllSelected());
        // Unticks row 1 and ticks it again. The count must go from 2 to 1 and back, which a
        // counter that only ever grows would fail.
        clickRow(list, 1);
        clickRow(list, 1);
        QCOMPARE(list.selectedCount(), quint16(2));
        clickRow(list, 0);
        clickRow(list, 0);
        QCOMPARE(list.selectedCount(), quint16(2));
        QVERIFY(list.alarms.at(0)->selected);
        // Both the count and the flag in each entry must be reset, since they are read separately.
        list.clearSelection();
        QCOMPARE(list.selectedCount(), quint16(0));
        QVERIFY(!list.alarms.at(1)->selected);
        // A refill starts unticked.
        list.setAllSelected(true);
        list.setAlarmLists(analogs({"z"}), {});
        QCOMPARE(list.selectedCount(), quint16(0));
        QVERIFY(!list.alarms.at(0)->selected);
    }

    void sliderAndScrollBarMoveInverted()
    {
        CAlarmMonitorVarListPage list;
        list.setAlarmLists(analogs(numbered(20)), {});
        // The list is not shown, so the scroll range is set by hand to give round numbers.
        list.scrollBar()->setRange(0, 100);
        list.setScrollValue(5); // slider maximum 20: a quarter from the top
        QCOMPARE(list.scrollBar()->value(), 75);
        // The way back uses the same inversion: 50 of 100 is half, so the slider goes to 20 - 10 =
        // 10.
        list.setListViewValue(50);
        QCOMPARE(list.slider()->value(), 10);
        // With a range of 0 to 0 the bar can hold no position but 0, even though slider value 0
        // otherwise means the far end.
        list.scrollBar()->setRange(0, 0);
        list.setScrollValue(0);
        QCOMPARE(list.scrollBar()->value(), 0);
    }

    // The press timer's slot is called directly: no waiting for a second.
    void pressesGiveClicksAndLongPresses_data()
    {
        QTest::addColumn<int>("buttonValue");
        QTest::addColumn<int>("moveAtTimeout");
        QTest::addColumn<bool>("fireTimer");
        QTest::addColumn<int>("longPresses");
        QTest::addColumn<int>("clicks");
        QTest::newRow("short left click") << int(Qt::LeftButton) << 0 << false << 0 << 1;
        // A long press does not swallow the click: the release that follows still counts as one.
        QTest::newRow("held, still near") << int(Qt::LeftButton) << 29 << true << 1 << 1;
        // 29 and 30 pixels are the two sides of the limit. At 30 the press counts as neither a
        // long press nor a click.
        QTest::newRow("held, moved away at the mark") << int(Qt::LeftButton) << 30 << true << 0 << 0;
        // The right button gives its long press without the timer and never a click.
        QTest::newRow("right click") << int(Qt::RightButton) << 0 << false << 1 << 0;
    }
    void pressesGiveClicksAndLongPresses()
    {
        QFETCH(int, buttonValue);
        const auto button = Qt::MouseButton(buttonValue);
        QFETCH(int, moveAtTimeout);
        QFETCH(bool, fireTimer);
        QFETCH(int, longPresses);
        QFETCH(int, clicks);
        CAlarmMonitorVarListPage list;
        list.setAlarmLists(analogs({"x"}), {});
        CAlarmMonitorVarDelegate* d = list.delegate();
        QSignalSpy longs(d, &CAlarmMonitorVarDelegate::longPressEventTriggered);
        QSignalSpy taps(d, &CAlarmMonitorVarDelegate::signal_listItemClick);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 400, 60);
        const QModelIndex index = list.model()->index(0);
        const QPoint origin(200, 300);
        // on_pressTimeout() takes no position, so the real cursor is moved to play the part of the
        // finger or mouse.
        QCursor::setPos(origin);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), origin, button, button, Qt::NoModifier);
        d->editorEvent(&press, list.model(), option, index);
        // Only a left press starts the timer.
        QCOMPARE(d->pressTimer()->isActive(), button == Qt::LeftButton);
        if (fireTimer) {
            QCursor::setPos(origin + QPoint(moveAtTimeout, 0));
            d->on_pressTimeout();
            // The cursor goes back before the release, so the row that moved 30 pixels shows that
            // the position at the timeout decides, not the one at the release.
            QCursor::setPos(origin);
        }
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10), origin, button, Qt::NoButton, Qt::NoModifier);
        d->editorEvent(&release, list.model(), option, index);
        QCOMPARE(longs.count(), longPresses);
        QCOMPARE(taps.count(), clicks);
        // For a short click the timer has not fired, so the release must stop it. Otherwise a long
        // press would follow after the button is up.
        QVERIFY(!d->pressTimer()->isActive());
    }

    void confirmLimits_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("ticked");
        QTest::addColumn<QString>("message");
        // The rows sit on both sides of each limit: 16 passes and 17 is refused, 1 passes and 0 is
        // refused.
        QTest::newRow("16") << 20 << 16 << "";
        QTest::newRow("1") << 3 << 1 << "";
        QTest::newRow("17") << 20 << 17 << "You can only choose 16 alarms at most.";
        QTest::newRow("none") << 3 << 0 << "Choose a alarm, please.";
    }
    void confirmLimits()
    {
        QFETCH(int, entries);
        QFETCH(int, ticked);
        QFETCH(QString, message);
        QWidget host;
        CSelectAlarmVarPage page(&host);
        page.setAlarmLists(analogs(numbered(entries)), {});
        // Unlike the bare list, nothing calls setCheckable() here: the page must have made its
        // list checkable for these clicks to tick anything.
        for (int i = 0; i < ticked; ++i)
            clickRow(*page.alarmList(), i);
        // The host stays hidden, but show() still clears the page's own hidden flag. That is why
        // the checks below use isHidden() and can tell whether confirming closed the page.
        page.show();
        QSignalSpy confirmed(&page, &CSelectAlarmVarPage::signals_selectedAlarm);
        page.on_btnConfirm_clicked();
        if (message.isEmpty()) {
            QCOMPARE(confirmed.count(), 1);
            QVERIFY(page.confirmed());
            QVERIFY(page.isHidden());
            QVERIFY(page.hintPage()->isHidden());
        } else {
            QCOMPARE(confirmed.count(), 0);
            QVERIFY(!page.confirmed());
            QVERIFY(!page.isHidden());
            QVERIFY(!page.hintPage()->isHidden());
            QCOMPARE(page.hintPage()->messageLabel()->text(), message);
            // A refused confirmation keeps the ticks, so the user can correct the choice instead
            // of starting over.
            QCOMPARE(page.alarmList()->selectedCount(), quint16(ticked));
        }
    }

    void selectAllNoneAndBack()
    {
        QWidget host;
        CSelectAlarmVarPage page(&host);
        page.setAlarmLists(analogs(numbered(20)), {});
        QCOMPARE(page.rightButtonText(), QStringLiteral("Select All"));
        // Selecting all may go past 16, here to 20. The limit is applied at confirmation only.
        page.slot_selectAllBtn_clicked();
        QCOMPARE(page.alarmList()->selectedCount(), quint16(20));
        QCOMPARE(page.rightButtonText(), QStringLiteral("Select None"));
        QCOMPARE(page.titleBar()->rightButton()->text(), QStringLiteral("Select None"));
        page.on_btnConfirm_clicked();
        QCOMPARE(page.hintPage()->messageLabel()->text(), QStringLiteral("You can only choose 16 alarms at most."));
        clickRow(*page.alarmList(), 3); // unticking one turns the button back
        QCOMPARE(page.rightButtonText(), QStringLiteral("Select All"));
        // With 19 of 20 ticked the first press fills the list up again, and only the second one
        // clears it.
        page.slot_selectAllBtn_clicked();
        page.slot_selectAllBtn_clicked();
        QCOMPARE(page.alarmList()->selectedCount(), quint16(0));
        QCOMPARE(page.rightButtonText(), QStringLiteral("Select All"));

        clickRow(*page.alarmList(), 0);
        page.on_btnConfirm_clicked();
        QVERIFY(page.confirmed());
        page.show();
        // Going back after an earlier confirmation must withdraw it, or a caller reading
        // confirmed() would take the old answer. The tick itself stays.
        emit page.titleBar()->leftClicked();
        QVERIFY(!page.confirmed());
        QVERIFY(page.isHidden());
        QCOMPARE(page.alarmList()->selectedCount(), quint16(1));
    }

    void phoneNumbers_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QStringList>("typed"); // empty: keep what was given
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("emitted");
        QTest::addColumn<QString>("message");
        const QString a = QStringLiteral("13800000001"), b = QStringLiteral("13800000002"),
                      c = QStringLiteral("13800000003"), d = QStringLiteral("13800000004");
        QTest::newRow("all empty") << "" << QStringList() << QStringList{"", "", "", ""} << "" << "";
        // Empty fields leave no stray commas: the second and fourth numbers are joined as if they
        // were neighbours.
        QTest::newRow("second and fourth") << "" << QStringList{"", b, "", d} << QStringList{"", b, "", d}
                                           << b + "," + d << "";
        QTest::newRow("ten digits") << "" << QStringList{"1380000000", "", "", ""}
                                    << QStringList{"1380000000", "", "", ""} << QString()
                                    << "There is an invalid phone number, please check the phone number information.";
        // The field keeps the first eleven digits and drops the twelfth, so the number passes as
        // valid.
        QTest::newRow("twelve digits cannot be typed") << "" << QStringList{a + "9", "", "", ""}
                                                       << QStringList{a, "", "", ""} << a << "";
        QTest::newRow("the same number twice") << "" << QStringList{a, "", a, ""} << QStringList{a, "", a, ""}
                                               << QString()
                                               << "There is the same phone number, please modify the phone number information.";
        QTest::newRow("six given, four shown") << QStringList{a, b, c, d, "13800000005", "13800000006"}.join(',')
                                               << QStringList() << QStringList{a, b, c, d}
                                               << QStringList{a, b, c, d}.join(',') << "";
        // An empty part keeps its place among the fields, so the third number stays in the third
        // field, but it is left out of what is sent.
        QTest::newRow("an empty part") << a + ",," + c << QStringList() << QStringList{a, "", c, ""} << a + "," + c
                                       << "";
    }
    void phoneNumbers()
    {
        QFETCH(QString, given);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, fields);
        QFETCH(QString, emitted);
        QFETCH(QString, message);
        QWidget host;
        host.resize(400, 640);
        host.show();
        auto* page = new WchrtPhnNmbrPage(given, &host);
        page->show();
        QSignalSpy sent(page, &WchrtPhnNmbrPage::sendWchrtPhnNum);
        for (int i = 0; i < typed.size(); ++i) {
            // Key events are used so that the field's own input limits apply. Clearing first
            // removes whatever the constructor put there.
            page->phoneEdits().at(i)->clear();
            QTest::keyClicks(page->phoneEdits().at(i), typed.at(i));
        }
        QStringList shown;
        for (QLineEdit* e : page->phoneEdits())
            shown.append(e->text());
        QCOMPARE(shown, fields);
        USER_CLICK(page->okButton());
        if (message.isEmpty()) {
            // The signal is expected even when all fields are empty, then with an empty text,
            // which differs from cancelling, where nothing is sent.
            QCOMPARE(sent.count(), 1);
            QCOMPARE(sent.at(0).at(0).toString(), emitted);
            // The host is shown in this test, so isVisible() really reflects the page's own state.
            QVERIFY(!page->isVisible());
        } else {
            QCOMPARE(sent.count(), 0);
            QVERIFY(page->isVisible());
            QCOMPARE(page->hintPage()->messageLabel()->text(), message);
        }
    }

    void phoneCancelSendsNothing()
    {
        QWidget host;
        host.show();
        auto* page = new WchrtPhnNmbrPage(QStringLiteral("13800000001"), &host);
        page->show();
        QSignalSpy sent(page, &WchrtPhnNmbrPage::sendWchrtPhnNum);
        USER_CLICK(page->cancelButton());
        QVERIFY(!page->isVisible());
        QCOMPARE(sent.count(), 0);
    }

    void pagesAt400x640()
    {
        QWidget host;
        host.resize(400, 640);
        CSelectAlarmVarPage select(&host);
        select.setAlarmLists(analogs({"Overheat", "Low oil"}), discretes({"Door open"}));
        select.show();
        host.show();
        const QImage shot = select.grab().toImage();
        QCOMPARE(shot.size(), QSize(400, 640));
        QCOMPARE(select.titleBar()->title(), QStringLiteral("Select Alarm"));
        QCOMPARE(select.confirmButton()->text(), QStringLiteral("Confirm"));
        QCOMPARE(select.alarmList()->titleLabel()->text(), QStringLiteral("Alarms(0/3)"));
        // The rows are painted: the list is not one flat grey.
        const QImage list = select.alarmList()->listView()->viewport()->grab().toImage();
        // The picture is written to disk only when the variable names a folder. The checks do not
        // depend on it.
        if (qEnvironmentVariableIsSet("ORVO_SHOT_DIR"))
            shot.save(QDir(qEnvironmentVariable("ORVO_SHOT_DIR")).filePath("select.png"));
        QVERIFY(list.pixel(27, 30) != list.pixel(200, 30));
        // Ticking a row changes its selection picture only.
        select.alarmList()->on_listItem_clicked(select.alarmList()->model()->index(0));
        const QImage ticked = select.alarmList()->listView()->viewport()->grab().toImage();
        // The strip from x = 346 to 399 must change and the part from 0 to 339 must stay
        // identical. The six columns between them are not compared.
        QVERIFY(ticked.copy(346, 0, 54, 60) != list.copy(346, 0, 54, 60));
        QCOMPARE(ticked.copy(0, 0, 340, 60), list.copy(0, 0, 340, 60));
        QCOMPARE(select.alarmList()->titleLabel()->text(), QStringLiteral("Alarms(1/3)"));

        WchrtPhnNmbrPage phone(QStringLiteral("13800000001"), &host);
        phone.show();
        // Nothing resizes the page here, so it must take the size of its host by itself.
        QCOMPARE(phone.grab().size(), QSize(400, 640));
        QCOMPARE(phone.titleLabel()->text(), QStringLiteral("WeChat Phone Number"));
        QCOMPARE(phone.phoneEdits().at(1)->placeholderText(), QStringLiteral("Phone number of Wechat"));
        QCOMPARE(phone.okButton()->text(), QStringLiteral("OK"));
        QCOMPARE(phone.cancelButton()->text(), QStringLiteral("Cancel"));
        QVERIFY(phone.okButton()->isDefault());
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included below it.
// Without that the meta-object code would not be linked in.
QTEST_MAIN(TstAlarmSelectionPages)
#include "tst_AlarmSelectionPages.moc"
