#include "CloudStandinProcess.h"
#include "PanelAnswerer.h"

#include "AccountReadyMessage.h"
#include "ClientSession.h"
#include "DGroupJoinNotify.h"
#include "DGroupJoinNotifyList.h"
#include "DGroupReviewPage.h"
#include "ForgetPwdPage.h"
#include "NotifyPage.h"
#include "NotifySummary.h"
#include "NotifySummaryList.h"
#include "SummaryNotifyRow.h"
#include "UserLoginProcessor.h"
#include "ForgetPwdResetPage.h"
#include "ForgetPwdVerifyPage.h"
#include "InputPacket.h"
#include "LocalMsgCode.h"
#include "NavigationBar.h"
#include "NetworkConfig.h"
#include "PasswordEdit.h"
#include "RequestWait.h"
#include "UserLoginPage.h"
#include "UserNewRegisterPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

// The sign-in, registration and recovery pages against the stand-in service.
class TstLoginPages : public QObject
{
    Q_OBJECT
private:
    CloudStandinProcess standin;

    static QSettings settings() { return QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")); }

    int tcpCount(const QString& cmd)
    {
        QString rest;
        if (!standin.commandOk(QStringLiteral("count ") + cmd, &rest))
            return -1;
        return rest.section(QLatin1Char(' '), 0, 0).toInt();
    }

    // Clicks Login and waits until the attempt ended one way or the other.
    void signIn(UserLoginPage& page, const QString& name, const QString& password)
    {
        page.accountBox()->setEditText(name);
        page.passwordEdit()->setText(password);
        page.on_btnLogin_clicked();
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<InputPacket>("InputPacket&");
        QVERIFY2(standin.start(), qPrintable(standin.errorString()));
        NetworkConfig* cfg = NetworkConfig::getInstance();
        cfg->ServerName = cfg->ServerNameTest = standin.host();
        cfg->ServerPort = cfg->ServerPortTest = standin.port();
        cfg->IsTestMode = 0;
        QVERIFY(standin.commandOk(QStringLiteral("adduser alice01 secret1 alice@example.com")));
    }

    void init()
    {
        enterLocalMode();
        setQuitting(false);
    }

    void texts()
    {
        UserLoginPage page(nullptr, nullptr, 1);
        QCOMPARE(page.navigationBar()->title(), QStringLiteral("Login"));
        QCOMPARE(page.loginButton()->text(), QStringLiteral("Login"));
        QCOMPARE(page.rememberBox()->text(), QStringLiteral("Remember Password"));
        QCOMPARE(page.autoLoginBox()->text(), QStringLiteral("Auto Login"));
        QCOMPARE(page.registerButton()->text(), QStringLiteral("Register"));
        QCOMPARE(page.forgetButton()->text(), QStringLiteral("Forget Password "));
        QCOMPARE(page.passwordEdit()->placeholderText(), QStringLiteral("Password"));
        QCOMPARE(page.accountBox()->lineEdit()->placeholderText(), QStringLiteral("Account"));
        QCOMPARE(page.passwordEdit()->maxLength(), 20);
        QVERIFY(!page.canAutoLogin());
        UserNewRegisterPage* reg = page.registerPage();
        QCOMPARE(reg->accountEdit()->placeholderText(), QStringLiteral("Account(5~32 characters)"));
        QCOMPARE(reg->pwdEdit()->placeholderText(), QStringLiteral("Password(6~20 characters)"));
        QCOMPARE(reg->submitButton()->text(), QStringLiteral("Submit"));
        QCOMPARE(page.forgetPwdPage()->applyButton()->text(), QStringLiteral("Apply"));
    }

    void refusedLocally_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("no account") << QString() << "secret1"
                                    << "The user name can not be empty, input it please.";
        QTest::newRow("33 characters") << QString(33, QLatin1Char('a')) << "secret1"
                                       << "The account does not exist.";
        QTest::newRow("no password") << "alice01" << QString()
                                     << "The password can not be empty, input it please.";
    }
    void refusedLocally()
    {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(QString, message);
        UserLoginPage page(nullptr, nullptr, 1);
        page.show();
        PanelAnswerer answerer;
        const int before = tcpCount(QStringLiteral("1201"));
        signIn(page, account, password);
        QCOMPARE(answerer.texts, QStringList(message));
        QVERIFY(page.loginButton()->isEnabled());
        QVERIFY(!page.hasLoadingOverlay());
        QCOMPARE(tcpCount(QStringLiteral("1201")), before);
        QCOMPARE(page.passwordEdit()->text(), password);
    }

