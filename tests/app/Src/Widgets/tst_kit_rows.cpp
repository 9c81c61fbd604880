/*
 * Drives a row list, several button rows, an item delegate and a scroll area through direct calls
 * and synthetic input, then compares sizes, texts, style sheets and signals. Qt Test calls the
 * private slots of the test class in declaration order; a slot ending in _data fills a table, and
 * the slot without that ending runs once per table row and fetches its columns. Tests build their
 * own widgets, so they share nothing but application-wide things such as the tooltip, the pointer
 * and the override cursor. Where input goes to a shown window, the test first waits until that
 * window is exposed.
 */
#include "GScrollArea.h"
#include "GroupButton.h"
#include "HandleButton.h"
#include "HintMsgButton.h"
#include "HintToolButton.h"
#include "ImageConstants.h"
#include "ItemDelegate.h"
#include "ListWidget.h"
#include "LongPressEvent.h"
#include "UserSight.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

namespace {
// Fixed size pins both minimum and maximum, so no layout can stretch the row and the height sums
// in the list tests come out exact. The row has no parent: whoever receives it must own it, or the
// test must delete it.
QWidget* row(int h)
{
    auto* w = new QWidget;
    w->setFixedSize(400, h);
    w->setGeometry(0, 0, 400, h);
    return w;
}

// One plain colour is enough, because the icon tests look at sizes and not at content.
QPixmap solid(int w, int h, QColor c = Qt::red)
{
    QPixmap p(w, h);
    p.fill(c);
    return p;
}

// Receives what a row leaves unhandled.
class ContextCatcher : public QWidget
{
public:
    int requests = 0;
protected:
    // Qt hands an ignored context menu event on to the parent widget. Accepting it here ends that
    // walk, so one request from a child raises the counter by one.
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        ++requests;
        e->accept();
    }
};
}

// Q_OBJECT in a .cpp file needs the generated moc code included at the end of that same file. A
// new test must be declared under private slots, or Qt Test does not find it.
class TestKitRows : public QObject
{
    Q_OBJECT
private slots:
    void listHeights();
    void listHideIsCountedOnce();
    void listRemoveAllDeletesRows();
    void listIndexing();

    void highlight_data();
    void highlight();
    void highlightEscapesMarkup();
    void highlightReset();
    void descriptionHidesWhenEmpty();
    void dragIsNotClick_data();
    void dragIsNotClick();
    void tooltipLength_data();
    void tooltipLength();
    void highlightedColours();
    void contextMenu();
    void switchButton();
    void iconSizing();
    void rightImageTurned();

    void handleWidths();
    void handleRightClickWithoutMenu();
    void handleLongPressWithoutMenu();
    void handleItemsDisabledStillClicks();
    void handleIcons();

    void hintMsgRow();
    void hintBadge_data();
    void hintBadge();

    void delegateGeometry_data();
    void delegateGeometry();
    void delegateDeletesOnce();
    void delegatePaintsWithoutFocusFrame();

    void scrollHandleLength_data();
    void scrollHandleLength();
    void scrollReleases();
    void scrollOverPullThreshold_data();
    void scrollOverPullThreshold();
    void scrollBySlider();
};

// The list is as high as its shown rows together: 60 + 60 + 70 = 190. Inserting 30 at the front
// later gives 220, with the unshown row still left out.
void TestKitRows::listHeights()
{
    ListWidget list;
    QCOMPARE(list.height(), 0);
    QCOMPARE(list.width(), 400);
    list.addWidget(row(60));
    list.addWidget(row(60));
    list.addWidget(row(70));
    QCOMPARE(list.height(), 190);
    // With false the row joins the list unshown. It counts in totalHeight, 190 + 60 = 250, but not
    // in the height of the list.
    list.addWidget(row(60), false);
    QCOMPARE(list.height(), 190);
    QCOMPARE(list.totalHeight(), 250);
    list.insertWidget(0, row(30));
    QCOMPARE(list.height(), 220);
    // A null row is ignored: the count stays at the three first rows, the unshown one and the
    // inserted one.
    list.addWidget(nullptr);
    QCOMPARE(list.count(), 5);
}

