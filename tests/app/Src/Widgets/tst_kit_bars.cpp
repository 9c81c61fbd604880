#include "ContextMenu.h"
#include "ImageConstants.h"
#include "LongPressEvent.h"
#include "MenuBar.h"
#include "NavigationBar.h"
#include "NavigationMenuBar.h"
#include "PasswordEdit.h"
#include "ProgressDialog.h"
#include "SearchBar.h"
#include "UserSight.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

class TestKitBars : public QObject
{
    Q_OBJECT
private slots:
    void navigationBarGeometry();
    void navigationBarSignals();
    void navigationBarLeftTextBesideIcon();
    void navigationBarWidenLeft();
    void navigationBarLongTitleStaysCentred();
    void menuBarSeparatorsAndWidth();
    void navigationMenuBarGeometry();

    void searchBarTrimsAndForwards();
    void searchBarGeometry();
    void progressShowsAtOnce();
    void progressOptions_data();
    void progressOptions();
    void longPress_data();
    void longPress();
    void longPressSwallowsSecondPress();
    void passwordEditBlocksClipboard_data();
    void passwordEditBlocksClipboard();

    void contextMenuSeparators();
    void contextMenuDuplicateAndClear();
    void contextMenuClickAndOutside();
    void contextMenuUnknownIds();
    void contextMenuGeometry();
};

void TestKitBars::navigationBarGeometry()
{
    NavigationBar bar;
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QCOMPARE(bar.width(), 400);
    QCOMPARE(bar.titleLabel()->size(), QSize(400, 49));
    QCOMPARE(bar.leftButton()->height(), 49);
    QVERIFY(bar.leftButton()->width() >= 80);
    QCOMPARE(bar.leftButton()->focusPolicy(), Qt::NoFocus);
    QCOMPARE(bar.leftButton()->geometry().left(), 0);
    QVERIFY(bar.rightButton()->geometry().left() > 200);
    QVERIFY(bar.titleLabel()->styleSheet().contains(QLatin1String("15px")));
}

void TestKitBars::navigationBarSignals()
{
    NavigationBar bar;
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QSignalSpy left(&bar, &NavigationBar::leftClicked);
    QSignalSpy right(&bar, &NavigationBar::rightClicked);
    // Clicks at bar coordinates land on the buttons above the title label.
    QWidget* atLeft = bar.childAt(20, 20);
    QCOMPARE(atLeft, static_cast<QWidget*>(bar.leftButton()));
    USER_CLICK(atLeft);
    QTest::mouseClick(bar.childAt(380, 20), Qt::LeftButton);
    QCOMPARE(left.count(), 1);
    QCOMPARE(right.count(), 1);
}

void TestKitBars::navigationBarLeftTextBesideIcon()
{
    NavigationBar bar;
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    bar.setLeftIcon(QPixmap(IMG_LEFT_ARROWS));
    bar.setLeftText(QStringLiteral("Back"));
    QCOMPARE(bar.leftButton()->text(), QString());
    QVERIFY(!bar.leftButton()->icon().isNull());
    QCOMPARE(bar.leftButton()->iconSize(), QSize(24, 24));
    QVERIFY(bar.leftTextLabel()->isVisible());
    QCOMPARE(bar.leftTextLabel()->text(), QStringLiteral("Back"));
    QCOMPARE(bar.leftTextLabel()->contentsMargins().left(), 7);
    QCOMPARE(bar.leftTextLabel()->size(), QSize(160, 49));
}

void TestKitBars::navigationBarWidenLeft()
{
    NavigationBar bar;
    bar.show();
    bar.widenLeftButton();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QCOMPARE(bar.leftButton()->width(), 160);
    QCOMPARE(bar.rightButton()->width(), 100);
    QCOMPARE(bar.titleLabel()->minimumWidth(), 140);
}

void TestKitBars::navigationBarLongTitleStaysCentred()
{
    NavigationBar bar;
    const QString title = QStringLiteral("<b>A very long group title that runs under the buttons</b>");
    bar.setTitle(title);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QCOMPARE(bar.titleLabel()->geometry(), QRect(0, 0, 400, 49));
    QCOMPARE(bar.titleLabel()->alignment(), Qt::Alignment(Qt::AlignCenter));
    // A name with markup shows literally.
    QCOMPARE(bar.titleLabel()->textFormat(), Qt::PlainText);
}