    void returnInPasswordStartsSignIn()
    {
        UserLoginPage page(nullptr, nullptr, 1);
        page.show();
        PanelAnswerer answerer;
        page.accountBox()->setEditText(QString());
        page.passwordEdit()->setText(QStringLiteral("secret1"));
        QTest::keyClick(page.passwordEdit(), Qt::Key_Return);
        QTRY_COMPARE(answerer.texts,
                     QStringList(QStringLiteral("The user name can not be empty, input it please.")));
    }

    void wrongPasswordAndTimeOut()
    {
        UserLoginPage page(nullptr, nullptr, 1);
        page.show();
        PanelAnswerer answerer;
        QSignalSpy msgs(&page, &BasePage::sendLocalMsg);
        signIn(page, QStringLiteral("alice01"), QStringLiteral("wrong11"));
        QCOMPARE(answerer.texts.size(), 1);
        QVERIFY(answerer.texts.first() != resultCodeText(1));
        QVERIFY(page.loginButton()->isEnabled());
        QCOMPARE(msgs.count(), 0);
        QVERIFY(isLocalMode());
    }

    void noServerObtainable_data()
    {
        QTest::addColumn<int>("testMode");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("message");
        QTest::newRow("test mode, discovery unanswered") << 1 << "silent 1206 on" << resultCodeText(255);
        QTest::newRow("test mode, no server listed") << 1 << "servers none" << resultCodeText(255);
        QTest::newRow("discovery result 26") << 0 << "discovery-result 26" << resultCodeText(26);
    }
    void noServerObtainable()
    {
        QFETCH(int, testMode);
        QFETCH(QString, control);
        QFETCH(QString, message);
        NetworkConfig* cfg = NetworkConfig::getInstance();
        // One short try, so an unanswered discovery ends quickly.
        struct Restore {
            NetworkConfig* cfg;
            CloudStandinProcess& standin;
            quint16 times = cfg->MaxPacketRetryTimes;
            quint32 interval = cfg->MaxPacketRetryTimeInterval;
            ~Restore()
            {
                cfg->IsTestMode = 0;
                cfg->MaxPacketRetryTimes = times;
                cfg->MaxPacketRetryTimeInterval = interval;
                standin.commandOk(QStringLiteral("reset"));
            }
        } restore{cfg, standin};
        cfg->IsTestMode = quint8(testMode);
        cfg->MaxPacketRetryTimes = 1;
        cfg->MaxPacketRetryTimeInterval = 300;
        QVERIFY(standin.commandOk(control));
        UserLoginPage page(nullptr, nullptr, 1);
        page.show();
        PanelAnswerer answerer;
        QSignalSpy msgs(&page, &BasePage::sendLocalMsg);
        const int logins = tcpCount(QStringLiteral("1201"));
        signIn(page, QStringLiteral("alice01"), QStringLiteral("secret1"));
        QCOMPARE(answerer.texts, QStringList(message));
        QCOMPARE(tcpCount(QStringLiteral("1201")), logins);
        QCOMPARE(msgs.count(), 0);
        QVERIFY(page.loginButton()->isEnabled());
        QVERIFY(!page.hasLoadingOverlay());
        QVERIFY(isLocalMode());
        QCOMPARE(page.enteredAccountName(), QStringLiteral("alice01"));
        QCOMPARE(page.passwordEdit()->text(), QStringLiteral("secret1"));
    }

