#include "ClientSession.h"
#include "CloudStandinProcess.h"
#include "GroupButton.h"
#include "InputPacket.h"
#include "MorePage.h"
#include "NetworkConfig.h"
#include "PanelAnswerer.h"
#include "UserInfo.h"
#include "UserInfoTable.h"
#include "UserLoginProcessor.h"
#include "UserSight.h"

#include <QDir>
#include <QKeyEvent>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
QSettings settings()
{
    // Returning by value works because C++17 builds the object in the caller; QSettings cannot be
    // copied. Each call yields a fresh temporary over the same store, destroyed at the end of the
    // calling statement.
    return QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
}

// Records which keys reach a widget.
class KeySink : public QObject
{
public:
    int presses = 0;
    int releases = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress)
            ++presses;
        if (e->type() == QEvent::KeyRelease)
            ++releases;
        // False lets the event travel on to the remaining filters and the widget, so counting does
        // not alter delivery.
        return false;
    }
};
} // namespace

class TestShellMorePage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The reference spelling is registered because Qt looks argument types up by name when a
        // signal with such a parameter is queued.
        qRegisterMetaType<InputPacket>("InputPacket&");
        QVERIFY(m_dir.isValid());
        // From here on relative file names resolve inside the temporary directory, so files made
        // by the tests stay out of the start directory.
        QDir::setCurrent(m_dir.path());
    }
    void init()
    {
        // Runs before each data row too. Cleared settings make a page start from its defaults, so
        // a test that needs another value must write it before building the page.
        settings().clear();
        enterLocalMode();
        setCurrentUserName(QString());
        setQuitting(false);
    }
    void cleanupTestCase()
    {
        setQuitting(true);
    }

    void rowsInOrder()
    {
        MorePage page(nullptr, 1);
        const QStringList titles = {"General Settings", "My Information", "Safe", "Feedback",
                                    "Language(Click to change)", "Update Online", "Help", "About", "Quit"};
        const QList<GroupButton*> rows = page.rows();
        // The sizes are compared first: a mismatch leaves the test here, before the loop could
        // index past the end of titles.
        QCOMPARE(rows.size(), titles.size());
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows[i]->title(), titles[i]);
            QCOMPARE(rows[i]->height(), 49);
        }
        // Absent settings count as Chinese and update on.
        QCOMPARE(clientLanguage, 1);
    }

    void localAndOnlineNavigation_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::newRow("local") << false << QString() << "Hello～" << "Login";
        QTest::newRow("short name") << true << "alice" << "alice" << "Logout";
        // Twelve characters is the longest name shown whole. The next row has fourteen and expects
        // the first twelve followed by three dots.
        QTest::newRow("twelve") << true << "abcdefghijkl" << "abcdefghijkl" << "Logout";
        QTest::newRow("long name") << true << "abcdefghijklmn" << "abcdefghijkl..." << "Logout";
    }
    void localAndOnlineNavigation()
    {
        QFETCH(bool, online);
        QFETCH(QString, name);
        QFETCH(QString, left);
        QFETCH(QString, right);
        MorePage page(nullptr, 1);
        setCurrentUserName(name);
        if (online)
            enterOnlineMode();
        // No service here: the profile fetch ends at once and changes nothing.
        setQuitting(true);
        page.on_loginModeChange();
        setQuitting(false);
        QCOMPARE(page.profile().userId, quint64(0));
        QCOMPARE(page.leftText(), left);
        QCOMPARE(page.rightText(), right);
        QCOMPARE(page.userInfoRow()->isEnabled(), online);
        QCOMPARE(page.safeRow()->isEnabled(), online);
        QCOMPARE(page.feedbackRow()->isEnabled(), online);
    }

    void accountRowsStartDisabled()
    {
        MorePage page(nullptr, 1);
        QVERIFY(!page.userInfoRow()->isEnabled());
        QVERIFY(!page.safeRow()->isEnabled());
        QVERIFY(!page.feedbackRow()->isEnabled());
        QCOMPARE(page.languageRow()->rightTextLabel()->text(), QStringLiteral("中文"));
        QCOMPARE(page.updateRow()->rightTextLabel()->text(), QStringLiteral("YES"));
    }

    void settingsPageMessages()
    {
        MorePage page(nullptr, 1);
        QSignalSpy msgs(&page, &MorePage::sendLocalMsg);
        // Back from a settings page while another tab is current: no tab bar.
        page.hide();
        page.processLocalMsg(3, QByteArray());
        QCOMPARE(msgs.count(), 0);
        // The same message 3 that was dropped while hidden is now passed on, so the count of two
        // below is this one plus message 11 with its data intact.
        page.show();
        page.processLocalMsg(3, QByteArray());
        page.processLocalMsg(11, QByteArray("x"));
        QCOMPARE(msgs.count(), 2);
        QCOMPARE(msgs.at(0).at(0).toUInt(), 3u);
        QCOMPARE(msgs.at(1).at(0).toUInt(), 11u);
        QCOMPARE(msgs.at(1).at(1).toByteArray(), QByteArray("x"));
    }

    void loginInLocalModeAsksForLoginPage()
    {
        MorePage page(nullptr, 1);
        QSignalSpy msgs(&page, &MorePage::sendLocalMsg);
        // init() chose local mode, so the click asks for the login page with message 5 instead of
        // raising the logout question.
        page.on_btnLoginInOut_clicked();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.at(0).at(0).toUInt(), 5u);
    }

    void languageToggles()
    {
        // Must be stored before the page is built: the next check expects the constructor to have
        // read it into clientLanguage.
        settings().setValue(QStringLiteral("language"), 0);
        MorePage page(nullptr, 1);
        QCOMPARE(clientLanguage, 0);
        QSignalSpy changed(&page, &MorePage::languageChanged);
        page.on_BtnLang_clicked();
        QCOMPARE(clientLanguage, 1);
        QCOMPARE(settings().value("language").toInt(), 1);
        page.on_BtnLang_clicked();
        QCOMPARE(clientLanguage, 0);
        QCOMPARE(settings().value("language").toInt(), 0);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.at(0).at(0).toInt(), 1);
        QCOMPARE(changed.at(1).at(0).toInt(), 0);
    }

    void updateToggles()
    {
        MorePage page(nullptr, 1);
        QSignalSpy msgs(&page, &MorePage::sendLocalMsg);
        // With the setting absent updates count as on, so the first click stores 0 and the second
        // stores 1.
        page.on_BtnUpdateOnline_clicked();
        QCOMPARE(settings().value("UpdateOnline").toInt(), 0);
        QCOMPARE(page.updateRow()->rightTextLabel()->text(), QStringLiteral("NO"));
        page.on_BtnUpdateOnline_clicked();
        QCOMPARE(settings().value("UpdateOnline").toInt(), 1);
        QCOMPARE(page.updateRow()->rightTextLabel()->text(), QStringLiteral("YES"));
        QCOMPARE(msgs.count(), 0);
    }

    // Signed in at the stand-in: the profile is fetched and cached; the
    // logout button asks, is refused while limited and logs out on OK.
    void signedInProfileAndLogout()
    {
        CloudStandinProcess standin;
        QVERIFY2(standin.start(), qPrintable(standin.errorString()));
        NetworkConfig* cfg = NetworkConfig::getInstance();
        cfg->ServerName = cfg->ServerNameTest = standin.host();
        cfg->ServerPort = cfg->ServerPortTest = standin.port();
        cfg->IsTestMode = 0;
        QVERIFY(standin.commandOk(QStringLiteral("adduser dora01 secret4 dora@example.com")));
        QVERIFY(connectValidServer(QStringLiteral("dora01")));
        QList<quint64> ids;
        const auto login = userLogin(QStringLiteral("dora01"), QStringLiteral("secret4"), ids, 0);
        QCOMPARE(login.first, quint8(1));
        const quint64 id = login.second;
        enterOnlineMode();
        setCurrentUserId(id);
        setCurrentUserName(QStringLiteral("dora01"));
        // A nickname unlike the login name shows below that the profile came from the service and
        // was not filled from the local user name.
        QCOMPARE(modifyNickName(QStringLiteral("Dora N")), quint8(1));
        // The table has to exist before the page fetches the profile, as the fetched row is read
        // back from it through UserInfo.
        createUserInfoTable(id);
        auto logouts = [&standin]() {
            QString rest;
            // A failed query gives -1, which matches neither expected count, so it cannot pass for
            // "no logouts yet".
            if (!standin.commandOk(QStringLiteral("count 1205"), &rest))
                return -1;
            return rest.section(QLatin1Char(' '), 0, 0).toInt();
        };

        MorePage page(nullptr, 1);
        page.show();
        page.on_loginModeChange();
        QCOMPARE(page.leftText(), QStringLiteral("dora01"));
        QCOMPARE(page.rightText(), QStringLiteral("Logout"));
        QVERIFY(page.userInfoRow()->isEnabled());
        QCOMPARE(page.profile().userId, id);
        QCOMPARE(page.profile().nickName, QStringLiteral("Dora N"));
        UserInfo cached(id);
        cached.loadFromDB();
        QCOMPARE(cached.nickName, QStringLiteral("Dora N"));

        QSignalSpy msgs(&page, &MorePage::sendLocalMsg);
        QSignalSpy counted(&page, &MorePage::moreLogout);
        {
            PanelAnswerer cancel(false);
            page.on_btnLoginInOut_clicked();
            QCOMPARE(cancel.texts, QStringList{QStringLiteral("Logout?")});
        }
        {
            PanelAnswerer ok(true);
            // A limit begun 30 seconds ago leaves 570 of 600 seconds; 570 / 60 is 9 whole minutes,
            // and one more gives the 10 in the text. The single expected text also shows that the
            // logout question is not asked while limited.
            page.setLogoutLimited(true, QTime::currentTime().addSecs(-30));
            page.on_btnLoginInOut_clicked();
            QCOMPARE(ok.texts, QStringList{QStringLiteral(
                                   "The logout operation is too frequent,please try again after 10 minutes.")});
        }
        // Neither the cancelled nor the refused click may leave a trace: still online, no message,
        // no counted logout and no request at the service.
        QVERIFY(isOnlineMode());
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(counted.count(), 0);
        QCOMPARE(logouts(), 0);

        page.setLogoutLimited(false, QTime());
        {
            PanelAnswerer ok(true);
            page.on_btnLoginInOut_clicked();
        }
        QVERIFY(isLocalMode());
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.at(0).at(0).toUInt(), 11u);
        QCOMPARE(counted.count(), 1);
        QTRY_COMPARE(logouts(), 1);
        // init() resets the user name but not the id, so it is cleared here for the tests that
        // follow.
        setCurrentUserId(0);
    }

    void logoutLimitTexts_data()
    {
        QTest::addColumn<int>("remaining");
        QTest::addColumn<QString>("text");
        // From 60 seconds up the text gives whole minutes plus one: 600 / 60 + 1 is 11, and 60 /
        // 60 + 1 is 2. Below 60 it gives the plain seconds.
        QTest::newRow("600") << 600 << "The logout operation is too frequent,please try again after 11 minutes.";
        QTest::newRow("60") << 60 << "The logout operation is too frequent,please try again after 2 minutes.";
        QTest::newRow("59") << 59 << "The logout operation is too frequent,please try again after 59 seconds.";
        QTest::newRow("0") << 0 << "The logout operation is too frequent,please try again after 0 seconds.";
    }
    void logoutLimitTexts()
    {
        QFETCH(int, remaining);
        QFETCH(QString, text);
        QCOMPARE(MorePage::logoutLimitText(remaining), text);
    }

    void logoutLimitRemainingNeverNegative()
    {
        MorePage page(nullptr, 1);
        page.setLogoutLimited(true, QTime::currentTime());
        // The range allows for the clock moving on by up to two seconds between setting the start
        // and reading it.
        QVERIFY(page.logoutLimitRemaining() <= 600 && page.logoutLimitRemaining() >= 598);
        // A start shortly "after" now lies before midnight: it has run for
        // almost a day, not for minus one minute.
        page.setLogoutLimited(true, QTime::currentTime().addSecs(60));
        // Counted across midnight, 86400 - 60 = 86340 seconds have run, far beyond the 600 second
        // limit, so the result stops at 0.
        QCOMPARE(page.logoutLimitRemaining(), 0);
        page.setLogoutLimited(true, QTime::currentTime().addSecs(-541));
        // 600 - 541 leaves 59 seconds, again with two seconds of slack.
        QVERIFY(page.logoutLimitRemaining() <= 59 && page.logoutLimitRemaining() >= 57);
    }

    void quitRowSendsQuit()
    {
        MorePage page(nullptr, 1);
        QSignalSpy msgs(&page, &MorePage::sendLocalMsg);
        page.show();
        USER_CLICK(page.quitRow());
        QTRY_COMPARE(msgs.count(), 1);
        QCOMPARE(msgs.at(0).at(0).toUInt(), 7u);
    }

    void tabReleaseIsSwallowed()
    {
        MorePage page(nullptr, 1);
        GroupButton* row = page.aboutRow();
        KeySink sink;
        row->installEventFilter(&sink);
        // The filter installed last runs first: put the page's in front again.
        row->installEventFilter(&page);
        // Both events can live on the stack because sendEvent delivers them before it returns and
        // does not take ownership.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(row, &press);
        QCoreApplication::sendEvent(row, &release);
        // The press passes the page's filter and reaches the sink; the release is stopped by the
        // page's filter, so the sink behind it sees none.
        QCOMPARE(sink.presses, 1);
        QCOMPARE(sink.releases, 0);
    }

private:
    QTemporaryDir m_dir;
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestShellMorePage)
#include "tst_shell_morepage.moc"
