/*
 * Builds real client windows and pages, drives them by clicks, numbered local messages and direct
 * calls, and checks widgets, emitted signals, database rows and the process-wide session state.
 * That session state and the stored settings outlive a window, so init() resets them before a test
 * function or data row runs. A test that expects a modal question arms answerQuestion() first,
 * because the call that opens the question returns only once its loop has ended. A test that sends
 * local message 7 runs clearApplicationExit() afterwards, so that later nested loops work again.
 * Two tests swap in a message handler to catch faulty signal connections while windows are being
 * built.
 */
#include "ClientSession.h"
#include "NeededTool.h"
#include "DevicePage.h"
#include "EmptyTabPage.h"
#ifdef ORVO_HAVE_NOTIFY_PAGE
#include "NotifyPage.h"
#endif
#include "HintMsgPage.h"
#include "HintToolButton.h"
#include "LocalDBOperator.h"
#include "MainWindow.h"
#include "MorePage.h"
#include "GScrollArea.h"
#include "CardStyle.h"
#include "QProgressIndicator.h"
#include "ReconnectPage.h"
#include "SoftwareAboutPage.h"
#include "StyleConstants.h"
#include "SystemTrayIcon.h"
#include "UserSight.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMediaPlayer>
#include <QMediaPlaylist>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLibraryInfo>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
// The row is the tab's index in tabButtons(); column 0 is the icon of an unselected tab and column
// 1 that of the selected one.
const char* const kIconPaths[4][2] = {
    {":/Img_Common/Images/General/homeNormal.png", ":/Img_Common/Images/General/homePressed.png"},
    {":/Img_Common/Images/General/deviceNormal.png", ":/Img_Common/Images/General/devicePressed.png"},
    {":/Img_Common/Images/General/devMessageNormal.png", ":/Img_Common/Images/General/devMessagePressed.png"},
    {":/Img_Common/Images/General/settingNormal.png", ":/Img_Common/Images/General/settingPressed.png"}};

// A new object per call is enough, because QSettings objects with the same names share one store
// within the process. The names must match those the client reads, or values set here would not
// reach it.
QSettings settings()
{
    return QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
}

// Counts the receivers of the window's own signals, to compare wirings.
class WiredWindow : public MainWindow
{
public:
    // Passes deferTabs on as the last constructor argument: with true the device and notification
    // tabs are not built until something needs them.
    explicit WiredWindow(bool deferTabs) : MainWindow(nullptr, 0, true, deferTabs) {}
    // The window's own widgets by class, bottom to top.
    QStringList stacking() const
    {
        // Qt keeps the child widgets of a parent in stacking order in children(), and raise() and
        // lower() move them in that list. Comparing the lists of two windows therefore compares
        // which widget covers which.
        QStringList order;
        for (QObject* child : children())
            if (child->isWidgetType())
                order << QLatin1String(child->metaObject()->className());
        return order;
    }
    // QObject::receivers() is protected, which is why a subclass does the counting. A connection
    // made twice raises its count by one and a forgotten one lowers it, so equal lists mean
    // equally many connections per signal.
    QList<int> wiring() const
    {
        return {receivers(SIGNAL(signal_loginModeChange())), receivers(SIGNAL(sendLocalMsg(quint16, QByteArray))),
                receivers(SIGNAL(initHomePage())), receivers(SIGNAL(languageChanged(int)))};
    }
};

