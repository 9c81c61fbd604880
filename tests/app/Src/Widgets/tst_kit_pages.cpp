/*
 * Exercises the page frame, message panel, loading overlay, refused-input notice and small ID and
 * message helpers through real widgets that are shown, then measured, clicked or grabbed as
 * images. Table-driven cases take their rows from a slot of the same name ending in _data, and
 * small helper pages record the messages and deaths that the routing cases check. The panel's
 * blocking calls run a nested event loop, so a case must schedule its click, quit or deletion on a
 * timer before it makes the call. Cases share little state: a death counter, the clipboard and a
 * card-blending override, the first reset on entry and the last on exit.
 */
#include "AccountReadyMessage.h"
#include "BasePage.h"
#include "CardStyle.h"
#include "ClientSession.h"
#include "GScrollArea.h"
#include "HintMsgPage.h"
#include "KitUtils.h"
#include "LoadingPage.h"
#include "LocalMsgCode.h"
#include "ProgressDialog.h"
#include "QProgressIndicator.h"
#include "RefusedInputNotice.h"
#include "ReportingValidator.h"
#include "UserSight.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QDropEvent>
#include <QPushButton>
#include <QRegExpValidator>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {
// A creating page in the message route: records what reaches it and
// re-emits every code but 27, as a forwarding receiver does.
class ReceiverPage : public BasePage
{
    Q_OBJECT
public:
    explicit ReceiverPage(QWidget* parent = nullptr) : BasePage(parent, 1, true) {}
    QList<QPair<quint16, QByteArray>> received;
public slots:
    // Records first and forwards second, so the stop code still shows up in received although it
    // goes no further. Forwarding emits the page's own sendLocalMsg, so a chain of such pages
    // needs just one connection per step.
    void processLocalMsg(quint16 cmdCode, const QByteArray& ba)
    {
        received.append(qMakePair(cmdCode, ba));
        if (cmdCode != CloseSubPage)
            emit sendLocalMsg(cmdCode, ba);
    }
};

// Stands for a page that announces its departure and then removes itself, so that the route can be
// tested against a sender that is about to die.
class SubPage : public BasePage
{
    Q_OBJECT
public:
    explicit SubPage(QWidget* parent) : BasePage(parent, 2, true) {}
    void leave()
    {
        hide();
        emit sendLocalMsg(ShowTabBar, QByteArray());
        // Deletion is deferred because this object is still executing its own method; the object
        // goes when control is back in the event loop, after the signal has been emitted.
        deleteLater();
    }
};

// Counts the deaths of the sub-pages it watches (a counter outside the
// page, so a call on a dying page is seen without touching it).
int g_subPageDeaths = 0;
class WatchingPage : public BasePage
{
    Q_OBJECT
public:
    explicit WatchingPage(QWidget* parent = nullptr) : BasePage(parent, 1, true) {}
    // The connection names this page as receiver, so the slot runs directly inside the sub-page's
    // destructor. The pointer it was given must not be used as a SubPage from there on, which is
    // why the slot just counts.
    void watch(QObject* subPage) { connect(subPage, &QObject::destroyed, this, &WatchingPage::subPageGone); }
public slots:
    void subPageGone() { ++g_subPageDeaths; }
};

// Sits beneath a page to catch presses that leak through. Qt hands a mouse press the child ignores
// on to its parent, so a page that failed to accept the press would raise this count.
class PressCounter : public QWidget
{
public:
    int presses = 0;
protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};
}

// Qt Test runs the private slots in declaration order and treats a slot ending in _data as the row
// source of its namesake, so the two names must be changed together.
class TestKitPages : public QObject
{
    Q_OBJECT
private slots:
    void pageFrameGeometry();
    void bottomBarShrinksContent();
    void contentHeight_data();
    void contentHeight();
    void titleBarToggleIsIdempotent();
    void clickNeverReachesPageBeneath();
    void tabBarMessages();
    void inputValidator_data();
    void inputValidator();
    void refusedInputAnnounced_data();
    void refusedInputAnnounced();
    void idTexts();
    void queuedRouteDeliversAfterSender();
    void subPagesDyingWithThePageReachNoSlot();
    void forwardingReceiverPassesOn();
    void accountReady_data();
    void accountReady();
    void accountReadyIsBounded();

    void hintModes_data();
    void hintModes();
    void hintTextAlignment();
    void hintQuestionResults();
    void hintInputReturn();
    void hintHoldsOwnerHide();
    void hintGeometry();
    void hintOwnerDeletedWhileWaiting();
    void hintAskedAgainWhileWaiting();
    void panelCoversRowsBehind_data();
    void panelCoversRowsBehind();

    void loadingBox_data();
    void loadingBox();
    void loadingTimer();
    void loadingCatchesClicks();
};