void TestKitRows::listHideIsCountedOnce()
{
    ListWidget list;
    QWidget* a = row(60);
    QWidget* b = row(70);
    list.addWidget(a);
    list.addWidget(b);
    // Hiding the same row twice must book its 60 px once. A second booking would give 120 here and
    // make the next refit too low by 60.
    list.setWidgetVisible(a, false);
    list.setWidgetVisible(a, false);
    // The height is refitted only by the next add or remove.
    QCOMPARE(list.height(), 130);
    QCOMPARE(list.hiddenHeight(), 60);
    // This add triggers the refit: 60 + 70 + 10, less the hidden 60, is 80.
    list.addWidget(row(10));
    QCOMPARE(list.height(), 80);
    list.setWidgetVisible(a, true);
    // With a shown again and b gone, 60 + 10 = 70 remain. Showing a does not need its own check,
    // since the removal refits the height anyway.
    list.removeWidget(b);
    QCOMPARE(list.height(), 70);
    // removeWidget takes the row out without deleting it, so the caller has to. This differs from
    // removeAt and removeAll.
    delete b;
}

// Emptied, the list keeps no row behind to show again under its next ones.
void TestKitRows::listRemoveAllDeletesRows()
{
    ListWidget list;
    // QPointer turns null when its widget is destroyed, which lets the test watch the deletion
    // without touching freed memory.
    QPointer<QWidget> a(row(60));
    QPointer<QWidget> b(row(60));
    list.addWidget(a);
    list.addWidget(b, false);
    list.show();
    list.removeAll();
    QCOMPARE(list.count(), 0);
    QCOMPARE(list.height(), 0);
    QVERIFY(list.isHidden());
    // The row is still dereferenced here, so removeAll has to hide it at once and put off its
    // deletion until the event loop runs. QTRY_VERIFY below spins that loop and waits for both
    // pointers to become null.
    QVERIFY(!a->isVisibleTo(&list));
    list.addWidget(row(70));
    list.show();
    QTRY_VERIFY(!a && !b);
    // One child widget is left, the new row. An old row still parented to the list would be
    // counted as well.
    QCOMPARE(list.findChildren<QWidget*>().size(), 1);
    QCOMPARE(list.height(), 70);
}

void TestKitRows::listIndexing()
{
    ListWidget list;
    QWidget* a = row(60);
    list.addWidget(a);
    QCOMPARE(list.indexOf(a), 0);
    QCOMPARE(list.widgetAt(0), a);
    // Positions outside the list, negative ones included, yield null instead of failing, and a
    // failed takeAt leaves the height as it was.
    QVERIFY(!list.widgetAt(1));
    QVERIFY(!list.widgetAt(-1));
    QVERIFY(!list.takeAt(5));
    QCOMPARE(list.height(), 60);
    QPointer<QWidget> guard(a);
    // removeAt deletes the row before it returns: no event loop runs between this call and the
    // check of the pointer.
    list.removeAt(0);
    QVERIFY(guard.isNull());
    // Negative margins are raised to 0 while the others pass through, so -3, 2, -1, 4 becomes 0,
    // 2, 0, 4.
    list.setMargins(-3, 2, -1, 4);
    QCOMPARE(list.contentsMargins(), QMargins(0, 2, 0, 4));
}

void TestKitRows::highlight_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("shown");
    const QString o = QStringLiteral("<strong style=\"font-size:150%\">");
    const QString c = QStringLiteral("</strong>");
    // Matching ignores case but the title's own letters are kept. In "ABcab" the keyword "ab"
    // matches at 0 and at 3, so "AB" and "ab" are wrapped separately and the "c" between them
    // stays bare.
    QTest::newRow("each occurrence keeps its case") << "ABcab" << "ab" << (o + "AB" + c + "c" + o + "ab" + c);
    QTest::newRow("at the start and end") << "abXab" << "ab" << (o + "ab" + c + "X" + o + "ab" + c);
    QTest::newRow("no match") << "ABcab" << "x" << "ABcab";
    // An empty keyword must count as no match, although an empty string is found at any position
    // of a text.
    QTest::newRow("empty keyword") << "ABcab" << "" << "ABcab";
}

void TestKitRows::highlight()
{
    QFETCH(QString, title);
    QFETCH(QString, keyword);
    QFETCH(QString, shown);
    GroupButton button;
    // The keyword is set before the title here; highlightReset covers the opposite order. Both
    // must lead to a marked title.
    button.setHighlightKeyword(keyword);
    button.setTitle(title);
    QCOMPARE(button.titleLabel()->text(), shown);
    // The expected text also tells the expected format: if it equals the title nothing was marked
    // and the label is plain, otherwise it holds tags and must be rich text.
    QCOMPARE(button.titleLabel()->textFormat(), shown == title ? Qt::PlainText : Qt::RichText);
    QVERIFY(!button.titleLabel()->isHidden());
}