// Answers the next modal question panel of the window, or drops its loop
// without an answer when button is null.
void answerQuestion(QWidget* window, bool ok, bool fromOutside = false)
{
    // The timer is armed before the question opens and fires inside its nested loop. It tries
    // once: if no panel is visible after 50 ms, nothing is answered. With the window as context
    // the call is dropped should the window be destroyed first.
    QTimer::singleShot(50, window, [window, ok, fromOutside]() {
        for (HintMsgPage* page : window->findChildren<HintMsgPage*>()) {
            // A panel may exist as a child without being shown; clicking a hidden one would answer
            // nothing.
            if (!page->isVisible())
                continue;
            // fromOutside takes precedence over ok: the panel's loop is ended with neither button
            // pressed.
            if (fromOutside)
                page->quitLoop();
            else if (ok)
                USER_CLICK(page->okButton());
            else
                USER_CLICK(page->cancelButton());
            // The list holds plain pointers taken before the click, and the click may end the
            // panel, so the loop must not go on to the next entry.
            return;
        }
    });
}
// Local message 7 ends the application's event loop, which makes every
// later nested loop return at once; a short run of the loop clears that.
void clearApplicationExit()
{
    // The zero timer ends the run that starts on the next line; without it exec() would not
    // return. QCoreApplication::exec() resets the thread's quit flag, and that flag is what makes
    // later nested loops return at once.
    QTimer::singleShot(0, qApp, []() { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

// Returns the number of matching rows, or -1 if the query fails, so a failure can't pass for an
// expected 0 or 1. The table name and the condition are pasted into the SQL text and must be
// constants; values go in through placeholders.
int rowCount(const char* table, const QString& where, const QVariantList& values)
{
    CppSQLite3Query q;
    LocalDBOperator* db = LocalDBOperator::getInstance();
    if (!db->execQuery(QStringLiteral("select count(*) from %1 where %2").arg(QLatin1String(table), where), q,
                       values))
        return -1;
    // The count has to be read before finalize(), which releases the statement and its columns.
    const int n = int(LocalDBOperator::columnInt64(q, 0));
    q.finalize();
    db->finishQuery();
    return n;
}

// Global because a Qt message handler is a plain function and can't carry a context of its own.
QStringList g_connectWarnings;
// Keeps Qt's complaints about connections that could not be made and about queued arguments of
// unregistered types. Other messages are dropped as long as this handler is installed.
void collectConnectWarnings(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (text.contains(QLatin1String("QObject::connect")) || text.contains(QLatin1String("Cannot queue")))
        g_connectWarnings << text;
}
} // namespace

// Qt Test runs the private slots as tests in the order they are declared. A slot whose name ends
// in _data supplies the rows for the test of the same name, while initTestCase() and init() are
// reserved names for set-up.
class TestShellMainWindow : public QObject
{
    Q_OBJECT
private slots:
    // Files opened by a relative path land in the temporary directory from here on and are removed
    // together with m_dir.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QDir::setCurrent(m_dir.path());
    }
    void init()
    {
        settings().clear();
        // Language 0 must be stored explicitly: without the entry the window takes itself for a
        // first start and comes up in Chinese, and the English texts expected below would not
        // match.
        settings().setValue(QStringLiteral("language"), 0);
        settings().setValue(QStringLiteral("UpdateOnline"), 0);
        // The mode and the quitting flag belong to the process and not to a window, so a test that
        // signed in or quit would otherwise pass its state on to the next one.
        enterLocalMode();
        setQuitting(false);
    }

    void layoutAndTabTexts()
    {
        MainWindow w(nullptr, 0);
        QCOMPARE(w.size(), QSize(400, 640));
        QCOMPARE(w.tabBarFrame()->height(), 55);
        const QStringList expected = {"Scene", "Device", "Notify", "Settings"};
        const QList<QToolButton*> buttons = w.tabButtons();
        QCOMPARE(buttons.size(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(buttons[i]->text(), expected[i]);
            // Four buttons of 100 fill the window's width of 400 exactly.
            QCOMPARE(buttons[i]->width(), 100);
            QCOMPARE(buttons[i]->iconSize(), QSize(32, 32));
        }
        QCOMPARE(w.current(), static_cast<QWidget*>(w.sceneTab()));
        QCOMPARE(w.tabBarFrame()->styleSheet(), QString(QSS_TOP_LINE));
        QVERIFY(!w.isTranslatorInstalled());
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    }

    void messagesThatOpenTabs()
    {
        MainWindow w(nullptr, 0);
        w.show();
        // Automatic remote programming opens the device tab first.
        w.processLocalMsg(29, QByteArray());
        QCOMPARE(w.current(), static_cast<QWidget*>(w.deviceTab()));
        QCOMPARE(w.tabButtons().at(1)->styleSheet(), QSS_TAB_TEXT_SELECTED.sheet());
        w.showFirstStartAbout();
        QCOMPARE(w.current(), static_cast<QWidget*>(w.settingsTab()));
        // Lets queued calls and short timers left over from message 29 run; none of them may pull
        // the window back to the device tab.
        QTest::qWait(40);
        QCOMPARE(w.current(), static_cast<QWidget*>(w.settingsTab()));
    }

    // The first start's About page keeps the tab bar, whichever comes first:
    // the scene tab's start-up check, which shows the bar, or the page,
    // which hides it as every settings page does.
    void firstStartAboutKeepsTabBar_data()
    {
        QTest::addColumn<bool>("checkFirst");
        QTest::newRow("the scene tab's check first") << true;
        QTest::newRow("the About page first") << false;
    }
    void firstStartAboutKeepsTabBar()
    {
        QFETCH(bool, checkFirst);
        MainWindow w(nullptr, 0);
        // The spy is attached before the window is shown, so it sees the start-up check's message
        // 3 whenever that comes.
        QSignalSpy fromSceneTab(w.sceneTab(), SIGNAL(sendLocalMsg(quint16, QByteArray)));
        // Looks through the recorded messages for number 3, the one that shows the tab bar,
        // because the tab may send others before it.
        auto checked = [&fromSceneTab] {
            for (const QList<QVariant>& m : fromSceneTab) {
                if (m.at(0).toInt() == 3)
                    return true;
            }
            return false;
        };
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        if (checkFirst)
            QTRY_VERIFY(checked());
        w.showFirstStartAbout();
        QTRY_VERIFY(w.settingsTab()->aboutPage()->isVisible());
        // Both rows wait until the page is open and the check has reported; only then does the
        // state of the bar say anything about their order.
        QTRY_VERIFY(checked());
        // One pass delivers only events that were posted before it began. The second pass picks up
        // what the first one posted.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        QVERIFY(w.settingsTab()->aboutPage()->isVisible());
        QVERIFY_USER_SEES(w.tabBarFrame());
        // Back on the settings menu the bar stays too.
        w.settingsTab()->aboutPage()->on_btnPrePage_clicked();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        QVERIFY_USER_SEES(w.tabBarFrame());
    }

    void tabSwitchStyles_data()
    {
        QTest::addColumn<int>("tab");
        for (int i = 0; i < 4; ++i)
            QTest::addRow("tab %d", i) << i;
    }
    // The row for tab 0 clicks the tab that is already current after the start, so the styles must
    // hold there without a real switch.
    void tabSwitchStyles()
    {
        QFETCH(int, tab);
        MainWindow w(nullptr, 0);
        w.show();
        USER_CLICK(w.tabButtons().at(tab));
        const QList<QWidget*> pages = {static_cast<QWidget*>(w.sceneTab()), static_cast<QWidget*>(w.deviceTab()),
                                      static_cast<QWidget*>(w.notifyTab()), static_cast<QWidget*>(w.settingsTab())};
        QCOMPARE(w.current(), pages.at(tab));
        for (int i = 0; i < 4; ++i) {
            QToolButton* b = w.tabButtons().at(i);
            const StyleRecord& style = i == tab ? QSS_TAB_TEXT_SELECTED : QSS_TAB_TEXT;
            QCOMPARE(b->styleSheet(), style.sheet());
            QCOMPARE(b->font().pixelSize(), i == tab ? 13 : 14);
            // QIcon has no comparison, so the rendered 32 by 32 images are compared.
            const QImage shown = b->icon().pixmap(32, 32).toImage();
            QCOMPARE(shown, QIcon(QPixmap(kIconPaths[i][i == tab ? 1 : 0])).pixmap(32, 32).toImage());
            // Also rules out a false match: if the resources were missing, both images would be
            // null and equal, and the check above would pass.
            QVERIFY(shown != QIcon(QPixmap(kIconPaths[i][i == tab ? 0 : 1])).pixmap(32, 32).toImage());
            // isVisibleTo() asks whether the page would show if the window did, so it tells hidden
            // pages apart without depending on the window being on screen.
            QCOMPARE(pages.at(i)->isVisibleTo(&w), i == tab);
        }
        // A second click on the current tab keeps it.
        USER_CLICK(w.tabButtons().at(tab));
        QCOMPARE(w.current(), pages.at(tab));
    }

    void badgeFollowsCount()
    {
        MainWindow w(nullptr, 0);
        w.updateUnreadNotifyNum(7);
        // The cast proves that the third button is of the kind that carries a badge; hintNum() is
        // a quint16, hence the typed 7.
        auto* badge = qobject_cast<HintToolButton*>(w.tabButtons().at(2));
        QVERIFY(badge);
        QCOMPARE(badge->hintNum(), quint16(7));
    }

    void logoutAndNetworkLost_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("message");
        // Code 11 ends the session silently. Code 12 does the same and shows the message panel,
        // even if the client was in local mode already.
        QTest::newRow("logout") << 11 << true << false;
        QTest::newRow("network lost") << 12 << true << true;
        QTest::newRow("network lost in local mode") << 12 << false << true;
    }
    void logoutAndNetworkLost()
    {
        QFETCH(int, code);
        QFETCH(bool, online);
        QFETCH(bool, message);
        MainWindow w(nullptr, 0);
        w.show();
        w.setAccount(42, QStringLiteral("alice"));
        setCurrentPassword(QStringLiteral("secret"));
        w.setLoginIdList({1, 2});
        if (online) {
            w.setLocalMode(false);
            QVERIFY(isOnlineMode());
        }
        // Created after the switch to online mode, so that switch is not counted. Exactly one
        // signal must follow, also in the row that starts in local mode.
        QSignalSpy modeChanges(&w, &MainWindow::signal_loginModeChange);
        w.processLocalMsg(quint16(code), QByteArray());
        QVERIFY(isLocalMode());
        QCOMPARE(currentUserId(), quint64(0));
        QVERIFY(currentUserName().isEmpty());
        QVERIFY(currentPassword().isEmpty());
        QCOMPARE(w.account(), quint64(0));
        QVERIFY(w.loginIdList().isEmpty());
        QCOMPARE(modeChanges.count(), 1);
        // isVisible() is true only if the parents are visible too, so the window had to be shown
        // first.
        QCOMPARE(w.hintPanel()->isVisible(), message);
        if (message) {
            QVERIFY(w.hintPanel()->messageLabel()->text().contains("The network has been disconnected"));
            USER_CLICK(w.hintPanel()->okButton());
            QVERIFY(!w.hintPanel()->isVisible());
        }
    }

    void signInElsewhereOnlyForOwnAccount()
    {
        MainWindow w(nullptr, 0);
        w.show();
        w.setAccount(42, QStringLiteral("alice"));
        w.setLocalMode(false);
        // Account 43 is not the one signed in, so the notice must change nothing; the same call
        // with 42 signs the user out and shows the text.
        w.on_userLoginInElse(43);
        QVERIFY(isOnlineMode());
        QCOMPARE(w.account(), quint64(42));
        w.on_userLoginInElse(42);
        QVERIFY(isLocalMode());
        QCOMPARE(w.account(), quint64(0));
        QVERIFY(w.hintPanel()->messageLabel()->text().contains("forced offline"));
    }

    void tabBarMessages()
    {
        MainWindow w(nullptr, 0);
        w.show();
        w.processLocalMsg(4, QByteArray());
        QVERIFY(!w.tabBarFrame()->isVisible());
        w.processLocalMsg(3, QByteArray());
        QVERIFY(w.tabBarFrame()->isVisible());
        // Attached after messages 4 and 3, which hide and show the bar, so the spy records only
        // the three messages that follow.
        QSignalSpy up(&w, &MainWindow::sendLocalMsg);
        w.processLocalMsg(5, QByteArray("x"));
        w.processLocalMsg(26, QByteArray());
        w.processLocalMsg(99, QByteArray());
        // Three messages went in and two come out: 5 and 26 are passed on, 5 with its payload,
        // while the unknown 99 stops here.
        QCOMPARE(up.count(), 2);
        QCOMPARE(up.at(0).at(0).toUInt(), 5u);
        QCOMPARE(up.at(0).at(1).toByteArray(), QByteArray("x"));
        QCOMPARE(up.at(1).at(0).toUInt(), 26u);
    }

    // The overlay's grey panel over the page: the page shows faintly
    // through it where a compositor blends it, not at all where none does.
    void reconnectPanelOverThePage_data()
    {
        QTest::addColumn<bool>("blended");
        QTest::newRow("compositor") << true;
        QTest::newRow("no compositor") << false;
    }
    void reconnectPanelOverThePage()
    {
        QFETCH(bool, blended);
        CardStyle::setBlendedOverride(blended);
        // A failing check returns from the function at once, and the override is shared by later
        // tests. The guard takes it back to -1 on every way out.
        const auto reset = qScopeGuard([] { CardStyle::setBlendedOverride(-1); });
        MainWindow w(nullptr, 0);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.showReconnectPage();
        ReconnectPage* overlay = w.reconnectOverlay();
        QVERIFY(overlay);
        // Keeps the spinner from repainting while the picture is taken.
        overlay->busyIndicator()->stopAnimation();
        QFrame* panel = overlay->panelFrame();
        // Left of the spinner, the text and the button, clear of the corners.
        const QPoint at = panel->mapTo(&w, QPoint(8, panel->height() / 2));
        // grab() renders the window with the overlay on top. An opaque panel gives exactly 96, 96,
        // 96 at this point, while a blended one lets some of the page's colour into it.
        const QColor seen(w.grab().toImage().pixel(at));
        if (blended)
            QVERIFY2(seen != QColor(96, 96, 96), qPrintable(seen.name()));
        else
            QCOMPARE(seen, QColor(96, 96, 96));
        w.hideReconnectPage();
    }

    void reconnectOverlay()
    {
        MainWindow w(nullptr, 0);
        w.show();
        QSignalSpy cancelled(&w, &MainWindow::exitReconnectServer);
        w.showReconnectPage();
        ReconnectPage* first = w.reconnectOverlay();
        QVERIFY(first && first->isVisible());
        QCOMPARE(first->size(), QSize(400, 640));
        QCOMPARE(first->panelFrame()->size(), QSize(180, 180));
        // The panel is centred: (400 - 180) / 2 = 110 from the left and (640 - 180) / 2 = 230 from
        // the top.
        QCOMPARE(first->panelFrame()->geometry(), QRect(110, 230, 180, 180));
        QCOMPARE(first->panelFrame()->layout()->spacing(), 6);
        QVERIFY(first->panelFrame()->styleSheet().contains(QLatin1String("font:bold 15px \"Microsoft YaHei\"")));
        QVERIFY(first->cancelButton()->styleSheet().contains(QLatin1String("font: 15px\"Microsoft YaHei\"")));
        QCOMPARE(first->cancelButton()->width(), 100);
        QCOMPARE(first->label()->text(), QStringLiteral("Reconnecting server\nPlease wait"));
        QCOMPARE(first->cancelButton()->text(), QStringLiteral("Cancel"));
        USER_CLICK(first->cancelButton());
        QCOMPARE(cancelled.count(), 1);
        QVERIFY(!first->isVisible());
        // Cancel hides the overlay and reports it, but the window holds on to it until
        // hideReconnectPage() is called.
        QVERIFY(w.reconnectOverlay());
        w.hideReconnectPage();
        QVERIFY(!w.reconnectOverlay());
        // Hiding without an overlay is harmless; a second loss builds a new one.
        w.hideReconnectPage();
        w.showReconnectPage();
        w.showReconnectPage();
        QVERIFY(w.reconnectOverlay());
        QCOMPARE(w.findChildren<ReconnectPage*>().size() >= 1, true);
        w.hideReconnectPage();
        // The accessor is cleared at once, while the widgets may live on until the event loop
        // deletes them, hence the polling. Zero also covers the first overlay and a second call of
        // showReconnectPage() while one is up.
        QTRY_COMPARE(w.findChildren<ReconnectPage*>().size(), 0);
    }

    void deviceReconnectText()
    {
        // The second argument false selects the device text; the window's own overlay shows the
        // server text.
        ReconnectPage page(nullptr, false);
        QCOMPARE(page.label()->text(), QStringLiteral("Reconnecting device\nPlease wait"));
    }

    void languageSwitch()
    {
        MainWindow w(nullptr, 0);
        QSignalSpy changed(&w, &MainWindow::languageChanged);
        w.on_languageChanged(1);
        QVERIFY(w.isTranslatorInstalled());
        QCOMPARE(w.tabButtons().at(0)->text(), QStringLiteral("场景"));
        QCOMPARE(w.tabButtons().at(3)->text(), QStringLiteral("设置"));
        w.on_languageChanged(0);
        QVERIFY(!w.isTranslatorInstalled());
        QCOMPARE(w.tabButtons().at(0)->text(), QStringLiteral("Scene"));
        // One signal per call, carrying the language number: 1 for Chinese, then 0 for English.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.at(0).at(0).toInt(), 1);
        QCOMPARE(changed.at(1).at(0).toInt(), 0);
    }

    // Qt's own dialogs and buttons follow the client's language, with the
    // texts of Debian's catalogue.
    void qtOwnTextsFollowTheLanguage()
    {
        // The Chinese texts come from this catalogue of the system, so without it the comparison
        // can't be made.
        if (!QFile::exists(QLibraryInfo::location(QLibraryInfo::TranslationsPath) + "/qtbase_zh_CN.qm"))
            NEEDED_TOOL_OR_SKIP("qtbase_zh_CN.qm is missing (qttranslations5-l10n)");
        // Builds new dialogs on each call, so their texts come from whatever translators are
        // installed at that moment.
        const auto shown = [] {
            QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::Cancel);
            QFileDialog dialog;
            // A native dialog has no Qt widgets inside it; the label looked up next exists only in
            // Qt's own dialog.
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            const auto* lookIn = dialog.findChild<QLabel*>("lookInLabel");
            // If the label isn't found, an empty string takes its place, so the comparison fails
            // with a readable difference instead of a crash.
            return QStringList{box.button(QDialogButtonBox::Yes)->text(), box.button(QDialogButtonBox::Cancel)->text(),
                               lookIn ? lookIn->text() : QString()};
        };
        const QStringList english{"&Yes", "Cancel", "Look in:"};
        MainWindow w(nullptr, 0);
        QCOMPARE(shown(), english);
        w.on_languageChanged(1);
        QCOMPARE(shown(), (QStringList{QString::fromUtf8("是(&Y)"), QString::fromUtf8("取消"),
                                       QString::fromUtf8("查找范围：")}));
        w.on_languageChanged(0);
        QCOMPARE(shown(), english);
        // A first start is in Chinese, Qt's texts too.
        settings().remove(QStringLiteral("language"));
        // This second window reads the settings without a language entry while w, switched back to
        // English, is still alive.
        MainWindow first(nullptr, 0);
        QCOMPARE(shown().value(1), QString::fromUtf8("取消"));
    }

    void firstStartIsChinese()
    {
        settings().remove(QStringLiteral("language"));
        MainWindow w(nullptr, 0);
        QVERIFY(w.isTranslatorInstalled());
        QCOMPARE(w.tabButtons().at(1)->text(), QStringLiteral("设备"));
        QSignalSpy changed(&w, &MainWindow::languageChanged);
        // The spy can only be attached once the constructor is done, so the signal has to come
        // later, from the event loop. That also gives receivers connected after construction the
        // chance to hear it.
        QVERIFY(changed.wait(1000));
        QCOMPARE(changed.at(0).at(0).toInt(), 1);
    }

    void closeAsks_data()
    {
        QTest::addColumn<QVariant>("askWhenQuit");
        QTest::addColumn<int>("answer"); // 0 cancel, 1 ok, 2 panel closed from outside
        QTest::addColumn<bool>("quits");
        QTest::newRow("absent, cancel") << QVariant() << 0 << false;
        QTest::newRow("yes, ok") << QVariant("yes") << 1 << true;
        QTest::newRow("yes, closed from outside") << QVariant("yes") << 2 << false;
        // An answer of -1 means that no question is expected and none is armed. Only a missing
        // entry or "yes" asks; "no" and unknown text quit straight away.
        QTest::newRow("no") << QVariant("no") << -1 << true;
        QTest::newRow("other text") << QVariant("maybe") << -1 << true;
    }
    void closeAsks()
    {
        QFETCH(QVariant, askWhenQuit);
        QFETCH(int, answer);
        QFETCH(bool, quits);
        MainWindow w(nullptr, 0);
        // Set after start: the settings tab's general page stores the value it
        // shows when it is built, which turns any text but "no" into "yes".
        if (askWhenQuit.isValid())
            settings().setValue(QStringLiteral("askWhenQuit"), askWhenQuit);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        if (answer >= 0)
            answerQuestion(&w, answer == 1, answer == 2);
        // Where a question opens, close() stays in its loop until the armed timer answers, so the
        // results can be checked right after it.
        w.close();
        QCOMPARE(isQuitting(), quits);
        // Cancelling, or losing the panel without an answer, must leave the session untouched: no
        // clean-up and the window still visible.
        QCOMPARE(w.cleanupCount(), quits ? 1 : 0);
        QCOMPARE(w.isVisible(), !quits);
    }

    void quitMessageCleansUpOnce()
    {
        MainWindow w(nullptr, 0);
        w.show();
        w.setAccount(42, QStringLiteral("alice"));
        w.processLocalMsg(7, QByteArray());
        QVERIFY(isQuitting());
        QCOMPARE(w.cleanupCount(), 1);
        QCOMPARE(currentUserId(), quint64(0));
        // The quit path may reach the window again.
        w.show();
        // The session has been cleaned up already by message 7; closing the window again must not
        // do it a second time.
        w.close();
        QCOMPARE(w.cleanupCount(), 1);
        // Must come last: the waits and questions of the following tests depend on nested event
        // loops.
        clearApplicationExit();
    }

    void cancelWhoseReceiverEndsTheOverlay()
    {
        // The link may be given up at once and the overlay taken down inside
        // the cancel signal.
        MainWindow w(nullptr, 0);
        w.show();
        // Sender and receiver share a thread, so the slot runs directly inside the signal, while
        // the overlay's own click handling is still on the stack.
        connect(&w, &MainWindow::exitReconnectServer, &w, &MainWindow::hideReconnectPage);
        w.showReconnectPage();
        QPointer<ReconnectPage> page = w.reconnectOverlay();
        QVERIFY(page);
        USER_CLICK(page->cancelButton());
        // The QPointer turns null when the page is destroyed, so this checks the object itself,
        // and the next line checks the window's record of it.
        QVERIFY(!page);
        QVERIFY(!w.reconnectOverlay());
    }

    void onlineModeReturnsToSceneTab()
    {
        MainWindow w(nullptr, 0);
        w.show();
        USER_CLICK(w.tabButtons().at(1));
        QCOMPARE(w.current(), static_cast<QWidget*>(w.deviceTab()));
        // Attached before the mode switch, so the signal can't be missed.
        QSignalSpy ready(&w, &MainWindow::initHomePage);
        // Signing in makes the settings tab fetch the profile; there is no
        // service here, so let that wait end once the window is ready.
        connect(&w, &MainWindow::initHomePage, &w, []() { setQuitting(true); });
        QSignalSpy modeChanges(&w, &MainWindow::signal_loginModeChange);
        w.setAccount(42, QStringLiteral("alice"));
        w.setLocalMode(false);
        QVERIFY(isOnlineMode());
        QCOMPARE(modeChanges.count(), 1);
        QCOMPARE(w.current(), static_cast<QWidget*>(w.sceneTab()));
        QCOMPARE(w.tabButtons().at(0)->styleSheet(), QSS_TAB_TEXT_SELECTED.sheet());
        // The bar stays hidden from the switch to online mode until initHomePage is sent, and is
        // back once that has arrived.
        QVERIFY(!w.tabBarFrame()->isVisible());
        QVERIFY(ready.wait(1000));
        QVERIFY(w.tabBarFrame()->isVisible());
    }

    void secondClickScrollsToTop_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("device") << 1 << true;
        QTest::newRow("notify") << 2 << true;
        QTest::newRow("settings") << 3 << false;
    }
    void secondClickScrollsToTop()
    {
        QFETCH(int, tab);
        QFETCH(bool, scrolls);
        MainWindow w(nullptr, 0);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QList<BasePage*> pages = {w.sceneTab(), w.deviceTab(), w.notifyTab(), w.settingsTab()};
        BasePage* page = pages.at(tab);
        USER_CLICK(w.tabButtons().at(tab));
        QVERIFY(page->scrollArea());
        // The window is only 640 high, so 3000 of content leaves far more than 300 to scroll.
        page->setContentHeight(3000);
        QScrollBar* bar = page->scrollArea()->scrollArea()->verticalScrollBar();
        // The range grows only after the layout has run. setValue() cuts a value to the current
        // maximum, so setting 300 too early would leave the bar short of it.
        QTRY_VERIFY(bar->maximum() > 300);
        bar->setValue(300);
        USER_CLICK(w.tabButtons().at(tab));
        // The device and notification tabs jump back to 0, while the settings tab keeps its
        // position of 300.
        QCOMPARE(bar->value(), scrolls ? 0 : 300);
        QCOMPARE(w.current(), static_cast<QWidget*>(page));
    }

    void pageWiringIsComplete()
    {
        // Every signal and slot named in the window's wiring exists and can
        // be delivered the way it is connected.
        g_connectWarnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(collectConnectWarnings);
        {
            // The inner block destroys the window while the collector is still installed, so
            // warnings from its destruction count as well.
            MainWindow w(nullptr, 0);
        }
        // Restored before the check, because a failing QVERIFY2 returns at once and would leave
        // the collector in place for later tests.
        qInstallMessageHandler(previous);
        QVERIFY2(g_connectWarnings.isEmpty(), qPrintable(g_connectWarnings.join(QLatin1Char('\n'))));
    }

    void deferredTabsAreWiredAsBefore_data()
    {
        QTest::addColumn<int>("firstUse");
        QTest::newRow("made by the start-up") << 0;
        QTest::newRow("device tab clicked first") << 1;
        QTest::newRow("notification tab clicked first") << 2;
#ifdef ORVO_HAVE_NOTIFY_PAGE
        QTest::newRow("push notice first") << 3;
#endif
    }
    void deferredTabsAreWiredAsBefore()
    {
        QFETCH(int, firstUse);
        g_connectWarnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(collectConnectWarnings);
        // This window builds its tabs at once and serves as the model; the other one must end up
        // with the same receiver counts and stacking, whatever made its tabs.
        WiredWindow now(false);
        WiredWindow later(true);
        // Until first needed the hidden tabs do not exist; the window shows
        // its tab bar and the settings tab without them.
        QVERIFY(later.findChildren<DevicePage*>().isEmpty());
        QCOMPARE(later.tabButtons().at(1)->text(), now.tabButtons().at(1)->text());
        later.show();
        later.showFirstStartAbout();
        QCOMPARE(later.current(), static_cast<QWidget*>(later.settingsTab()));
        QVERIFY(later.findChildren<DevicePage*>().isEmpty());
        // Each case makes the missing tabs in a different way; what follows must hold for all of
        // them.
        switch (firstUse) {
        case 0:
            later.buildDeferredTabs();
            break;
        case 1:
            USER_CLICK(later.tabButtons().at(1));
            QCOMPARE(later.current(), static_cast<QWidget*>(later.deviceTab()));
            break;
        case 2:
            USER_CLICK(later.tabButtons().at(2));
            QCOMPARE(later.current(), static_cast<QWidget*>(later.notifyTab()));
            break;
        default: {
#ifdef ORVO_HAVE_NOTIFY_PAGE
            // An empty notice will do: its arrival is what has to bring the tabs into being.
            NotifyInfoIncludeHeader notice;
            later.dispatchPushNotify(notice);
#endif
            break;
        }
        }
        QCOMPARE(later.findChildren<DevicePage*>().size(), 1);
        // A further call must find the tabs in place and add neither a second page nor a second
        // set of connections.
        later.buildDeferredTabs();
        QCOMPARE(later.findChildren<DevicePage*>().size(), 1);
        qInstallMessageHandler(previous);
        QVERIFY2(g_connectWarnings.isEmpty(), qPrintable(g_connectWarnings.join(QLatin1Char('\n'))));
        QCOMPARE(later.wiring(), now.wiring());
        // Building the tabs must not show them: a tab is visible only if it was the one clicked,
        // so after the start-up call or a push notice both stay hidden.
        QCOMPARE(later.deviceTab()->isVisible(), firstUse == 1);
        QCOMPARE(later.notifyTab()->isVisible(), firstUse == 2);
        // The tabs made late lie under the tab bar, as the others do.
        QCOMPARE(later.stacking(), now.stacking());
        USER_CLICK(later.tabButtons().at(2));
        // childAt() gives the topmost and innermost widget at the point, so either the bar or
        // something inside it is right. A tab lying over the bar would be returned instead.
        QWidget* atBar = later.childAt(later.tabBarFrame()->geometry().center());
        QVERIFY(atBar == later.tabBarFrame() || later.tabBarFrame()->isAncestorOf(atBar));
    }

    void updateCheckShowsTray()
    {
        // Declared before the window and therefore destroyed after it.
        QObject controller;
        auto* tray = new SystemTrayIcon(&controller, QIcon());
        MainWindow w(tray, 0);
        // Hidden first, so that being visible at the end can only come from showSystemTray().
        tray->trayIcon()->hide();
        QSignalSpy up(&w, &MainWindow::sendLocalMsg);
        w.showSystemTray();
        QCOMPARE(up.count(), 1);
        QCOMPARE(up.at(0).at(0).toUInt(), 23u);
        QVERIFY(up.at(0).at(1).toByteArray().isEmpty());
        QVERIFY(tray->trayIcon()->isVisible());
    }

    void quitClearsAccountCache()
    {
        // Lets close() go through without a question. It can be set before the window is built,
        // since "no" is the one text that start-up leaves as it is.
        settings().setValue(QStringLiteral("askWhenQuit"), QStringLiteral("no"));
        MainWindow w(nullptr, 42);
        w.setAccount(42, QStringLiteral("alice"));
        struct Table
        {
            const char* name;
            const char* key;
            bool cleared;
        };
        // The last field tells whether quitting empties the table for the account: group, device
        // and user data go, while the notification tables and kRemotePrgPortInfoTable stay.
        const QList<Table> tables = {
            {kGroupInfoTable, "groupID", true},        {kMyDeviceInfoTable, "deviceID", true},
            {kGroupDevInfoTable, "deviceID", true},    {kTransferDevInfoTable, "notifyID", true},
            {kGroupUserInfoTable, "userID", true},     {kUserInfoTable, "userID", true},
            {kSummaryNotifyTable, "notifyID", false},  {kGroupNotifyTable, "notifyID", false},
            {kTransferDevNotifyTable, "notifyID", false}, {kRemotePrgPortInfoTable, "deviceId", false}};
        // Transferred devices of a request still listed stay with it; this
        // row belongs to none.
        const quint64 key = 900;
        const quint64 requestKey = 901;
        LocalDBOperator* db = LocalDBOperator::getInstance();
        for (const Table& t : tables) {
            // Account 43 is the control: its rows must survive in every table, which shows that
            // the clearing is limited to the account that quits.
            for (quint64 account : {quint64(42), quint64(43)}) {
                // qstrcmp() returns 0 for equal names, so kTransferDevNotifyTable gets 901 and the
                // others 900. The row in kTransferDevInfoTable thus names a request that
                // kTransferDevNotifyTable does not list, and may be cleared.
                QCOMPARE(db->insertData(QStringLiteral("insert into %1([accountID], [%2]) values(?, ?)")
                                            .arg(QLatin1String(t.name), QLatin1String(t.key)),
                                        {account, qstrcmp(t.name, kTransferDevNotifyTable) ? key : requestKey}),
                         1);
            }
        }
        QCOMPARE(db->insertData(QStringLiteral("insert into %1([userName]) values(?)").arg(QLatin1String(kLoginInfoTable)),
                                {QStringLiteral("alice")}),
                 1);
        w.show();
        w.close();
        QVERIFY(isQuitting());
        const QString mine = QStringLiteral("[accountID] = ?");
        for (const Table& t : tables) {
            // Account 42 must have 0 rows left where the table is cleared and 1 elsewhere. A
            // failed query gives -1 and fails both checks, and the message names the table.
            QVERIFY2(rowCount(t.name, mine, {quint64(42)}) == (t.cleared ? 0 : 1), t.name);
            QVERIFY2(rowCount(t.name, mine, {quint64(43)}) == 1, t.name);
        }
        // The login record is found by user name, not by account number, and outlives the quit.
        QCOMPARE(rowCount(kLoginInfoTable, QStringLiteral("[userName] = ?"), {QStringLiteral("alice")}), 1);
        QCOMPARE(currentUserId(), quint64(0));
        QCOMPARE(w.account(), quint64(0));
        QVERIFY(isLocalMode());
    }

    void trayQuitAsksAndCancelKeepsWindow()
    {
        settings().setValue(QStringLiteral("showInTrayOrQuit"), QStringLiteral("tray"));
        QObject controller;
        // A QPointer, because quitting deletes the tray object and the test has to see that
        // happen.
        QPointer<SystemTrayIcon> tray = new SystemTrayIcon(&controller, QIcon());
        MainWindow w(tray, 0);
        tray->watchWindows(&w, nullptr);
        tray->setLoginPageShown(0);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.hide(); // as when it went to the tray before

        // Armed before trigger(), which runs the question and returns only after it has been
        // answered.
        answerQuestion(&w, false);
        tray->quitEntry()->trigger();
        // The window was hidden before the question; cancelling leaves it on screen, and the quit
        // request is withdrawn along with it.
        QVERIFY(w.isVisible());
        QVERIFY(!tray->quitRequested);
        QVERIFY(!isQuitting());
        QCOMPARE(w.cleanupCount(), 0);

        answerQuestion(&w, true);
        tray->quitEntry()->trigger();
        QVERIFY(isQuitting());
        QCOMPARE(w.cleanupCount(), 1);
        // The window lets go of the tray at once, but the object itself may go later, so the next
        // line polls for it.
        QVERIFY(!w.tray());
        QTRY_VERIFY(!tray);
    }

    void quitMessageWithTray()
    {
        QObject controller;
        QPointer<SystemTrayIcon> tray = new SystemTrayIcon(&controller, QIcon());
        MainWindow w(tray, 0);
        tray->watchWindows(&w, nullptr);
        tray->setLoginPageShown(0);
        w.show();
        w.setAccount(42, QStringLiteral("alice"));
        w.processLocalMsg(7, QByteArray());
        QVERIFY(isQuitting());
        QCOMPARE(w.cleanupCount(), 1);
        QVERIFY(!w.isVisible());
        // Message 7 has ended the application's loop here too, so the state is cleared before
        // anything else relies on nested loops.
        clearApplicationExit();
        QTRY_VERIFY(!tray);
    }

    void offlineAlarm_data()
    {
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<quint8>("state");
        QTest::addColumn<bool>("plays");
        QTest::newRow("offline, on") << "yes" << true << quint8(2) << true;
        // State 2 stands for offline and 1 for online; the alarm needs a device in state 2, the
        // setting at exactly "yes" and an existing file.
        QTest::newRow("online only") << "yes" << true << quint8(1) << false;
        QTest::newRow("setting off") << "no" << true << quint8(2) << false;
        QTest::newRow("case matters") << "Yes" << true << quint8(2) << false;
        QTest::newRow("missing file") << "yes" << false << quint8(2) << false;
    }
    void offlineAlarm()
    {
        QFETCH(QString, enabled);
        QFETCH(bool, fileExists);
        QFETCH(quint8, state);
        QFETCH(bool, plays);
        const QString file = m_dir.filePath(QStringLiteral("alarm.wav"));
        // m_dir lasts for the whole run, so the file of an earlier row would still be there in the
        // row that needs it missing.
        QFile::remove(file);
        if (fileExists) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The zeros are no real sound. The checks look at the play signal and at the player's
            // set-up, for which the file only has to exist.
            f.write(QByteArray(64, '\0'));
        }
        // Both keys start with 5, the number passed as first argument to
        // on_np_dvcListOnlineChanged() below; with another number there these entries would not
        // apply.
        settings().setValue(QStringLiteral("5dvcOffAudioEn"), enabled);
        settings().setValue(QStringLiteral("5dvcOffAudioFile"), file);
        DevicePage page(nullptr, 1);
        QSignalSpy played(&page, &DevicePage::playGroupAudio);
        // Device 9 is online in every row and device 10 takes the row's state, so a single offline
        // device in the list is enough for the alarm.
        page.on_np_dvcListOnlineChanged(5, {qMakePair(quint64(9), quint8(1)), qMakePair(quint64(10), state)});
        QCOMPARE(played.count(), plays ? 1 : 0);
        // The playlist is created only when an alarm starts; in the silent rows it must still be
        // null.
        QCOMPARE(page.alarmPlaylist() != nullptr, plays);
        if (plays) {
            // The sound repeats until stopAlarmSound() is called, which is why the stop is checked
            // as well.
            QCOMPARE(page.alarmPlaylist()->playbackMode(), QMediaPlaylist::CurrentItemInLoop);
            QCOMPARE(page.alarmPlaylist()->mediaCount(), 1);
            QCOMPARE(page.alarmPlayer()->volume(), 100);
            page.stopAlarmSound();
            QCOMPARE(page.alarmPlayer()->state(), QMediaPlayer::StoppedState);
        }
    }

private:
    QTemporaryDir m_dir;
};

// Creates the QApplication that widgets need and runs the tests. The .moc file has to be included
// below because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestShellMainWindow)
#include "tst_shell_mainwindow.moc"