void TestKitPages::pageFrameGeometry()
{
    BasePage page(nullptr, 2, true);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCOMPARE(page.size(), QSize(400, 640));
    QCOMPARE(page.titleBarHeight(), 49);
    // The window is 640 high and the title bar takes 49, which leaves 640 - 49 = 591 while no
    // bottom bar is shown.
    QCOMPARE(page.visibleContentHeight(), 591);
    QCOMPARE(page.titleBarFrame()->height(), 49);
    QVERIFY(page.bottomBarFrame()->isHidden());
    QCOMPARE(page.heightBelowTitleBar(), 591);
    // Unlike the visible height, this value leaves room for a bottom bar even though that bar is
    // hidden here: 591 - 55 = 536. The two getters are not interchangeable.
    QCOMPARE(page.contentHeight(), 536);
    // Title bar blue, content grey.
    const QImage img = page.grab().toImage();
    QCOMPARE(QColor(img.pixel(200, 20)), QColor(0x00, 0x90, 0xff));
    QCOMPARE(QColor(img.pixel(200, 300)), QColor(0xec, 0xec, 0xec));
}

void TestKitPages::bottomBarShrinksContent()
{
    BasePage page(nullptr, 2, true);
    // Giving the bar a layout is what makes it appear; without this call it stays hidden, as the
    // previous case checks.
    page.setBottomBarLayout(new QHBoxLayout);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCOMPARE(page.bottomBarHeight(), 55);
    QCOMPARE(page.visibleContentHeight(), 536);
    QVERIFY(!page.bottomBarFrame()->isHidden());
    QCOMPARE(page.scrollArea()->height(), 536);
    // The three parts stack without gaps: the bar starts at 49 + 536 = 585 and its 55 pixels end
    // at the page height of 640.
    QCOMPARE(page.bottomBarFrame()->geometry().top(), 49 + 536);
}

void TestKitPages::contentHeight_data()
{
    QTest::addColumn<bool>("scrollable");
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("frame");
    // The visible height acts as a minimum for the content frame: a request of 100 gives 591,
    // while 900 exceeds it and is taken as it is.
    QTest::newRow("short content keeps the visible height") << true << 100 << 591;
    QTest::newRow("tall content scrolls") << true << 900 << 900;
    QTest::newRow("negative height keeps the visible height") << false << -1 << 591;
}

void TestKitPages::contentHeight()
{
    QFETCH(bool, scrollable);
    QFETCH(int, request);
    QFETCH(int, frame);
    BasePage page(nullptr, 2, scrollable);
    page.setContentHeight(request);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCOMPARE(page.contentFrameHeight(), frame);
    // The frame inside may grow to 900, but the viewport around it has to stay at 591; otherwise
    // there would be nothing to scroll. The row with a non-scrolling page skips this check.
    if (scrollable)
        QCOMPARE(page.scrollArea()->height(), 591);
}

void TestKitPages::titleBarToggleIsIdempotent()
{
    BasePage page(nullptr, 2, true);
    page.setBottomBarLayout(new QHBoxLayout);
    page.show();
    page.showTitleBar(); // already visible: the bottom bar keeps its state
    QVERIFY(!page.bottomBarFrame()->isHidden());
    // Hiding the title bar takes the bottom bar with it, and a second call must leave the title
    // bar hidden rather than flip it back. After the final show, just the title bar is checked.
    page.hideTitleBar();
    QVERIFY(page.titleBarFrame()->isHidden());
    QVERIFY(page.bottomBarFrame()->isHidden());
    page.hideTitleBar();
    QVERIFY(page.titleBarFrame()->isHidden());
    page.showTitleBar();
    QVERIFY(!page.titleBarFrame()->isHidden());
}

void TestKitPages::clickNeverReachesPageBeneath()
{
    PressCounter under;
    under.resize(400, 640);
    // Created before the parent is shown, because a child added to a visible parent would stay
    // hidden until shown itself.
    auto* page = new BasePage(&under, 2, true);
    under.show();
    QVERIFY(QTest::qWaitForWindowExposed(&under));
    // The clicks go to the content frame and the title bar separately, since each has to keep the
    // press from travelling up to the widget below.
    QTest::mouseClick(page->contentFrame(), Qt::LeftButton, {}, QPoint(200, 200));
    QTest::mouseClick(page->titleBarFrame(), Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(under.presses, 0);
    // Without the page the same click lands on the widget.
    delete page;
    // This is the control: it proves that the counter does react to a press at this point, so the
    // zero above is not just a deaf widget.
    QTest::mouseClick(&under, Qt::LeftButton, {}, QPoint(200, 200));
    QCOMPARE(under.presses, 1);
}

void TestKitPages::tabBarMessages()
{
    BasePage page(nullptr, 2, true);
    QSignalSpy spy(&page, &BasePage::sendLocalMsg);
    page.hideMainTabBar();
    page.showMainTabBar();
    QCOMPARE(spy.count(), 2);
    // Each spy entry holds the signal's arguments in order, the code at index 0 and the payload at
    // index 1. Hide was called first, so it must be entry 0.
    QCOMPARE(spy.at(0).at(0).value<quint16>(), quint16(HideTabBar));
    QCOMPARE(spy.at(1).at(0).value<quint16>(), quint16(ShowTabBar));
    QVERIFY(spy.at(1).at(1).toByteArray().isEmpty());
}

void TestKitPages::inputValidator_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("latin and symbols") << false << "ab_C9.~@#" << true;
    QTest::newRow("space refused") << false << "a b" << false;
    QTest::newRow("cjk refused without chinese") << false << QString::fromUtf8("中") << false;
    QTest::newRow("cjk admitted") << true << QString::fromUtf8("张三a1") << true;
    // 0x9FA6 is one past the last accepted code point 0x9FA5, so this row pins the upper end of
    // the range.
    QTest::newRow("beyond U+9FA5 refused") << true << QString(QChar(0x9FA6)) << false;
}