    void signsInAndRemembersAccount()
    {
        settings().remove(QStringLiteral("current user ID"));
        UserLoginPage page(nullptr, nullptr, 1);
        page.show();
        PanelAnswerer answerer;
        QSignalSpy msgs(&page, &BasePage::sendLocalMsg);
        signIn(page, QStringLiteral("  alice01 "), QStringLiteral("secret1"));
        QVERIFY2(answerer.texts.isEmpty(), qPrintable(answerer.texts.join(QLatin1Char('|'))));
        QCOMPARE(msgs.count(), 2);
        QCOMPARE(msgs.at(0).at(0).value<quint16>(), quint16(AccountReady));
        quint64 id = 0;
        QString name;
        QVERIFY(AccountReadyMessage::parse(msgs.at(0).at(1).toByteArray(), &id, &name));
        QVERIFY(id != 0);
        QCOMPARE(name, QStringLiteral("alice01"));
        QCOMPARE(msgs.at(1).at(0).value<quint16>(), quint16(OnlineLoginDone));
        QCOMPARE(settings().value(QStringLiteral("current user ID")).toULongLong(), id);
        QCOMPARE(settings().value(QStringLiteral("last server")).toString(),
                 QStringLiteral("%1:%2").arg(serverHostText()).arg(serverHostPort()));
        QCOMPARE(currentUserId(), id);
        // The overlay stays until the main window is ready.
        QVERIFY(page.hasLoadingOverlay());
        page.finishedLogin();
        QVERIFY(!page.hasLoadingOverlay());
        QVERIFY(page.loginButton()->isEnabled());
        // Remember was not ticked: no password kept.
        QVERIFY(page.passwordEdit()->text().isEmpty());
        // Online: a second click does nothing.
        enterOnlineMode();
        msgs.clear();
        page.on_btnLogin_clicked();
        QCOMPARE(msgs.count(), 0);
        enterLocalMode();
        // The next start lists the account lower-cased, without password.
        UserLoginPage again(nullptr, nullptr, 1);
        QVERIFY(again.accountNames().contains(QStringLiteral("alice01")));
        QVERIFY(!again.canAutoLogin());
    }