void TestKitBars::menuBarSeparatorsAndWidth()
{
    QWidget host;
    auto* bar = new MenuBar(&host);
    bar->setGeometry(300, 0, 100, 49);
    host.resize(400, 100);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    bar->addAction(QStringLiteral("one"));
    bar->addAction(QStringLiteral("two"));
    bar->addAction(QStringLiteral("three"));
    const QList<QAction*> actions = bar->menu()->actions();
    QCOMPARE(actions.size(), 6);
    for (int i = 0; i < actions.size(); ++i)
        QCOMPARE(actions.at(i)->isSeparator(), i % 2 == 0);
    QTimer::singleShot(50, bar->menu(), [bar] {
        QCOMPARE(bar->menu()->width(), 200);
        QCOMPARE(bar->menu()->pos(), bar->button()->mapToGlobal(QPoint(0, 49)));
        bar->menu()->close();
    });
    bar->on_btnMenuBar_clicked();
    QCOMPARE(bar->menu()->minimumWidth(), 200);
}

void TestKitBars::navigationMenuBarGeometry()
{
    NavigationMenuBar bar;
    bar.setTitle(QStringLiteral("Group"));
    bar.setLeftText(QStringLiteral("Back"));
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QCOMPARE(bar.width(), 400);
    QCOMPARE(bar.leftButton()->size(), QSize(100, 49));
    QCOMPARE(bar.menuBar->size(), QSize(100, 49));
    QVERIFY(bar.titleLabel()->width() >= 200);
    QCOMPARE(bar.leftButton()->text(), QStringLiteral("Back"));
    QSignalSpy left(&bar, &NavigationMenuBar::leftClicked);
    USER_CLICK(bar.leftButton());
    QCOMPARE(left.count(), 1);
}

void TestKitBars::searchBarTrimsAndForwards()
{
    SearchBar bar;
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QStringList searched, changed;
    connect(&bar, &SearchBar::searchInputCompleted, [&](QString& s) { searched << s; });
    connect(&bar, &SearchBar::textChanged, [&](QString& s) { changed << s; });
    QTest::keyClicks(bar.lineEdit(), QStringLiteral("  pump "));
    QCOMPARE(changed.size(), 7);
    QCOMPARE(changed.last(), QStringLiteral("  pump "));
    QTest::keyClick(bar.lineEdit(), Qt::Key_Return);
    USER_CLICK(bar.searchButton());
    QCOMPARE(searched, QStringList({QStringLiteral("pump"), QStringLiteral("pump")}));
}

void TestKitBars::searchBarGeometry()
{
    SearchBar bar;
    bar.setSearchIcon(IMG_SEARCH_BLACK);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QCOMPARE(bar.lineEdit()->height(), 32);
    QCOMPARE(bar.searchButton()->size(), QSize(60, 32));
    QCOMPARE(bar.searchButton()->iconSize(), QSize(19, 19));
    QCOMPARE(bar.lineEdit()->maxLength(), 32);
    QCOMPARE(bar.lineEdit()->textMargins().left(), 18);
    QCOMPARE(bar.lineEdit()->placeholderText(), QStringLiteral("Input Scene Name"));
    QVERIFY(!bar.searchButton()->icon().isNull());
}

void TestKitBars::progressShowsAtOnce()
{
    ProgressDialog dlg(nullptr, 0x1);
    dlg.setRange(0, 100);
    dlg.startWithText(QStringLiteral("Uploading"));
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.messageLabel()->text(), QStringLiteral("Uploading"));
    dlg.setValue(50);
    // No return to the event loop: the bar has been painted already.
    QCOMPARE(dlg.progressBar()->value(), 50);
    const QImage img = dlg.progressBar()->grab().toImage();
    const QColor filled(img.pixel(img.width() / 4, img.height() / 2));
    const QColor empty(img.pixel(img.width() * 3 / 4, img.height() / 2));
    QCOMPARE(filled, QColor(0x00, 0x90, 0xff));
    QVERIFY(empty != filled);
    QCOMPARE(dlg.progressBar()->size(), QSize(320, 57));
}