void TestKitPages::inputValidator()
{
    QFETCH(bool, chinese);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    BasePage page(nullptr, 2, true);
    auto* edit = new QLineEdit(page.contentFrame());
    page.setInputValidator(edit, chinese);
    // The page's validator decides, behind the one that reports refusals.
    auto* reporting = qobject_cast<const ReportingValidator*>(edit->validator());
    // The field gets a wrapper rather than the page's validator itself, so code that compares
    // edit->validator() with page.inputValidator() directly would not match. The wrapped one must
    // be the very same object.
    QVERIFY(reporting && reporting->inner() == page.inputValidator());
    int pos = 0;
    // Comparing with Acceptable folds Invalid and Intermediate together: both count as refused in
    // the table.
    QCOMPARE(edit->validator()->validate(text, pos) == QValidator::Acceptable, accepted);
}

void TestKitPages::refusedInputAnnounced_data()
{
    // "paste", "menu paste", "drop", "input method", "keys", or "program"
    // (the page sets the text itself)
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("pattern");  // empty: the page's own set
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("notice");  // empty: nothing is said
    const QString latin = QStringLiteral("letters, digits and ~ @ # $ ^ & * . _ + -");
    // The notice names the offending characters, a space in words and others in quotes, then the
    // allowed set. Here the letters of the text fit and the space and the bang are listed.
    QTest::newRow("pasted name with spaces and a bang")
        << "paste" << QString() << "Assembly Hall!" << ""
        << QStringLiteral("A space, \"!\" cannot be used here. Allowed: %1.").arg(latin);
    QTest::newRow("pasted name that fits") << "paste" << QString() << "Hall_2" << "Hall_2" << "";
    QTest::newRow("pasted from the context menu")
        << "menu paste" << QString() << "Assembly Hall" << ""
        << QStringLiteral("A space cannot be used here. Allowed: %1.").arg(latin);
    QTest::newRow("dropped text") << "drop" << QString() << "a/b" << ""
                                  << QStringLiteral("\"/\" cannot be used here. Allowed: %1.").arg(latin);
    QTest::newRow("dropped text that fits") << "drop" << QString() << "a_b" << "a_b" << "";
    // What the program puts there is kept, so nothing was refused.
    QTest::newRow("text set by the program") << "program" << QString() << "a b" << "a b" << "";
    QTest::newRow("input method commits a Chinese character")
        << "input method" << QString() << QString::fromUtf8("中") << ""
        << QStringLiteral("\"%1\" cannot be used here. Allowed: %2.").arg(QString::fromUtf8("中"), latin);
    // Every digit fits on its own: a sixth one only makes the port too long.
    QTest::newRow("too long is not a refused character") << "keys" << "[0-9]{4,5}" << "123456" << "12345" << "";
}

void TestKitPages::refusedInputAnnounced()
{
    QFETCH(QString, how);
    QFETCH(QString, pattern);
    QFETCH(QString, given);
    QFETCH(QString, field);
    QFETCH(QString, notice);
    BasePage page(nullptr, 2, true);
    auto* edit = new QLineEdit(page.contentFrame());
    edit->setGeometry(10, 10, 200, 30);
    if (pattern.isEmpty()) {
        page.setInputValidator(edit, false);
    } else {
        // The pattern rows install a plain validator and attach the notice by hand, which shows
        // that the notice also works on a field not set up through the page. The field owns the
        // validator as its parent.
        edit->setValidator(new QRegExpValidator(QRegExp(pattern), edit));
        RefusedInputNotice::watch(edit, QStringLiteral("digits"));
    }
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    edit->setFocus();
    if (how == QLatin1String("paste")) {
        QApplication::clipboard()->setText(given);
        QTest::keySequence(edit, QKeySequence::Paste);
    } else if (how == QLatin1String("menu paste")) {
        // The clipboard must be filled before the menu is built, because QLineEdit decides while
        // building it whether Paste is enabled.
        QApplication::clipboard()->setText(given);
        // The caller owns the menu that createStandardContextMenu returns, so the smart pointer
        // frees it even when a check below leaves the function early.
        std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
        QAction* paste = nullptr;
        for (QAction* a : menu->actions()) {
            // The action is found by object name or else by its text. The ampersand marking the
            // shortcut letter is removed first, so that "&Paste" followed by a shortcut still
            // starts with "Paste".
            if (a->objectName() == QLatin1String("edit-paste") || a->text().remove(QLatin1Char('&')).startsWith(QLatin1String("Paste")))
                paste = a;
        }
        QVERIFY(paste && paste->isEnabled());
        paste->trigger();
    } else if (how == QLatin1String("drop")) {
        // The events hold a pointer to this data and do not own it, so it has to outlive the
        // enter, move and drop below.
        QMimeData data;
        data.setText(given);
        const QPoint at = edit->rect().center();
        // A drop is replayed as the window system would send it: enter, move, drop. The enter must
        // be accepted first, since a refused one would mean that the field takes no drop at all.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &drop);
    } else if (how == QLatin1String("program")) {
        edit->setText(given);
    } else if (how == QLatin1String("input method")) {
        QInputMethodEvent commit;
        // A commit string without preedit text is how an input method delivers a finished
        // character, a path that bypasses ordinary key presses.
        commit.setCommitString(given);
        QApplication::sendEvent(edit, &commit);
    } else {
        QTest::keyClicks(edit, given);
    }
    QCOMPARE(edit->text(), field);
    // The notice object must exist in the silent rows too; there it is present but not shown.
    RefusedInputNotice* shown = RefusedInputNotice::of(edit);
    QVERIFY(shown);
    if (notice.isEmpty()) {
        // The notice may appear through a posted event, so pending events are delivered before its
        // absence is checked. Without this, the check could pass merely because it came too early.
        QCoreApplication::sendPostedEvents();
        QVERIFY(!shown->isShown());
    } else {
        QTRY_VERIFY(shown->isShown());
        QCOMPARE(shown->text(), notice);
    }
}