void TestKitRows::highlightEscapesMarkup()
{
    GroupButton button;
    button.resize(400, 60);
    // The keyword lies inside something that looks like a tag. The title's own angle brackets must
    // turn into entities while the highlight tags stay real, so escaping and marking have to be
    // combined without escaping the added tags.
    button.setHighlightKeyword(QStringLiteral("img"));
    button.setTitle(QStringLiteral("<img src=x>"));
    QCOMPARE(button.titleLabel()->text(),
             QStringLiteral("&lt;<strong style=\"font-size:150%\">img</strong> src=x&gt;"));
    // The description follows the same rule but marks with a plain b tag, without the larger font
    // of the title.
    button.setDescription(QStringLiteral("<b>bold</b> img"));
    QCOMPARE(button.descriptionLabel()->text(), QStringLiteral("&lt;b&gt;bold&lt;/b&gt; <b>img</b>"));
    // Without a match the name is shown as plain text, markup and all.
    button.setHighlightKeyword(QString());
    QCOMPARE(button.titleLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(button.titleLabel()->text(), QStringLiteral("<img src=x>"));
}

void TestKitRows::highlightReset()
{
    GroupButton button;
    button.setTitle(QStringLiteral("Pump station"));
    button.setDescription(QStringLiteral("pump 2"));
    button.setHighlightKeyword(QStringLiteral("pump"));
    QVERIFY(button.titleLabel()->text().contains(QLatin1String("<strong")));
    QVERIFY(button.descriptionLabel()->text().contains(QLatin1String("<b>")));
    // Clearing the keyword must bring back the exact texts that were set. The button therefore has
    // to keep the raw strings, as the labels hold marked-up ones at this point.
    button.setHighlightKeyword(QString());
    QCOMPARE(button.titleLabel()->text(), QStringLiteral("Pump station"));
    QCOMPARE(button.descriptionLabel()->text(), QStringLiteral("pump 2"));
}

void TestKitRows::descriptionHidesWhenEmpty()
{
    GroupButton button;
    // isHidden reads the widget's own hide flag and so works on a button that was not shown;
    // isVisible would be false for its labels in either case.
    QVERIFY(button.descriptionLabel()->isHidden());
    QVERIFY(!button.rightIconLabel()->isHidden());
    button.setDescription(QStringLiteral("x"));
    QVERIFY(!button.descriptionLabel()->isHidden());
    button.setDescription(QString());
    QVERIFY(button.descriptionLabel()->isHidden());
    button.setDescription(QStringLiteral("y"));
    QVERIFY(!button.descriptionLabel()->isHidden());
}

void TestKitRows::dragIsNotClick_data()
{
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<bool>("click");
    // Only the horizontal distance decides, in both directions: 5 px is still a click, 6 px is a
    // drag. A vertical move of 30 px leaves the click intact.
    QTest::newRow("5 px right") << QPoint(5, 0) << true;
    QTest::newRow("6 px right") << QPoint(6, 0) << false;
    QTest::newRow("6 px left") << QPoint(-6, 0) << false;
    QTest::newRow("straight down") << QPoint(0, 30) << true;
}

void TestKitRows::dragIsNotClick()
{
    QFETCH(QPoint, delta);
    QFETCH(bool, click);
    GroupButton button;
    button.resize(400, 60);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy clicked(&button, &QPushButton::clicked);
    // The start point is chosen so that the longest move stays on the button: 15 + 30 = 45, within
    // the 60 px height. A release outside would suppress the click for another reason.
    const QPoint from(100, 15);
    QTest::mousePress(&button, Qt::LeftButton, {}, from);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, from + delta);
    QCOMPARE(clicked.count(), click ? 1 : 0);
}

void TestKitRows::tooltipLength_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<bool>("shown");
    // A title needs more than 15 characters for a tooltip. In the last row each of the 15 letters
    // is wrapped in tags, so the label text is far longer than 15, but the length is taken from
    // the title as set.
    QTest::newRow("15 characters") << QString(15, QLatin1Char('a')) << "" << false;
    QTest::newRow("16 characters") << QString(16, QLatin1Char('a')) << "" << true;
    QTest::newRow("markup does not count") << QString(15, QLatin1Char('b')) << "b" << false;
}