void TestKitBars::progressOptions_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("submit");
    QTest::addColumn<bool>("cancel");
    QTest::newRow("0x10") << 0x10 << true << false;
    QTest::newRow("0x100") << 0x100 << false << true;
    QTest::newRow("0x110") << 0x110 << true << true;
    QTest::newRow("0x1") << 0x1 << false << false;
}

void TestKitBars::progressOptions()
{
    QFETCH(int, option);
    QFETCH(bool, submit);
    QFETCH(bool, cancel);
    ProgressDialog dlg(nullptr, option);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.submitButton()->isVisible(), submit);
    QCOMPARE(dlg.cancelButton()->isVisible(), cancel);
    QSignalSpy s(&dlg, &ProgressDialog::submitClicked);
    QSignalSpy c(&dlg, &ProgressDialog::cancelClicked);
    if (cancel) {
        USER_CLICK(dlg.cancelButton());
        QCOMPARE(c.count(), 1);
        QVERIFY(!dlg.isVisible());
    } else if (submit) {
        USER_CLICK(dlg.submitButton());
        QCOMPARE(s.count(), 1);
        QVERIFY(!dlg.isVisible());
    }
}

void TestKitBars::longPress_data()
{
    QTest::addColumn<int>("moveBy");
    QTest::addColumn<bool>("fires");
    QTest::newRow("held still") << 0 << true;
    QTest::newRow("moved 29 pixels") << 29 << true;
    QTest::newRow("moved 30 pixels") << 30 << false;
}

void TestKitBars::longPress()
{
    QFETCH(int, moveBy);
    QFETCH(bool, fires);
    QWidget host;
    host.resize(200, 200);
    auto* button = new QPushButton(QStringLiteral("row"), &host);
    button->setGeometry(0, 0, 200, 60);
    auto* lp = new LongPressEvent(button);
    // Still a long press, only not a second long.
    lp->setHoldMs(100);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QSignalSpy fired(lp, &LongPressEvent::longPressEventTriggered);
    QSignalSpy clicked(button, &QPushButton::clicked);
    const QPoint at(50, 30);
    QCursor::setPos(button->mapToGlobal(at));
    QTest::mousePress(button, Qt::LeftButton, {}, at);
    QCursor::setPos(button->mapToGlobal(at + QPoint(moveBy, 0)));
    QTRY_VERIFY_WITH_TIMEOUT(!lp->timer()->isActive(), 2000);
    QTest::mouseRelease(button, Qt::LeftButton, {}, at);
    QCOMPARE(fired.count(), fires ? 1 : 0);
    QCOMPARE(clicked.count(), fires ? 0 : 1);
}

void TestKitBars::longPressSwallowsSecondPress()
{
    QPushButton button;
    auto* lp = new LongPressEvent(&button);
    button.resize(100, 40);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    int presses = 0;
    connect(&button, &QPushButton::pressed, [&] { ++presses; });
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(lp->timer()->isActive());
    QTest::mousePress(&button, Qt::RightButton, {}, QPoint(10, 10));
    QCOMPARE(presses, 1);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(!lp->timer()->isActive());
}

void TestKitBars::passwordEditBlocksClipboard_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("paste") << QKeySequence(QKeySequence::Paste);
    QTest::newRow("copy then paste") << QKeySequence(QKeySequence::Copy);
    QTest::newRow("cut") << QKeySequence(QKeySequence::Cut);
    QTest::newRow("undo") << QKeySequence(QKeySequence::Undo);
}