void TestKitPages::idTexts()
{
    // Just the low 48 bits of the number are printed: bit 48 is dropped and 5 remains. The
    // all-ones value below likewise becomes 2^48 - 1, that is 281474976710655.
    QCOMPARE(u64ToString((Q_UINT64_C(1) << 48) + 5), QStringLiteral("5"));
    QCOMPARE(idToString(Q_UINT64_C(123456789)), QStringLiteral("123456789"));
    QCOMPARE(u64ToString(Q_UINT64_C(0xFFFFFFFFFFFFFFFF)), QString::number(Q_UINT64_C(0xFFFFFFFFFFFF)));
}

void TestKitPages::queuedRouteDeliversAfterSender()
{
    ReceiverPage parent;
    auto* sub = new SubPage(&parent);
    // The delivery must be queued: the message waits as an event for the parent, so it survives
    // the sender's deletion, and the parent's handler does not run inside leave().
    connectQueued(sub, SIGNAL(sendLocalMsg(quint16, const QByteArray&)), &parent,
                  SLOT(processLocalMsg(quint16, const QByteArray&)));
    QPointer<SubPage> guard(sub);
    sub->leave();
    // Nothing yet: the handler that emitted has not returned to the loop.
    QVERIFY(parent.received.isEmpty());
    // The wait runs the event loop, which delivers the queued message and later carries out the
    // deferred deletion. The guard turns null when the sub-page is really gone.
    QTRY_COMPARE(parent.received.size(), 1);
    QCOMPARE(parent.received.at(0).first, quint16(ShowTabBar));
    QTRY_VERIFY(guard.isNull());
}

void TestKitPages::forwardingReceiverPassesOn()
{
    ReceiverPage top;
    ReceiverPage middle(&top);
    // A direct connection, so both calls below have reached the top page, if they are going to, by
    // the time they return and no waiting is needed.
    connect(&middle, &BasePage::sendLocalMsg, &top, &ReceiverPage::processLocalMsg);
    QByteArray data;
    // The payload is nine bytes, one code byte followed by eight equal ones. The receiver must
    // store it unchanged, even though it does not pass it on.
    data.append(char(RemoteSceneDeleted));
    data.append(QByteArray(8, '\x07'));
    middle.processLocalMsg(HideTabBar, QByteArray());
    middle.processLocalMsg(CloseSubPage, data);
    // 4 travels on; 27 stops at the receiver that handles it.
    QCOMPARE(top.received.size(), 1);
    QCOMPARE(top.received.at(0).first, quint16(HideTabBar));
    QCOMPARE(middle.received.size(), 2);
    QCOMPARE(middle.received.at(1).second, data);
}

void TestKitPages::accountReady_data()
{
    QTest::addColumn<quint64>("id");
    QTest::addColumn<QString>("name");
    QTest::newRow("local mode") << quint64(0) << QString();
    QTest::newRow("cloud account") << Q_UINT64_C(0x0102030405060708) << QStringLiteral("alice");
    QTest::newRow("chinese name") << quint64(42) << QString::fromUtf8("张三");
}

void TestKitPages::accountReady()
{
    QFETCH(quint64, id);
    QFETCH(QString, name);
    const QByteArray data = AccountReadyMessage::build(id, name);
    // The lowest byte of the id comes first: for 0x0102030405060708 the message begins with 0x08.
    // A big-endian writer would put 0x01 there.
    QCOMPARE(data.at(0), char(id & 0xFF)); // little-endian
    // The outputs start with values that no row expects, so a parse that returned true without
    // writing them would be caught.
    quint64 outId = 1;
    QString outName = QStringLiteral("x");
    QVERIFY(AccountReadyMessage::parse(data, &outId, &outName));
    QCOMPARE(outId, id);
    QCOMPARE(outName, name);
    QVERIFY(!AccountReadyMessage::parse(QByteArray(), &outId, &outName));
}