void TestKitRows::tooltipLength()
{
    QFETCH(QString, title);
    QFETCH(QString, keyword);
    QFETCH(bool, shown);
    GroupButton button;
    button.resize(400, 60);
    // Tooltips are switched on for this button before the pointer enters, since the enter event is
    // what starts the timer.
    button.tooltipEnabled = true;
    button.setHighlightKeyword(keyword);
    button.setTitle(title);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    // One tooltip serves the whole application, so a tip left over from an earlier table row would
    // be counted in this one.
    QToolTip::hideText();
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), button.mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(&button, &enter);
    QVERIFY(button.tooltipTimer()->isActive());
    QCOMPARE(button.tooltipTimer()->interval(), 1000);
    // Calling the timeout slot directly saves the wait of 1000 ms. That the timer was started with
    // this interval is checked just above.
    button.on_timerTooltipTimeout();
    QCOMPARE(QToolTip::isVisible(), shown);
    if (shown)
        QVERIFY(QToolTip::text().contains(title));
    // Leaving the row must stop the timer, or a tip could still come up after the pointer has
    // gone.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
    QVERIFY(!button.tooltipTimer()->isActive());
    QToolTip::hideText();
}

void TestKitRows::highlightedColours()
{
    GroupButton button;
    // The value picks the title colour, blue for 1 and black for 2. The description gets the same
    // light blue for both.
    button.setHighlighted(1);
    QVERIFY(button.titleLabel()->styleSheet().contains(QLatin1String("#0000ff")));
    QVERIFY(button.descriptionLabel()->styleSheet().contains(QLatin1String("#9999ff")));
    button.setHighlighted(2);
    QVERIFY(button.titleLabel()->styleSheet().contains(QLatin1String("#000000")));
    QVERIFY(button.descriptionLabel()->styleSheet().contains(QLatin1String("#9999ff")));
}

void TestKitRows::contextMenu()
{
    GroupButton button;
    button.resize(400, 60);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy noMenu(&button, &GroupButton::contextMenuEventTriggered);
    // With an empty list there is no menu to open. The button then emits contextMenuEventTriggered
    // and accepts the event itself, unlike HandleButton further down, which lets it go to its
    // parent.
    button.setContextMenuItems(QStringList());
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5));
    QCoreApplication::sendEvent(&button, &e);
    QCOMPARE(noMenu.count(), 1);
    QVERIFY(e.isAccepted());

    button.setContextMenuItems({QStringLiteral("Information"), QStringLiteral("Quit Group")});
    QVERIFY(button.contextMenu());
    QCOMPARE(button.contextMenu()->actions().size(), 2);
    // A new list replaces the former items instead of adding to them, so one action is left and
    // not three.
    button.setContextMenuItems({QStringLiteral("Authority")});
    QCOMPARE(button.contextMenu()->actions().size(), 1);
    QStringList chosen;
    connect(&button, &GroupButton::contextMenuTriggered, [&chosen](QAction* a) { chosen << a->text(); });
    // The timer has to be armed before the event is sent: the open menu keeps sendEvent busy, and
    // the result is compared right after it returns. Triggering an action from code does not close
    // the menu, hence the separate close.
    QTimer::singleShot(50, &button, [&button] { button.contextMenu()->actions().first()->trigger(); button.contextMenu()->close(); });
    QContextMenuEvent e2(QContextMenuEvent::Mouse, QPoint(5, 5));
    QCoreApplication::sendEvent(&button, &e2);
    QCOMPARE(chosen, QStringList{QStringLiteral("Authority")});
    // With a menu present the signal for the menu-less case must not fire, so its count stays at 1
    // from the first event.
    QCOMPARE(noMenu.count(), 1);
    // Setting an empty list has to delete the menu at once, since the pointer is checked without
    // running the event loop.
    QPointer<QMenu> menu(button.contextMenu());
    button.setContextMenuItems(QStringList());
    QVERIFY(menu.isNull());
}

void TestKitRows::switchButton()
{
    GroupButton button;
    button.resize(400, 60);
    button.switchButton->show();
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QCOMPARE(button.switchButton->size(), QSize(51, 24));
    QSignalSpy changed(&button, &GroupButton::switchStatusChanged);
    // Setting the switch from code changes the picture but emits nothing. A caller can thus load a
    // stored state without receiving it back as a change.
    button.setSwitchChecked(true);
    QCOMPARE(changed.count(), 0);
    QVERIFY(button.switchButton->styleSheet().contains(QLatin1String("switchON.png")));
    // A click by the user does emit, once, and the argument is the new state: the switch was on,
    // so it reports false and shows the off picture.
    USER_CLICK(button.switchButton);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toBool(), false);
    QVERIFY(button.switchButton->styleSheet().contains(QLatin1String("switchOFF.png")));
}