void TestKitBars::passwordEditBlocksClipboard()
{
    QFETCH(QKeySequence, keys);
    PasswordEdit edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QCOMPARE(edit.contextMenuPolicy(), Qt::NoContextMenu);
    QApplication::clipboard()->setText(QStringLiteral("secret"));
    QTest::keyClicks(&edit, QStringLiteral("abc"));
    edit.selectAll();
    QTest::keySequence(&edit, keys);
    edit.end(false);
    QTest::keySequence(&edit, QKeySequence(QKeySequence::Paste));
    QCOMPARE(edit.text(), QStringLiteral("abc"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("secret"));
}

void TestKitBars::contextMenuSeparators()
{
    ContextMenu menu;
    menu.addItem(1, QStringLiteral("Edit"));
    QCOMPARE(menu.panelLayout()->count(), 1);
    menu.addItem(2, QStringLiteral("Share"));
    menu.addItem(3, QStringLiteral("Delete"));
    QCOMPARE(menu.panelLayout()->count(), 5);
    for (int i = 0; i < 5; ++i) {
        QWidget* w = menu.panelLayout()->itemAt(i)->widget();
        QCOMPARE(qobject_cast<QPushButton*>(w) != nullptr, i % 2 == 0);
        if (i % 2)
            QCOMPARE(w->height() > 0 ? w->maximumHeight() : 1, 1);
    }
}

void TestKitBars::contextMenuDuplicateAndClear()
{
    ContextMenu menu;
    menu.show();
    QCOMPARE(menu.addItem(7, QStringLiteral("first")), 7);
    QCOMPARE(menu.addItem(7, QStringLiteral("second")), 7);
    QCOMPARE(menu.panelLayout()->count(), 1);
    QCOMPARE(menu.button(7)->text(), QStringLiteral("second"));
    QPointer<QPushButton> old(menu.button(7));
    menu.addItem(8, QStringLiteral("other"));
    menu.clear();
    QCOMPARE(menu.panelLayout()->count(), 0);
    QVERIFY(!menu.button(7));
    QVERIFY(old.isNull() || !old->isVisible());
    menu.addItem(7, QStringLiteral("again"));
    QCOMPARE(menu.panelLayout()->count(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(old.isNull());
    QCOMPARE(menu.panel()->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly).size(), 0);
}

void TestKitBars::contextMenuClickAndOutside()
{
    ContextMenu menu;
    menu.addItem(11, QStringLiteral("Members"));
    menu.addItem(12, QStringLiteral("Devices"));
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QSignalSpy spy(&menu, &ContextMenu::btnClicked);
    USER_CLICK(menu.button(12));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 12);
    QVERIFY(menu.isHidden());
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QWidget* outside = menu.childAt(20, 500);
    QCOMPARE(outside, static_cast<QWidget*>(menu.backgroundButton()));
    QTest::mousePress(outside, Qt::LeftButton, {}, QPoint(20, 500));
    QVERIFY(menu.isHidden());
    QCOMPARE(spy.count(), 1);
}

void TestKitBars::contextMenuUnknownIds()
{
    ContextMenu menu;
    menu.addItem(1, QStringLiteral("a"));
    QVERIFY(!menu.setItemText(2, QStringLiteral("b")));
    QVERIFY(!menu.setItemPixmap(2, QPixmap(IMG_ADDITION)));
    QCOMPARE(menu.button(1)->text(), QStringLiteral("a"));
    QVERIFY(menu.setItemText(1, QStringLiteral("c")));
    QVERIFY(menu.setItemPixmap(1, QPixmap(IMG_ADDITION)));
    QCOMPARE(menu.button(1)->text(), QStringLiteral("c"));
    QVERIFY(!menu.button(1)->icon().isNull());
}

void TestKitBars::contextMenuGeometry()
{
    ContextMenu menu;
    menu.addItem(1, QStringLiteral("Information"));
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QCOMPARE(menu.size(), QSize(400, 640));
    QCOMPARE(menu.button(1)->height(), 51);
    QCOMPARE(menu.button(1)->maximumWidth(), 395);
    QCOMPARE(menu.button(1)->minimumWidth(), 50);
    const QRect panel = menu.panel()->geometry();
    QCOMPARE(panel.top(), 52);
    QCOMPARE(panel.right(), 400 - 4 - 1);
    // The 1-pixel frame of the panel and the dark button.
    const QImage img = menu.grab().toImage();
    QCOMPARE(QColor(img.pixel(panel.left(), panel.top() + 10)), QColor(0x36, 0x36, 0x36));
    QCOMPARE(QColor(img.pixel(panel.left() + 3, panel.top() + 10)), QColor(0x3f, 0x3f, 0x3f));
}

QTEST_MAIN(TestKitBars)
#include "tst_kit_bars.moc"