void TestKitPages::accountReadyIsBounded()
{
    // 8-byte id then 600 name bytes without any NUL.
    QByteArray data = AccountReadyMessage::build(7, QString());
    // Drops the last byte that build wrote, so that the name bytes follow the id directly and no
    // terminator ends them early.
    data.chop(1);
    data.append(QByteArray(600, 'n'));
    quint64 id = 0;
    QString name;
    QVERIFY(AccountReadyMessage::parse(data, &id, &name));
    QCOMPARE(id, quint64(7));
    // The area holds the 8-byte id, the name and one byte kept for a terminator, so the 600 bytes
    // are cut to AreaSize - 9 instead of being read to the end of the data.
    QCOMPARE(name.size(), AccountReadyMessage::AreaSize - 8 - 1);
    // Five bytes cannot even hold the 8-byte id, so the message is refused rather than read in
    // part.
    QVERIFY(!AccountReadyMessage::parse(QByteArray(5, 'x'), &id, &name));
}

void TestKitPages::hintModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<bool>("input");
    QTest::addColumn<bool>("check");
    QTest::addColumn<bool>("extra");
    QTest::addColumn<QString>("focus");
    // The modes are whole values, not independent flags: 0x1 shows the input line, but 0x11 shows
    // the extra button without it, and 0x111 shows the check box without either. Testing single
    // bits would give wrong parts.
    QTest::newRow("0x10") << 0x10 << false << false << false << false << "ok";
    QTest::newRow("0x110") << 0x110 << true << false << false << false << "ok";
    QTest::newRow("0x1") << 0x1 << true << true << false << false << "input";
    QTest::newRow("0x11") << 0x11 << true << false << false << true << "ok";
    QTest::newRow("0x111") << 0x111 << true << false << true << false << "ok";
}

void TestKitPages::hintModes()
{
    QFETCH(int, mode);
    QFETCH(bool, cancel);
    QFETCH(bool, input);
    QFETCH(bool, check);
    QFETCH(bool, extra);
    QFETCH(QString, focus);
    QWidget owner;
    owner.resize(400, 640);
    // Declared after its owner so that it is destroyed first; the other way round, the owner would
    // try to delete this stack object as its child. The mode given here is replaced by the one
    // passed to showMsg.
    HintMsgPage hint(&owner, 0x10);
    // Set before showMsg, which fills the input line or the check box from it.
    hint.presetText = QStringLiteral("preset");
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    // Focus checks need the window to be active, because QApplication::focusWidget() returns null
    // while no window of the application is.
    owner.activateWindow();
    hint.showMsg(QStringLiteral("message"), false, mode);
    QVERIFY(hint.okButton()->isVisible());
    QCOMPARE(hint.cancelButton()->isVisible(), cancel);
    QCOMPARE(hint.inputLine()->isVisible(), input);
    QCOMPARE(hint.checkRow()->isVisible(), check);
    QCOMPARE(hint.extraButton()->isVisible(), extra);
    if (input)
        QCOMPARE(hint.inputLine()->text(), QStringLiteral("preset"));
    if (check) {
        QCOMPARE(hint.checkBox()->text(), QStringLiteral("preset"));
        QVERIFY(hint.checkBox()->isChecked());
        // The box is a fixed statement the user can read but not untick: checked and disabled at
        // once.
        QVERIFY(!hint.checkBox()->isEnabled());
    }
    QWidget* expected = focus == QLatin1String("input") ? static_cast<QWidget*>(hint.inputLine())
                                                         : hint.okButton();
    QTRY_COMPARE(QApplication::focusWidget(), expected);
    // Rounded corners follow the mode.
    const QString sheet = hint.okButton()->styleSheet();
    // In mode 0x10 OK stands alone and reaches the card's bottom-right corner, so it has to be
    // rounded there. In the other rows Cancel is visible too and OK must not round that corner.
    QCOMPARE(sheet.contains(QLatin1String("border-bottom-right-radius")), mode == 0x10);
}