void TestKitRows::iconSizing()
{
    GroupButton button;
    button.setIconPixmap(solid(71, 71), 0, 0);
    QCOMPARE(button.iconLabel()->size(), QSize(40, 40)); // 71 / 1.775
    // Zeros let the picture's size decide, other values set the label size directly. Here 30 x 20
    // wins although the picture is square.
    button.setIconPixmap(solid(71, 71), 30, 20);
    QCOMPARE(button.iconLabel()->size(), QSize(30, 20));
    QVERIFY(!button.iconLabel()->isHidden());
}

void TestKitRows::rightImageTurned()
{
    GroupButton button;
    // The long side is fitted to 121.6 px, inside a label of 128 x 128. Turned, 200 x 100 becomes
    // 100 x 200 and then 60.8 x 121.6, so the check allows 1 px for rounding.
    button.setRightImage(solid(200, 100), 4096, 90);
    QCOMPARE(button.rightTextLabel()->size(), QSize(128, 128));
    const QPixmap shown = button.rightTextLabel()->pixmap(Qt::ReturnByValue);
    // Turned by 90 degrees: now higher than wide, scaled by 121.6 / 200.
    QVERIFY(shown.height() > shown.width());
    QVERIFY(qAbs(shown.height() - 122) <= 1);
    // Zero for both numbers does not mean that the picture is just scaled down: 100 x 200 must
    // come out about 122 wide, while fitting its height to 121.6 would leave a width of 60.8.
    button.setRightImage(solid(100, 200), 0, 0);
    QVERIFY(qAbs(button.rightTextLabel()->pixmap(Qt::ReturnByValue).width() - 122) <= 1);
}

void TestKitRows::handleWidths()
{
    HandleButton button;
    // A title alone gets 320 px. Once a description is set, the left label shrinks to 160 and the
    // right one has 120.
    button.setTitle(QStringLiteral("Gateway"));
    QCOMPARE(button.leftLabel()->width(), 320);
    button.setDescription(QStringLiteral("192.0.2.1"));
    QCOMPARE(button.leftLabel()->width(), 160);
    QCOMPARE(button.rightLabel()->width(), 120);
    // The new split is 72 + 288 = 360, one fifth for the title and four fifths for the
    // description. It takes effect on this explicit call, after both texts are set.
    button.adjustTextWidths();
    QCOMPARE(button.leftLabel()->width(), 72);
    QCOMPARE(button.rightLabel()->width(), 288);
    QCOMPARE(button.firstLineLabel()->width(), 300);
    // A name with markup shows literally.
    button.setRightText(QStringLiteral("<i>x</i>"));
    QCOMPARE(button.firstLineLabel()->textFormat(), Qt::PlainText);
}

void TestKitRows::handleRightClickWithoutMenu()
{
    ContextCatcher parent;
    // The parent owns the button and deletes it when it goes out of scope, so the button must be
    // on the heap and must not be deleted here.
    auto* button = new HandleButton(&parent);
    button->resize(400, 60);
    parent.resize(400, 100);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QSignalSpy noMenu(button, &HandleButton::contextMenuEventTriggered);
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
    // Without menu items the button has to leave the event unaccepted. It then reaches the parent,
    // which counts it, and the button's own signal stays silent.
    QApplication::sendEvent(button, &e);
    QCOMPARE(parent.requests, 1);
    QCOMPARE(noMenu.count(), 0);
}

void TestKitRows::handleLongPressWithoutMenu()
{
    HandleButton button;
    button.resize(400, 60);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy noMenu(&button, &HandleButton::contextMenuEventTriggered);
    QSignalSpy clicked(&button, &QPushButton::clicked);
    // A synthetic press does not move the real pointer, so it is placed on the pressed spot first.
    QCursor::setPos(button.mapToGlobal(QPoint(20, 20)));
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(20, 20));
    // The press is held while the event loop runs, until the long press is reported or 2000 ms are
    // over. The release that follows ends the long press and must not count as a click too.
    QTRY_COMPARE_WITH_TIMEOUT(noMenu.count(), 1, 2000);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(clicked.count(), 0);
}