    void localModeKeepsUser()
    {
        auto s = settings();
        s.setValue(QStringLiteral("current user ID"), 77);
        s.sync();
        UserLoginPage page(nullptr, nullptr, 1);
        QSignalSpy msgs(&page, &BasePage::sendLocalMsg);
        emit page.navigationBar()->leftClicked();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.at(0).at(0).value<quint16>(), quint16(AccountReady));
        QCOMPARE(msgs.at(0).at(1).toByteArray(), AccountReadyMessage::build(0, QString()));
        QCOMPARE(settings().value(QStringLiteral("last login mode")).toInt(), 1);
        QCOMPARE(settings().value(QStringLiteral("current user ID")).toInt(), 77);
    }

    void registrationChecks_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("rightCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << "secret1" << "secret1" << "a@b.com" << true
                               << "Account, password and email can not be empty.";
        QTest::newRow("4 characters") << "abcd" << "secret1" << "secret1" << "a@b.com" << true
                                      << "Account(5~32 characters)";
        QTest::newRow("short password") << "abcde" << "12345" << "12345" << "a@b.com" << true
                                        << "Password(6~20 characters)";
        QTest::newRow("case differs") << "abcde" << "secretA" << "secreta" << "a@b.com" << true
                                      << "The two passwords failed in comparison, re-input please.";
        QTest::newRow("upper-case domain") << "abcde" << "secret1" << "secret1" << "A.b-c_d@Example.com"
                                           << true << "Error email, retry.";
        QTest::newRow("wrong code") << "abcde" << "secret1" << "secret1" << "A.b-c_d@example.com" << false
                                    << "Error verification code! Retry.";
    }
    void registrationChecks()
    {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(QString, repeat);
        QFETCH(QString, email);
        QFETCH(bool, rightCode);
        QFETCH(QString, message);
        UserLoginPage login(nullptr, nullptr, 1);
        login.show();
        UserNewRegisterPage* page = login.registerPage();
        page->show();
        PanelAnswerer answerer;
        page->accountEdit()->setText(account);
        page->pwdEdit()->setText(password);
        page->verifyPwdEdit()->setText(repeat);
        page->emailEdit()->setText(email);
        page->codeEdit()->setText(rightCode ? page->verifyCode() : page->verifyCode().toUpper());
        QMetaObject::invokeMethod(page, "on_btnSubmit_clicked");
        QCOMPARE(answerer.texts, QStringList(message));
        QCOMPARE(page->accountEdit()->text(), account);
    }

    void verificationCodeIsFourLowerHexDigits()
    {
        UserNewRegisterPage page(nullptr);
        for (int i = 0; i < 50; ++i) {
            QMetaObject::invokeMethod(&page, "on_btnVerifyCode_clicked");
            QVERIFY(QRegExp(QStringLiteral("[0-9a-f]{4}")).exactMatch(page.verifyCode()));
            QCOMPARE(page.codeButton()->text(), page.verifyCode());
        }
    }

    void registersAndListsNewAccount()
    {
        UserLoginPage login(nullptr, nullptr, 1);
        login.show();
        UserNewRegisterPage* page = login.registerPage();
        QMetaObject::invokeMethod(&login, "on_btnRegister_clicked");
        QVERIFY(page->isVisible());
        PanelAnswerer answerer;
        const QString account = QString(32, QLatin1Char('b'));
        page->accountEdit()->setText(account);
        page->pwdEdit()->setText(QStringLiteral("secret2"));
        page->verifyPwdEdit()->setText(QStringLiteral("secret2"));
        page->emailEdit()->setText(QStringLiteral("bob@example.com"));
        page->codeEdit()->setText(page->verifyCode());
        const QString oldCode = page->verifyCode();
        QMetaObject::invokeMethod(page, "on_btnSubmit_clicked");
        QCOMPARE(answerer.texts, QStringList(QStringLiteral("The account registration is successful")));
        QTRY_VERIFY(!page->isVisible());
        QCOMPARE(login.enteredAccountName(), account);
        QVERIFY(login.passwordEdit()->text().isEmpty());
        QVERIFY(page->accountEdit()->text().isEmpty());
        Q_UNUSED(oldCode);
        // Registering the same account again is refused and makes a new code.
        QMetaObject::invokeMethod(&login, "on_btnRegister_clicked");
        page->accountEdit()->setText(account);
        page->pwdEdit()->setText(QStringLiteral("secret2"));
        page->verifyPwdEdit()->setText(QStringLiteral("secret2"));
        page->emailEdit()->setText(QStringLiteral("bob@example.com"));
        const QString code = page->verifyCode();
        page->codeEdit()->setText(code);
        answerer.texts.clear();
        QMetaObject::invokeMethod(page, "on_btnSubmit_clicked");
        QCOMPARE(answerer.texts.size(), 1);
        QVERIFY(answerer.texts.first() != QStringLiteral("The account registration is successful"));
        QCOMPARE(page->accountEdit()->text(), account);
        QVERIFY(page->isVisible());
    }

    void recoversPassword()
    {
        QVERIFY(standin.commandOk(QStringLiteral("adduser erin01 oldpass1 erin@example.com")));
        UserLoginPage login(nullptr, nullptr, 1);
        login.show();
        PanelAnswerer answerer;
        QMetaObject::invokeMethod(&login, "on_btnForgetPwd_clicked");
        ForgetPwdPage* first = login.forgetPwdPage();
        QVERIFY(first->isVisible());
        first->accountEdit()->setText(QStringLiteral(" erin01 "));
        first->emailEdit()->setText(QStringLiteral("erin@Example.com"));
        QMetaObject::invokeMethod(first, "on_btnApply_clicked");
        QCOMPARE(answerer.texts, QStringList(QStringLiteral("Error email.")));
        answerer.texts.clear();
        first->emailEdit()->setText(QStringLiteral(" erin@example.com "));
        QMetaObject::invokeMethod(first, "on_btnApply_clicked");
        QVERIFY2(answerer.texts.isEmpty(), qPrintable(answerer.texts.join(QLatin1Char('|'))));
        ForgetPwdVerifyPage* verify = first->verifyPage();
        QVERIFY(verify->isVisible());
        QString code;
        QVERIFY(standin.commandOk(QStringLiteral("code erin01"), &code));
        verify->codeEdit()->setText(code.trimmed());
        QMetaObject::invokeMethod(verify, "on_btnNextStep_clicked");
        QVERIFY2(answerer.texts.isEmpty(), qPrintable(answerer.texts.join(QLatin1Char('|'))));
        ForgetPwdResetPage* reset = verify->resetPage();
        QVERIFY(reset->isVisible());
        reset->newPasswordEdit()->setText(QStringLiteral("newpass1"));
        reset->confirmEdit()->setText(QStringLiteral("newpass2"));
        QMetaObject::invokeMethod(reset, "on_btnSubmit_clicked");
        QCOMPARE(answerer.texts,
                 QStringList(QStringLiteral("The new and confirmed passwords do not match. Retry it.")));
        answerer.texts.clear();
        reset->confirmEdit()->setText(QStringLiteral("newpass1"));
        QMetaObject::invokeMethod(reset, "on_btnSubmit_clicked");
        QCOMPARE(answerer.texts, QStringList(QStringLiteral("Change password successfully.")));
        QTRY_VERIFY(!first->isVisible());
        QVERIFY(first->accountEdit()->text().isEmpty());
        // The new password signs in.
        answerer.texts.clear();
        QSignalSpy msgs(&login, &BasePage::sendLocalMsg);
        signIn(login, QStringLiteral("erin01"), QStringLiteral("newpass1"));
        QVERIFY2(answerer.texts.isEmpty(), qPrintable(answerer.texts.join(QLatin1Char('|'))));
        QCOMPARE(msgs.count(), 2);
        login.finishedLogin();
    }

    void reviewAnsweredAgainAfterTimeOut()
    {
        QList<quint64> ids;
        QVERIFY(connectValidServer(QStringLiteral("alice01")));
        const auto login = userLogin(QStringLiteral("alice01"), QStringLiteral("secret1"), ids, 0);
        QCOMPARE(login.first, quint8(1));
        enterOnlineMode();
        setCurrentUserId(login.second);
        createSummaryNotifyTable(login.second);
        NotifyPage tab(nullptr, 1);
        tab.show();
        auto* request = new DGroupJoinNotify;
        request->notifyId = 777001;
        request->notifyType = 0x1A04;
        request->srcId = 5;
        request->destId = login.second;
        request->groupId = 9;
        request->userId = 5;
        tab.joinList()->addNotify(request);
        auto* entry = new NotifySummary;
        entry->notifyId = 777001;
        entry->notifyType = 0x1A04;
        entry->notifyContent = QStringLiteral("bob applies\nold");
        entry->needProcessFlag = 1;
        tab.summaryList()->addNotify(entry);
        DGroupReviewPage* review = tab.groupReviewPage();
        review->setNotify(request, entry);
        review->show();
        PanelAnswerer answerer;
        QVERIFY(standin.commandOk(QStringLiteral("silent 1a05 on")));
        QCOMPARE(review->answer(125), quint8(255));
        QCOMPARE(entry->processStatus, quint8(0));
        QCOMPARE(answerer.texts, QStringList(resultCodeText(255)));
        QVERIFY(standin.commandOk(QStringLiteral("silent 1a05 off")));
        const quint8 again = review->answer(125);
        QVERIFY(again != 255);
        QCOMPARE(entry->processStatus, quint8(1));
        QVERIFY(entry->notifyContent.startsWith(QStringLiteral("bob applies\n")));
        QVERIFY(!entry->notifyContent.contains(QStringLiteral("old")));
        userLogout(login.second);
        enterLocalMode();
    }

    void closeAsksUnlessSettingSaysNo()
    {
        UserLoginPage page(nullptr, nullptr, 1);
        page.show();
        auto s = settings();
        s.setValue(QStringLiteral("askWhenQuit"), QStringLiteral("no"));
        s.sync();
        PanelAnswerer answerer(false);
        QVERIFY(page.close());
        QVERIFY(answerer.texts.isEmpty());
        s.remove(QStringLiteral("askWhenQuit"));
        s.sync();
        setQuitting(false);
        page.show();
        QVERIFY(!page.close());
        QCOMPARE(answerer.texts, QStringList(QStringLiteral("Sure to quit?")));
        QVERIFY(isQuitting());
        QTRY_VERIFY(!isQuitting());
        QVERIFY(page.loginButton()->isEnabled());
    }
};

QTEST_MAIN(TstLoginPages)
#include "tst_LoginPages.moc"