void TestKitPages::hintTextAlignment()
{
    HintMsgPage hint(nullptr, 0x10);
    // The switch lies between 100 and 101 characters: 100 are still centred, while 101 are aligned
    // left.
    hint.setText(QString(100, QLatin1Char('a')));
    QCOMPARE(hint.messageLabel()->alignment(), Qt::Alignment(Qt::AlignCenter));
    hint.setText(QString(101, QLatin1Char('a')));
    QCOMPARE(hint.messageLabel()->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
}

void TestKitPages::hintQuestionResults()
{
    QWidget owner;
    owner.resize(400, 640);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    // Schedules the answer before the question is asked, as question() does not return until it
    // has one. After 50 ms the panel is looked up among the owner's children, and the visibility
    // test skips panels no longer on screen.
    auto press = [&owner](bool ok) {
        QTimer::singleShot(50, &owner, [&owner, ok] {
            for (HintMsgPage* h : owner.findChildren<HintMsgPage*>())
                if (h->isVisible())
                    USER_CLICK(ok ? h->okButton() : h->cancelButton());
        });
    };
    press(false);
    QCOMPARE(HintMsgPage::question(&owner, QStringLiteral("Logout?")), int(HintMsgPage::Cancel));
    press(true);
    QCOMPARE(HintMsgPage::question(&owner, QStringLiteral("Logout?")), int(HintMsgPage::Ok));
    press(true);
    QCOMPARE(HintMsgPage::information(&owner, QStringLiteral("Done")), int(HintMsgPage::Ok));
    // Ended from outside: neither button.
    HintMsgPage hint(&owner, 0x10);
    // Ending the loop from outside must give a result of its own, so that callers do not mistake
    // an interrupted question for a refusal.
    QTimer::singleShot(50, &hint, [&hint] { hint.quitLoop(); });
    QCOMPARE(hint.exec(QStringLiteral("wait"), false, 0x110), int(HintMsgPage::NoButton));
}

void TestKitPages::hintInputReturn()
{
    QWidget owner;
    owner.resize(400, 640);
    HintMsgPage hint(&owner, 0x10);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QSignalSpy submit(&hint, &HintMsgPage::submitClicked);
    hint.showMsg(QStringLiteral("Name?"), true, 0x1);
    // Return on a field without text must neither submit nor close the panel; a field of spaces,
    // tried next, counts as blank as well.
    hint.inputLine()->clear();
    QTest::keyClick(hint.inputLine(), Qt::Key_Return);
    QCOMPARE(submit.count(), 0);
    QVERIFY(hint.isVisible());
    hint.inputLine()->setText(QStringLiteral("   "));
    QTest::keyClick(hint.inputLine(), Qt::Key_Return);
    QCOMPARE(submit.count(), 0);
    // The typed letters follow the three spaces still in the field, so the text is "   abc":
    // leading spaces do not prevent a submit, just a text made of nothing else does.
    QTest::keyClicks(hint.inputLine(), QStringLiteral("abc"));
    QTest::keyClick(hint.inputLine(), Qt::Key_Return);
    QCOMPARE(submit.count(), 1);
    QCOMPARE(submit.at(0).at(0).toBool(), true);
    QVERIFY(!hint.isVisible());
    QCOMPARE(hint.result(), int(HintMsgPage::Ok));
    // At most 32 characters.
    QCOMPARE(hint.inputLine()->maxLength(), 32);
}

void TestKitPages::hintHoldsOwnerHide()
{
    // A page whose hide handler counts: held back while the panel waits,
    // delivered once the panel has its answer.
    struct Counter : QWidget {
        int hides = 0;
        void hideEvent(QHideEvent*) override { ++hides; }
    };
    Counter counted;
    counted.resize(400, 640);
    counted.show();
    QVERIFY(QTest::qWaitForWindowExposed(&counted));
    HintMsgPage panel(&counted, 0x10);
    // Two timers are chained: at about 30 ms the owner receives a hide event while exec is
    // waiting, and 10 ms later Cancel ends the wait. Both run inside exec's own loop.
    QTimer::singleShot(30, &counted, [&] {
        QHideEvent e;
        QCoreApplication::sendEvent(&counted, &e);
        QTimer::singleShot(10, &panel, [&panel] { QTest::mouseClick(panel.cancelButton(), Qt::LeftButton); });
    });
    QCOMPARE(panel.exec(QStringLiteral("Sure?"), false, 0x110), int(HintMsgPage::Cancel));
    // The count is still 0 after exec has returned, so the held event has not been replayed by
    // then. The fresh event sent below is the one that raises it to 1, which shows that the hold
    // has been lifted.
    QCOMPARE(counted.hides, 0);
    QHideEvent after;
    QCoreApplication::sendEvent(&counted, &after);
    QCOMPARE(counted.hides, 1);
}

void TestKitPages::hintGeometry()
{
    HintMsgPage hint(nullptr, 0x110);
    hint.showMsg(QStringLiteral("x"), false, 0x1);
    QVERIFY(QTest::qWaitForWindowExposed(&hint));
    QCOMPARE(hint.size(), QSize(400, 640));
    QCOMPARE(hint.messageLabel()->width(), 384);
    QVERIFY(hint.messageLabel()->height() >= 64);
    QCOMPARE(hint.inputLine()->size(), QSize(384, 64));
    QCOMPARE(hint.okButton()->height(), 44);
    // The check row and the extra button are hidden in mode 0x1, yet their sizes are fixed and can
    // be compared without showing them.
    QCOMPARE(hint.checkRow()->size(), QSize(384, 38));
    QCOMPARE(hint.extraButton()->size(), QSize(384, 51));
    // OK and Cancel side by side without a gap, filling the card width.
    QCOMPARE(hint.okButton()->width() + hint.cancelButton()->width(), 384);
    QCOMPARE(hint.okButton()->text(), QStringLiteral("OK"));
    QCOMPARE(hint.cancelButton()->text(), QStringLiteral("Cancel"));
}

void TestKitPages::panelCoversRowsBehind_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("blended");
    // The number means different things per panel: messages pass it to showMsg, progress dialogs
    // to their constructor, and loading ignores it. So 0x11 is the extra button for a message but
    // OK and Cancel for progress. Eight panels with two blend settings give 16 rows.
    const QList<QPair<QString, int>> panels{{"message, OK", 0x10},
                                            {"message, OK and Cancel", 0x110},
                                            {"message, input", 0x1},
                                            {"message, extra button", 0x11},
                                            {"message, check box", 0x111},
                                            {"progress, OK", 0x1},
                                            {"progress, OK and Cancel", 0x11},
                                            {"loading", 0}};
    for (const auto& p : panels) {
        QTest::newRow(qPrintable(p.first + QStringLiteral(", blended"))) << p.first << p.second << true;
        QTest::newRow(qPrintable(p.first + QStringLiteral(", no compositor"))) << p.first << p.second << false;
    }
}