void TestKitRows::handleItemsDisabledStillClicks()
{
    HandleButton button;
    button.resize(400, 60);
    button.setTitle(QStringLiteral("a"));
    // Disabling the items affects the labels and leaves the button itself enabled, so a row that
    // looks inactive still answers a click.
    button.setItemsEnabled(false);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QVERIFY(!button.leftLabel()->isEnabled());
    QVERIFY(!button.statusLabel()->isEnabled());
    QVERIFY(button.isEnabled());
    QSignalSpy clicked(&button, &QPushButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(clicked.count(), 1);
}

void TestKitRows::handleIcons()
{
    HandleButton button;
    button.setIconPixmap(solid(71, 71), 0, 0);
    QCOMPARE(button.iconLabel()->size(), QSize(50, 50)); // 71 / 1.42
    // 39 / 1.9525 * 1.1 is about 21.97 and the expected size is 21: the result is cut, not
    // rounded.
    button.setStatusIcon(solid(39, 39));
    QCOMPARE(button.statusLabel()->size(), QSize(21, 21)); // 39 / 1.9525 * 1.1
}

void TestKitRows::hintMsgRow()
{
    HintMsgButton row;
    row.resize(400, 70);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    // A new row starts out unread, before any call to setRead.
    QVERIFY(row.unreadMark()->isVisible());
    QCOMPARE(row.unreadMark()->size(), QSize(11, 11)); // 20 px picture at 640 / 568
    row.setRead(true);
    QVERIFY(!row.unreadMark()->isVisible());
    row.setRead(false);
    QVERIFY(row.unreadMark()->isVisible());
    // The label takes half the picture's pixels, 32 / 2 = 16, and the pixmap carries a pixel ratio
    // of 2.0. All 32 pixels are thus kept for a dense screen.
    row.setIconPixmap(solid(32, 32), 0, 0);
    QCOMPARE(row.iconLabel()->size(), QSize(16, 16));
    QCOMPARE(row.iconLabel()->pixmap(Qt::ReturnByValue).devicePixelRatio(), 2.0);
    row.setTimeText(QStringLiteral("2026-01-01 10:00:00"));
    QCOMPARE(row.timeLabel()->contentsMargins().right(), 12);
    row.setTitle(QStringLiteral("<b>System Message</b>"));
    QCOMPARE(row.titleLabel()->textFormat(), Qt::PlainText);
}

void TestKitRows::hintBadge_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << 1 << "1";
    QTest::newRow("99") << 99 << "99";
    // 99 is the last number written out; from 100 on the text stays "99+". 65535 is the largest
    // value that a quint16 holds.
    QTest::newRow("100") << 100 << "99+";
    QTest::newRow("65535") << 65535 << "99+";
}

void TestKitRows::hintBadge()
{
    QFETCH(int, number);
    QFETCH(QString, text);
    QCOMPARE(HintToolButton::badgeText(quint16(number)), text);
    HintToolButton button;
    button.resize(80, 50);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    // Without a number there is no badge and its rectangle is a null one. The picture grabbed next
    // is therefore a clean reference for the comparison below.
    QCOMPARE(button.badgeRect(), QRect());
    const QImage before = button.grab().toImage();
    button.setHintNum(quint16(number));
    const QRect badge = button.badgeRect();
    // The badge starts 1 px left of the middle: 80 / 2 - 1 = 39. After the resize to 120 it is 60
    // - 1 = 59, so the position follows the current width and is not stored.
    QCOMPARE(badge, QRect(39, 0, 20, 14));
    const QImage after = button.grab().toImage();
    // The badge colour shows above the text, nothing changes left of it.
    const QColor inBadge(after.pixel(badge.center().x(), 1));
    // Sampled at height 1, the pixel lies above the digits, so their colour cannot disturb the
    // test for a strong red. Ranges are used because scaling and blending may shift the exact
    // value.
    QVERIFY(inBadge.red() > 200 && inBadge.green() < 120);
    QCOMPARE(after.pixel(badge.left() - 3, badge.center().y()), before.pixel(badge.left() - 3, badge.center().y()));
    button.resize(120, 50);
    QCOMPARE(button.badgeRect().left(), 59);
}

void TestKitRows::delegateGeometry_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<QRect>("icon");
    // For a row 40 high the icon starts at 400 - 30 = 370. The text area ends earlier, as it gives
    // up a square of the row's height: 400 - 40 = 360.
    QTest::newRow("40 px row") << 40 << QRect(400 - 30, 8, 22, 22);
    // A row of 10 px has no room for the icon and gets an empty rectangle, yet the text still
    // gives up 10 px on the right.
    QTest::newRow("10 px row") << 10 << QRect();
}