// Rows of strong colours under a dialog's card: where a compositor blends
// the card's see-through white they show at most faintly; where none does
// they do not show at all.
void TestKitPages::panelCoversRowsBehind()
{
    QFETCH(QString, panel);
    QFETCH(int, mode);
    QFETCH(bool, blended);
    CardStyle::setBlendedOverride(blended);
    // A failing check returns from the function at once, so the override is undone in a
    // destructor. Otherwise a failed row would leave its setting behind for later cases.
    struct Reset {
        ~Reset() { CardStyle::setBlendedOverride(-1); }
    } reset;
    QWidget owner;
    owner.resize(400, 640);
    // The owner is painted opaque white so that the second grab, without rows, has a known and
    // even ground.
    owner.setAutoFillBackground(true);
    QPalette white = owner.palette();
    white.setColor(QPalette::Window, Qt::white);
    owner.setPalette(white);
    auto* rows = new QWidget(&owner);
    rows->setGeometry(0, 0, 400, 640);
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Black differs from white by 255 in the three channels and red by 255 in green and blue, so a
    // leak is visible whichever row lies behind.
    for (int i = 0; i < 20; ++i) {
        auto* row = new QLabel(QStringLiteral("row %1").arg(i), rows);
        row->setStyleSheet(i % 2 ? QStringLiteral("background:black; color:white;")
                                 : QStringLiteral("background:rgb(255,0,0); color:rgb(0,255,0);"));
        column->addWidget(row);
    }
    QWidget* shown = nullptr;
    QList<QWidget*> parts;
    if (panel.startsWith(QLatin1String("message"))) {
        auto* hint = new HintMsgPage(&owner, 0x10);
        hint->presetText = QStringLiteral("preset");
        shown = hint;
    } else if (panel.startsWith(QLatin1String("progress"))) {
        shown = new ProgressDialog(&owner, mode);
    } else {
        auto* loading = new LoadingPage(&owner, QStringLiteral("Loading"));
        // Two grabs must differ only by what lies behind, not by the turn
        // of the spinner.
        loading->indicator()->stopAnimation();
        // The loading page is named by its box alone, because the area around it is meant to let
        // the host show and would fail the comparison.
        parts << loading->box();
        shown = loading;
    }
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    if (auto* hint = qobject_cast<HintMsgPage*>(shown))
        hint->showMsg(QStringLiteral("message"), false, mode);
    else if (auto* progress = qobject_cast<ProgressDialog*>(shown))
        progress->startWithText(QStringLiteral("message"));
    shown->show();
    if (parts.isEmpty()) {
        // Takes the visible direct children only; deeper ones are drawn as part of them. For the
        // loading page this search is skipped, as its part is already listed.
        for (QWidget* part : shown->findChildren<QWidget*>())
            if (part->isVisible() && part->parentWidget() == shown)
                parts << part;
    }
    QRect card;
    for (QWidget* part : parts)
        card |= QRect(part->mapTo(&owner, QPoint(0, 0)), part->size());
    QVERIFY(!card.isEmpty());
    // The same card over the rows and over a plain white page.
    const QImage over = owner.grab().toImage().convertToFormat(QImage::Format_RGB32);
    rows->hide();
    const QImage plain = owner.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(over.size(), plain.size());
    // Alpha 230 lets about a tenth of what lies behind through.
    const int allowed = blended ? 26 + 4 : 0;
    int worst = 0;
    QPoint at;
    // The card's corners are rounded by 5 px: outside it there.
    const int r = 5;
    auto inCorner = [&](int x, int y) {
        // QRect's right and bottom are the last pixels inside, so the tests exclude five columns
        // and five rows at either end, a 5 by 5 square per corner.
        return (x < card.left() + r || x > card.right() - r) && (y < card.top() + r || y > card.bottom() - r);
    };
    for (int y = card.top(); y <= card.bottom(); ++y) {
        for (int x = card.left(); x <= card.right(); ++x) {
            if (inCorner(x, y))
                continue;
            const QRgb a = over.pixel(x, y);
            const QRgb b = plain.pixel(x, y);
            // The largest of the three channel differences counts, so a leak in one colour is not
            // averaged away.
            const int d = qMax(qAbs(qRed(a) - qRed(b)),
                               qMax(qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))));
            // The strict comparison keeps the first pixel with the worst value, which the failure
            // message then reports.
            if (d > worst) {
                worst = d;
                at = QPoint(x, y);
            }
        }
    }
    QVERIFY2(worst <= allowed, qPrintable(QStringLiteral("rows show through at (%1,%2) by %3 in card %4,%5 %6x%7")
                                              .arg(at.x()).arg(at.y()).arg(worst).arg(card.x()).arg(card.y())
                                              .arg(card.width()).arg(card.height())));
}

void TestKitPages::hintOwnerDeletedWhileWaiting()
{
    auto* owner = new QWidget;
    owner->resize(400, 640);
    // The panel is on the heap because it dies with its owner; after exec returns, neither pointer
    // may be used, so nothing is deleted here.
    auto* hint = new HintMsgPage(owner, 0x10);
    owner->show();
    // The deletion is requested from inside exec's loop and therefore carried out there, while
    // exec is still on the stack. It must then return NoButton without touching the destroyed
    // panel.
    QTimer::singleShot(30, owner, &QObject::deleteLater);
    QCOMPARE(hint->exec(QStringLiteral("Sure?"), false, 0x110), int(HintMsgPage::NoButton));
}

void TestKitPages::hintAskedAgainWhileWaiting()
{
    QWidget owner;
    owner.resize(400, 640);
    HintMsgPage hint(&owner, 0x10);
    owner.show();
    // Starts at a value distinct from Ok, so a second question that was never asked cannot pass
    // for one that was accepted.
    int inner = -1;
    QTimer::singleShot(20, &hint, [&] {
        // Scheduled before the inner exec, which blocks this handler. The click comes about 20 ms
        // later and answers the second question; the outer exec can return only after the inner
        // one has.
        QTimer::singleShot(20, &hint, [&] { hint.okButton()->click(); });
        inner = hint.exec(QStringLiteral("Second?"), false, 0x110);
    });
    // The first question ends unanswered once the second is answered; the
    // OK given to the second is not taken for the first.
    QCOMPARE(hint.exec(QStringLiteral("First?"), false, 0x110), int(HintMsgPage::NoButton));
    QCOMPARE(inner, int(HintMsgPage::Ok));
    QVERIFY(hint.isHidden());
}

void TestKitPages::loadingBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("shown");
    // The side depends on the text passed in, not on the text shown: "Wait..." has seven
    // characters, like the last row, and still gets the small box of 120.
    QTest::newRow("empty") << QString() << 120 << "Wait...";
    QTest::newRow("six characters") << "abcdef" << 120 << "abcdef";
    QTest::newRow("seven characters") << "abcdefg" << 160 << "abcdefg";
}

void TestKitPages::loadingBox()
{
    QFETCH(QString, text);
    QFETCH(int, side);
    QFETCH(QString, shown);
    LoadingPage page(nullptr, text);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCOMPARE(page.size(), QSize(400, 640));
    QCOMPARE(page.box()->size(), QSize(side, side));
    QCOMPARE(page.label()->text(), shown);
    QVERIFY(page.indicator()->isAnimated());
    QCOMPARE(page.indicator()->animationDelay(), 80);
    // The box is centred and dark.
    QCOMPARE(page.box()->geometry().center(), QPoint(199, 319));
    const QImage img = page.grab().toImage();
    // Samples four pixels inside the left edge at mid-height: x is 144 for a side of 120 and 124
    // for 160.
    const QColor inBox(img.pixel(200 - side / 2 + 4, 320));
    QVERIFY(inBox.red() < 130 && inBox.red() > 60);
}

void TestKitPages::loadingTimer()
{
    LoadingPage page(nullptr);
    QSignalSpy spy(&page, &LoadingPage::timeOut);
    page.start(10000);
    QCOMPARE(page.timer()->interval(), 10000);
    // Zero restarts the timer with the interval it already has; it does not mean an immediate
    // timeout, as it would for a plain QTimer.
    page.start(0);
    QCOMPARE(page.timer()->interval(), 10000);
    QVERIFY(page.timer()->isActive());
    page.stop();
    QVERIFY(!page.timer()->isActive());
    page.start(20);
    QTRY_VERIFY(spy.count() >= 2); // it repeats until stopped
    page.stop();
}

void TestKitPages::loadingCatchesClicks()
{
    QWidget host;
    host.resize(400, 640);
    auto* button = new QPushButton(QStringLiteral("press"), &host);
    button->setGeometry(10, 10, 100, 40);
    QSignalSpy clicked(button, &QPushButton::clicked);
    auto* overlay = new LoadingPage(&host);
    overlay->raise();
    host.show();
    overlay->show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // Deliver the click the way the window system does: to the widget at
    // the point, which is the overlay.
    QWidget* target = host.childAt(30, 30);
    QCOMPARE(target, static_cast<QWidget*>(overlay));
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&host, QPoint(30, 30)));
    QCOMPARE(clicked.count(), 0);
    // The page stays visible around the box.
    const QImage img = host.grab().toImage();
    // The pixel at (5, 5) is outside both the button and the box, so it must show the host's own
    // background: the overlay catches clicks there but paints nothing.
    QCOMPARE(QColor(img.pixel(5, 5)), host.palette().color(QPalette::Window));
}

void TestKitPages::subPagesDyingWithThePageReachNoSlot()
{
    // The counter outlives single pages and cases, so it is set back before use.
    g_subPageDeaths = 0;
    auto* page = new WatchingPage;
    auto* closed = new SubPage(page);
    page->watch(closed);
    // No pointer to this one is kept; the page owns it and deletes it in its own destruction,
    // which is the situation under test.
    page->watch(new SubPage(page));
    // A sub-page closed on its own still reaches the page.
    delete closed;
    QCOMPARE(g_subPageDeaths, 1);
    // One dying with the page does not: the page's own part is gone by then.
    delete page;
    QCOMPARE(g_subPageDeaths, 1);
}

// Supplies main with a QApplication, which widgets need. The moc output is included below because
// the Q_OBJECT classes are defined in this source file and not in a header.
QTEST_MAIN(TestKitPages)
#include "tst_kit_pages.moc"