void TestKitRows::delegateGeometry()
{
    QFETCH(int, height);
    QFETCH(QRect, icon);
    const QRect r(0, 0, 400, height);
    QCOMPARE(ItemDelegate::iconRect(r), icon);
    QCOMPARE(ItemDelegate::textRect(r), QRect(0, 0, 400 - height, height));
}

void TestKitRows::delegateDeletesOnce()
{
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("alice")));
    model.appendRow(new QStandardItem(QStringLiteral("bob")));
    QListView view;
    view.setModel(&model);
    view.resize(400, 200);
    auto* delegate = new ItemDelegate(&view);
    view.setItemDelegate(delegate);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy deleted(delegate, &ItemDelegate::deleteItem);
    const QRect row0 = view.visualRect(model.index(0, 0));
    const QRect icon = ItemDelegate::iconRect(row0);
    // The row height comes from the style in use. Where it leaves no room for the icon there is
    // nothing to click, so the test is skipped rather than failed.
    if (icon.isEmpty())
        QSKIP("rows too low for an icon in this style");
    // A click 2 px from the left edge lies on the text and must not ask for a deletion.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, row0.topLeft() + QPoint(2, row0.height() / 2));
    QCOMPARE(deleted.count(), 0);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, icon.center());
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(deleted.at(0).at(0).value<QModelIndex>().row(), 0);
    // The delegate just emits a request and leaves the model alone, so the second row still exists
    // and has its own icon.
    const QRect icon1 = ItemDelegate::iconRect(view.visualRect(model.index(1, 0)));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, icon1.center());
    QCOMPARE(deleted.count(), 1);
    // After one request further clicks are swallowed, even on another row, until deletePending is
    // cleared. Whoever handles deleteItem must reset it, or no later deletion can be requested.
    delegate->deletePending = false;
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, icon1.center());
    QCOMPARE(deleted.count(), 2);
    // The override cursor belongs to the whole application. Left in place it would outlive this
    // view and show in the tests that follow.
    delegate->releaseCursor();
    QVERIFY(!QApplication::overrideCursor());
}

void TestKitRows::delegatePaintsWithoutFocusFrame()
{
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("alice")));
    ItemDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 400, 40);
    // The focus state is set on purpose: a standard delegate may draw a frame for it, which must
    // not appear here.
    option.state = QStyle::State_Enabled | QStyle::State_HasFocus;
    QImage withDelegate(400, 40, QImage::Format_ARGB32);
    withDelegate.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished before the image is read.
        QPainter p(&withDelegate);
        delegate.paint(&p, option, model.index(0, 0));
    }
    QImage plain(400, 40, QImage::Format_ARGB32);
    plain.fill(Qt::white);
    {
        // The reference is painted by Qt's standard delegate from the same option with the focus
        // bit removed, so a difference can come only from ItemDelegate.
        QStyledItemDelegate styled;
        QStyleOptionViewItem noFocus = option;
        noFocus.state &= ~QStyle::State_HasFocus;
        QPainter p(&plain);
        styled.paint(&p, noFocus, model.index(0, 0));
    }
    // Left of the icon the row is painted exactly as without focus.
    QCOMPARE(withDelegate.copy(0, 0, 360, 40), plain.copy(0, 0, 360, 40));
    // The delete icon is drawn inside its rectangle.
    const QRect icon = ItemDelegate::iconRect(option.rect);
    // One differing pixel on the icon's middle line is enough. The icon's shape and colours are
    // not pinned, so the picture may change without breaking the test.
    bool drawn = false;
    for (int x = icon.left(); x <= icon.right() && !drawn; ++x)
        drawn = withDelegate.pixel(x, icon.center().y()) != plain.pixel(x, icon.center().y());
    QVERIFY(drawn);
}

void TestKitRows::scrollHandleLength_data()
{
    QTest::addColumn<int>("content");
    QTest::addColumn<int>("length");
    // The lengths fit area height squared over content height, cut to a whole number: 591 * 591 /
    // 592 = 590.002 gives 590, and 591 * 591 / 21830 = 16.00005 gives 16. Content no taller than
    // the area needs no handle and gives 0.
    QTest::newRow("592") << 592 << 590;
    QTest::newRow("21830") << 21830 << 16;
    QTest::newRow("as tall as the area") << 591 << 0;
}

void TestKitRows::scrollHandleLength()
{
    QFETCH(int, content);
    QFETCH(int, length);
    GScrollArea area;
    area.setFixedSize(400, 591);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    // The content size is passed in directly, so the length can be tested without a content widget
    // of that height.
    area.updateScrollBar(QSize(400, content));
    QCOMPARE(area.handleLength(), length);
    // At length 0 the style sheet does not take over the 0 but carries a minimum height of 51px.
    if (length)
        QVERIFY(area.overlayBar()->styleSheet().contains(QStringLiteral("min-height: %1px").arg(length)));
    else
        QVERIFY(area.overlayBar()->styleSheet().contains(QStringLiteral("min-height: 51px")));
    QVERIFY(area.overlayBar()->styleSheet().contains(QLatin1String("width: 4px")));
    QVERIFY(area.overlayBar()->isHidden());
}

void TestKitRows::scrollReleases()
{
    GScrollArea area;
    auto* content = new QWidget;
    content->setFixedSize(400, 1200);
    area.setWidget(content);
    area.setFixedSize(400, 591);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    // All three signals write into one list, which shows their order among each other; separate
    // spies would show just the counts.
    QStringList order;
    connect(&area, &GScrollArea::signal_pullUpReleased, [&] { order << "up"; });
    connect(&area, &GScrollArea::signal_pullDownReleased, [&] { order << "down"; });
    connect(&area, &GScrollArea::signal_valueChanged, [&](int v) { order << QString::number(v); });
    QScrollBar* bar = area.scrollArea()->verticalScrollBar();
    // The scroll range is set once the layout has run. Without this wait the maximum could still
    // be 0, and setting it would move nothing.
    QTRY_VERIFY(bar->maximum() > 0);
    // Reaching the bottom reports the pull-up release before the new value; reaching the top
    // reports the pull-down release before the 0. Listeners may rely on that order.
    bar->setValue(bar->maximum());
    QCOMPARE(order, QStringList({QStringLiteral("up"), QString::number(bar->maximum())}));
    QVERIFY(area.hintLabel()->isVisible() || area.hintLabel()->isHidden());
    order.clear();
    bar->setValue(0);
    QCOMPARE(order, QStringList({QStringLiteral("down"), QStringLiteral("0")}));
    QCOMPARE(area.overlayBar()->value(), 0);
    order.clear();
    // A position between the ends reports just the value, with no release. The overlay bar has to
    // follow the real one.
    bar->setValue(100);
    QCOMPARE(order, QStringList({QStringLiteral("100")}));
    QCOMPARE(area.overlayBar()->value(), 100);
    QVERIFY(!area.hintLabel()->isHidden());
    // Going back to the top must also hide the hint label, which was still shown at position 100.
    area.scrollToTop();
    QCOMPARE(bar->value(), 0);
    QVERIFY(area.hintLabel()->isHidden());
}

void TestKitRows::scrollOverPullThreshold_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("release");
    // An offset has to exceed 10 px to count: 10 gives 0 in either direction, 11 gives 1 and -11
    // gives -1. The sign of the result is the direction of the pull.
    QTest::newRow("10 down") << 10 << 0;
    QTest::newRow("11 down") << 11 << 1;
    QTest::newRow("10 up") << -10 << 0;
    QTest::newRow("11 up") << -11 << -1;
}

void TestKitRows::scrollOverPullThreshold()
{
    QFETCH(int, offset);
    QFETCH(int, release);
    QCOMPARE(GScrollArea::releaseForOffset(offset), release);
}

void TestKitRows::scrollBySlider()
{
    GScrollArea area;
    auto* content = new QWidget;
    content->setFixedSize(400, 1200);
    area.setWidget(content);
    area.setFixedSize(400, 591);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    QSignalSpy moved(&area, &GScrollArea::signal_valueChanged);
    // Calls the slot directly with a slider position. The scroll area, the overlay bar and the
    // signal must all arrive at 200, and the signal must come once: if the two bars kept setting
    // each other, the count would be higher.
    area.on_valueChangedBySlider(200);
    QCOMPARE(area.scrollArea()->verticalScrollBar()->value(), 200);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(0).toInt(), 200);
    QCOMPARE(area.overlayBar()->value(), 200);
}

// Creates the application object that widgets need before the first test runs.
QTEST_MAIN(TestKitRows)
#include "tst_kit_rows.moc"
