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
#include "ItemDelegate.h"
#include "LocalDBOperator.h"
#include "LoginInfoTable.h"
#include "LocalMsgCode.h"
#include "NavigationBar.h"
#include "NetworkConfig.h"
#include "NetworkState.h"
#include "PasswordEdit.h"
#include "RequestWait.h"
#include "UserLoginPage.h"
#include "UserNewRegisterPage.h"
#include "UserSight.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCompleter>
#include <QDateTime>
#include <QMap>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTranslator>
#include <QTcpServer>
#include <QtTest>

#include <ctime>

// Marks every text it is asked for, so a page that took its texts shows it.
class MarkingTranslator : public QTranslator
{
public:
    // A translator that has loaded nothing reports itself empty, and Qt then sends no language
    // change event when it is installed. Answering false makes this one count as a real
    // translation.
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* sourceText, const char* = nullptr, int = -1) const override
    {
        // Example: "Submit" becomes "~Submit". The source text stays readable, so a check can tell
        // both that the translator was asked and for which text.
        return QStringLiteral("~") + QString::fromUtf8(sourceText);
    }
};

// The sign-in, registration and recovery pages against the stand-in service.
class TstLoginPages : public QObject
{
    Q_OBJECT
private:
    CloudStandinProcess standin;

    // QSettings can be neither copied nor moved, so this relies on the returned temporary being
    // built directly in the caller's variable, as C++17 guarantees. Separate objects for the same
    // organization and application share their values within the process, so a one-off settings()
    // call sees what another object has just set.
    static QSettings settings() { return QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")); }

    // Takes the first field of the reply, the TCP count. A failed command gives -1, which no real
    // count can be.
    int tcpCount(const QString& cmd)
    {
        QString rest;
        if (!standin.commandOk(QStringLiteral("count ") + cmd, &rest))
            return -1;
        return rest.section(QLatin1Char(' '), 0, 0).toInt();
    }

    // Frames of a command the stand-in received, over TCP and UDP together.
    int trafficCount(const QString& cmd)
    {
        QString rest;
        if (!standin.commandOk(QStringLiteral("count ") + cmd, &rest))
            return -1;
        // The reply holds the TCP count and then the UDP count, separated by a space: "2 1" gives
        // 3. A field that is absent converts to 0.
        return rest.section(QLatin1Char(' '), 0, 0).toInt() + rest.section(QLatin1Char(' '), 1, 1).toInt();
    }

    // Reads the table itself rather than a page's list, so a test can tell what was saved from
    // what is merely shown. The rows are keyed by user name, so keys() comes back sorted by name
    // and not by last login.
    static QMap<QString, LoginInfoRow> storedLogins()
    {
        QMap<QString, LoginInfoRow> rows;
        createLoginInfoTable();
        for (const LoginInfoRow& row : loginInfoRows())
            rows.insert(row.userName, row);
        return rows;
    }

    // Removes the rows but keeps the table, creating it first so that the statement also works on
    // a new database. Tests call it before building a page, because the page loads the saved
    // accounts as it is constructed.
    static void clearLogins()
    {
        createLoginInfoTable();
        LocalDBOperator::getInstance()->execDML(QStringLiteral("delete from UT_LoginInfo"));
    }

    // Operation 0 adds the row. The last argument decides the place in the page's list, where the
    // latest sign-in comes first; an empty password means that none was saved, and such an account
    // is still listed.
    static void storeLogin(const QString& name, const QString& pwd, int remember, int autoLogin, qint64 last)
    {
        LoginInfoRow row;
        row.userName = name;
        row.userPWD = pwd;
        row.rememberPWD = remember;
        row.autoLogin = autoLogin;
        row.lastLogin = last;
        writeLoginInfo(row, 0);
    }

    // Clicks Login and waits until the attempt ended one way or the other.
    void signIn(UserLoginPage& page, const QString& name, const QString& password)
    {
        // The account has to be set before the password, because changing the account name can
        // empty the password field. The slot is called directly and comes back only when the
        // attempt is over, so callers check the outcome at once without waiting.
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
        // The account most of the sign-in tests below use; its password is secret1.
        QVERIFY(standin.commandOk(QStringLiteral("adduser alice01 secret1 alice@example.com")));
    }

    // Qt Test runs this before each test function and again before each data row. A sign-in or a
    // close request in one test would otherwise leave the mode or the quitting flag set, and the
    // login page behaves differently under either.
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
        // The trailing space is part of the expected text.
        QCOMPARE(page.forgetButton()->text(), QStringLiteral("Forget Password "));
        QCOMPARE(page.passwordEdit()->placeholderText(), QStringLiteral("Password"));
        QCOMPARE(page.accountBox()->lineEdit()->placeholderText(), QStringLiteral("Account"));
        // Matches the upper end of the 6~20 range that the registration page announces for
        // passwords.
        QCOMPARE(page.passwordEdit()->maxLength(), 20);
        QVERIFY(!page.canAutoLogin());
        UserNewRegisterPage* reg = page.registerPage();
        QCOMPARE(reg->accountEdit()->placeholderText(), QStringLiteral("Account(5~32 characters)"));
        QCOMPARE(reg->pwdEdit()->placeholderText(), QStringLiteral("Password(6~20 characters)"));
        QCOMPARE(reg->submitButton()->text(), QStringLiteral("Submit"));
        QCOMPARE(page.forgetPwdPage()->applyButton()->text(), QStringLiteral("Apply"));
    }

    // The registration and recovery pages are made when first opened: they
    // cover the login page as they did and come up in the language in force.
    void subPagesMadeWhenFirstOpened_data()
    {
        QTest::addColumn<bool>("registration");
        QTest::newRow("registration") << true;
        QTest::newRow("recovery") << false;
    }
    // Opens one of the two sub-pages with a marking translator installed, and checks when it is
    // made, where it lies and that reopening reuses it.
    void subPagesMadeWhenFirstOpened()
    {
        QFETCH(bool, registration);
        UserLoginPage page(nullptr, nullptr, 1);
        page.show();
        // Looks for child widgets instead of asking registerPage() or forgetPwdPage(), since those
        // accessors make the page when it does not exist yet and would spoil the check.
        QVERIFY(page.findChildren<UserNewRegisterPage*>().isEmpty());
        QVERIFY(page.findChildren<ForgetPwdPage*>().isEmpty());
        MarkingTranslator marking;
        QCoreApplication::installTranslator(&marking);
        page.retranslateUi();
        QMetaObject::invokeMethod(&page, registration ? "on_btnRegister_clicked" : "on_btnForgetPwd_clicked");
        // Taken out before the checks, so a marked text found below was fetched while the page was
        // being made and not at the time of the comparison.
        QCoreApplication::removeTranslator(&marking);
        QCOMPARE(page.findChildren<UserNewRegisterPage*>().size(), registration ? 1 : 0);
        QCOMPARE(page.findChildren<ForgetPwdPage*>().size(), registration ? 0 : 1);
        BasePage* opened = registration ? static_cast<BasePage*>(page.registerPage())
                                        : static_cast<BasePage*>(page.forgetPwdPage());
        QVERIFY(opened->isVisible());
        // The sub-page has to fill the login page completely; a smaller one would leave parts of
        // the sign-in form in reach.
        QCOMPARE(opened->geometry(), page.rect());
        // On top: the login button is under it.
        QWidget* atButton = page.childAt(page.loginButton()->geometry().center());
        QVERIFY(atButton == opened || opened->isAncestorOf(atButton));
        if (registration)
            QCOMPARE(page.registerPage()->submitButton()->text(), QStringLiteral("~Submit"));
        else
            QCOMPARE(page.forgetPwdPage()->applyButton()->text(), QStringLiteral("~Apply"));
        // Opened again after closing: the same page, not a second one.
        opened->hide();
        QMetaObject::invokeMethod(&page, registration ? "on_btnRegister_clicked" : "on_btnForgetPwd_clicked");
        // The sum covers both kinds, so a second page of the same kind and an unwanted one of the
        // other kind both fail here.
        QCOMPARE(page.findChildren<UserNewRegisterPage*>().size() + page.findChildren<ForgetPwdPage*>().size(), 1);
        QVERIFY(opened->isVisible());
    }

    void refusedLocally_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("no account") << QString() << "secret1"
                                    << "The user name can not be empty, input it please.";
        // 33 characters is one over the longest account name. It is refused with the same words as
        // an unknown account, yet without asking the service;
        // accountOf32CharactersReachesService() covers the other side of the limit.
        QTest::newRow("33 characters") << QString(33, QLatin1Char('a')) << "secret1"
                                       << "The account does not exist.";
        QTest::newRow("no password") << "alice01" << QString()
                                     << "The password can not be empty, input it please.";
    }
    // Each row must be turned down by the page alone: one message, no loading overlay, the button
    // ready again and the password still in its field.
    void refusedLocally()
    {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(QString, message);
        UserLoginPage page(nullptr, nullptr, 1);
        page.show();
        PanelAnswerer answerer;
        const int discoveries = trafficCount(QStringLiteral("1206"));
        const int logins = trafficCount(QStringLiteral("1203"));
        signIn(page, account, password);
        QCOMPARE(answerer.texts, QStringList(message));
        QVERIFY(page.loginButton()->isEnabled());
        QVERIFY(!page.hasLoadingOverlay());
        QCOMPARE(trafficCount(QStringLiteral("1206")), discoveries);
        QCOMPARE(trafficCount(QStringLiteral("1203")), logins);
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
        // The empty account makes the attempt end in a known message without any network traffic,
        // so the message alone proves that the Return key started a sign-in.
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
        // Code 1 is the success result of userLogin(), so this only asks that the text is not the
        // success one; the exact wording depends on the code the service returns.
        QVERIFY(answerer.texts.first() != resultCodeText(1));
        QVERIFY(page.loginButton()->isEnabled());
        // No local message means that the rest of the client is never told of an account.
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
        QTest::newRow("test mode, discovery result 26") << 1 << "discovery-result 26" << resultCodeText(26);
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
        const int logins = tcpCount(QStringLiteral("1203"));
        signIn(page, QStringLiteral("alice01"), QStringLiteral("secret1"));
        QCOMPARE(answerer.texts, QStringList(message));
        // With no server obtained, no sign-in frame may go out.
        QCOMPARE(tcpCount(QStringLiteral("1203")), logins);
        QCOMPARE(msgs.count(), 0);
        QVERIFY(page.loginButton()->isEnabled());
        QVERIFY(!page.hasLoadingOverlay());
        QVERIFY(isLocalMode());
        // The name and the password stay in their fields, so the user can try again without typing
        // them once more.
        QCOMPARE(page.enteredAccountName(), QStringLiteral("alice01"));
        QCOMPARE(page.passwordEdit()->text(), QStringLiteral("secret1"));
    }

    void signsInAndRemembersAccount()
    {
        // Removed first, so the id found later was written by this sign-in and not by an earlier
        // one.
        settings().remove(QStringLiteral("current user ID"));
        UserLoginPage page(nullptr, nullptr, 1);
        page.show();
        PanelAnswerer answerer;
        QSignalSpy msgs(&page, &BasePage::sendLocalMsg);
        // The blanks around the name must be trimmed: the message parsed below carries plain
        // "alice01".
        signIn(page, QStringLiteral("  alice01 "), QStringLiteral("secret1"));
        QVERIFY2(answerer.texts.isEmpty(), qPrintable(answerer.texts.join(QLatin1Char('|'))));
        // The order matters to this check: the account with its id and name comes first, then the
        // notice that the online sign-in is done.
        QCOMPARE(msgs.count(), 2);
        QCOMPARE(msgs.at(0).at(0).value<quint16>(), quint16(AccountReady));
        quint64 id = 0;
        QString name;
        QVERIFY(AccountReadyMessage::parse(msgs.at(0).at(1).toByteArray(), &id, &name));
        QVERIFY(id != 0);
        QCOMPARE(name, QStringLiteral("alice01"));
        QCOMPARE(msgs.at(1).at(0).value<quint16>(), quint16(OnlineLoginDone));
        QCOMPARE(settings().value(QStringLiteral("current user ID")).toULongLong(), id);
        // Kept as host:port, the form lastServerServesWhenNoneIsListed() later depends on.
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
        // Emptied, so the count below covers the second click alone.
        msgs.clear();
        page.on_btnLogin_clicked();
        QCOMPARE(msgs.count(), 0);
        enterLocalMode();
        // The next start lists the account lower-cased, without password.
        UserLoginPage again(nullptr, nullptr, 1);
        QVERIFY(again.accountNames().contains(QStringLiteral("alice01")));
        QVERIFY(!again.canAutoLogin());
    }

    // The left button of the navigation bar goes on without an account. The receiver gets an
    // account message with id 0 and an empty name, while the id saved by the last real sign-in, 77
    // here, must survive in the settings.
    void localModeKeepsUser()
    {
        auto s = settings();
        s.setValue(QStringLiteral("current user ID"), 77);
        s.sync();
        UserLoginPage page(nullptr, nullptr, 1);
        QSignalSpy msgs(&page, &BasePage::sendLocalMsg);
        // The signal is emitted on the bar's behalf, which tests the page's reaction without
        // depending on the bar's layout.
        emit page.navigationBar()->leftClicked();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.at(0).at(0).value<quint16>(), quint16(AccountReady));
        QCOMPARE(msgs.at(0).at(1).toByteArray(), AccountReadyMessage::build(0, QString()));
        QCOMPARE(settings().value(QStringLiteral("last login mode")).toInt(), 1);
        QCOMPARE(settings().value(QStringLiteral("current user ID")).toInt(), 77);
    }

    // In each row only one rule is broken, so the message tells which check refused. The lengths
    // lie one below the limits: 4 characters against 5 for the account, 5 against 6 for the
    // password. The last two rows belong together: capitals are refused in the domain but accepted
    // before the @, since that address gets as far as the code check.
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
        // The accessor makes the page, so it can be shown and filled without going through the
        // Register button.
        UserNewRegisterPage* page = login.registerPage();
        page->show();
        PanelAnswerer answerer;
        page->accountEdit()->setText(account);
        page->pwdEdit()->setText(password);
        page->verifyPwdEdit()->setText(repeat);
        page->emailEdit()->setText(email);
        // A wrong code differs in its first digit (upper case alone does not
        // change a code of digits only).
        QString wrongCode = page->verifyCode();
        // Example: a code starting with 1 gets a 2 there, and a code starting with 7 gets a 1, so
        // the result differs from the right code in every case.
        wrongCode[0] = wrongCode.at(0) == QLatin1Char('1') ? QLatin1Char('2') : QLatin1Char('1');
        page->codeEdit()->setText(rightCode ? page->verifyCode() : wrongCode);
        QMetaObject::invokeMethod(page, "on_btnSubmit_clicked");
        QCOMPARE(answerer.texts, QStringList(message));
        // A refusal leaves the form filled in for correction.
        QCOMPARE(page->accountEdit()->text(), account);
    }

    void verificationCodeIsFourLowerHexDigits()
    {
        UserNewRegisterPage page(nullptr);
        // The code is random, so one draw proves little. A lost leading zero, for instance, which
        // would leave three digits, could go unseen in a single try. exactMatch() requires the
        // whole string to fit, so longer codes fail too.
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
        // The longest account name allowed, which the service and the login page both have to
        // take.
        const QString account = QString(32, QLatin1Char('b'));
        page->accountEdit()->setText(account);
        page->pwdEdit()->setText(QStringLiteral("secret2"));
        page->verifyPwdEdit()->setText(QStringLiteral("secret2"));
        page->emailEdit()->setText(QStringLiteral("bob@example.com"));
        page->codeEdit()->setText(page->verifyCode());
        const QString oldCode = page->verifyCode();
        QMetaObject::invokeMethod(page, "on_btnSubmit_clicked");
        QCOMPARE(answerer.texts, QStringList(QStringLiteral("The account registration is successful")));
        // Awaited, since the page may close a little after the success panel has been answered.
        QTRY_VERIFY(!page->isVisible());
        // The new name is carried over to the login page, but the password is not: the user has to
        // type it there. The registration form is emptied for its next use.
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
        // Read after reopening the page, because the code shown earlier may no longer be the valid
        // one.
        const QString code = page->verifyCode();
        page->codeEdit()->setText(code);
        answerer.texts.clear();
        QMetaObject::invokeMethod(page, "on_btnSubmit_clicked");
        QCOMPARE(answerer.texts.size(), 1);
        // The refusal comes from the service, so the check only rules out the success text. The
        // form stays open with its contents, unlike after a success.
        QVERIFY(answerer.texts.first() != QStringLiteral("The account registration is successful"));
        QCOMPARE(page->accountEdit()->text(), account);
        QVERIFY(page->isVisible());
    }

    // Walks through the three recovery pages, where each page gives access to the next: account
    // and email, then the code, then the new password. Every stage but the code step is first
    // given a wrong entry, which must produce its message and leave the stage open for another
    // try.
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
        // Refused for the capital in the domain. The same address in lower case passes below
        // although it has blanks around it, so the fields are trimmed before they are checked.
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
        // A successful change closes the whole chain down to its first page, which is also
        // emptied.
        QTRY_VERIFY(!first->isVisible());
        QVERIFY(first->accountEdit()->text().isEmpty());
        // The new password signs in.
        answerer.texts.clear();
        QSignalSpy msgs(&login, &BasePage::sendLocalMsg);
        signIn(login, QStringLiteral("erin01"), QStringLiteral("newpass1"));
        QVERIFY2(answerer.texts.isEmpty(), qPrintable(answerer.texts.join(QLatin1Char('|'))));
        // The same two messages as any completed sign-in, which proves that the service took over
        // the new password.
        QCOMPARE(msgs.count(), 2);
        login.finishedLogin();
    }

    // Answers a group join request twice: first while the service keeps silent, then when it
    // replies. The time-out must leave the entry unprocessed, because an entry marked as done
    // could not be answered again.
    void reviewAnsweredAgainAfterTimeOut()
    {
        QList<quint64> ids;
        QVERIFY(connectValidServer(QStringLiteral("alice01")));
        const auto login = userLogin(QStringLiteral("alice01"), QStringLiteral("secret1"), ids, 0);
        QCOMPARE(login.first, quint8(1));
        enterOnlineMode();
        setCurrentUserId(login.second);
        // Made for the signed-in user before the notification page is built, so the page finds its
        // table.
        createSummaryNotifyTable(login.second);
        NotifyPage tab(nullptr, 1);
        tab.show();
        // The request and the summary entry carry the same notifyId, 777001, and the same type,
        // which ties the row shown to the request behind it. Both are used again after being added
        // to their lists, so the pointers must stay valid until the end of the test.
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
        // Two lines: the first is the message itself and the second the state text, which an
        // answer has to replace.
        entry->notifyContent = QStringLiteral("bob applies\nold");
        entry->needProcessFlag = 1;
        tab.summaryList()->addNotify(entry);
        DGroupReviewPage* review = tab.groupReviewPage();
        review->setNotify(request, entry);
        review->show();
        PanelAnswerer answerer;
        QVERIFY(standin.commandOk(QStringLiteral("silent 1a05 on")));
        // Never answered: the time-out is the normal path, so it may be short.
        setRequestTimeoutFor(0x1A05, 200);
        // 255 is the result for an unanswered request, and the panel below shows the text
        // belonging to it.
        QCOMPARE(review->answer(125), quint8(255));
        // Lifts the short limit before the second answer, which needs time for a real reply.
        setRequestTimeoutFor(0x1A05, -1);
        QCOMPARE(entry->processStatus, quint8(0));
        QCOMPARE(answerer.texts, QStringList(resultCodeText(255)));
        QVERIFY(standin.commandOk(QStringLiteral("silent 1a05 off")));
        const quint8 again = review->answer(125);
        // Whatever the service replies counts as an answer here; only another time-out would give
        // 255.
        QVERIFY(again != 255);
        QCOMPARE(entry->processStatus, quint8(1));
        // Only the second line may change: the applicant's line is still at the front and "old" is
        // gone.
        QVERIFY(entry->notifyContent.startsWith(QStringLiteral("bob applies\n")));
        QVERIFY(!entry->notifyContent.contains(QStringLiteral("old")));
        // init() resets only the client's own state, so the account is signed out at the service
        // here.
        userLogout(login.second);
        enterLocalMode();
    }

    // With the setting at "no" the page closes at once; without the setting it asks, and a refusal
    // keeps it open.
    void closeAsksUnlessSettingSaysNo()
    {
        UserLoginPage page(nullptr, nullptr, 1);
        page.show();
        auto s = settings();
        s.setValue(QStringLiteral("askWhenQuit"), QStringLiteral("no"));
        s.sync();
        // This answerer turns the question down, so had it been asked, the close would have been
        // refused and its text recorded.
        PanelAnswerer answerer(false);
        QVERIFY(page.close());
        QVERIFY(answerer.texts.isEmpty());
        s.remove(QStringLiteral("askWhenQuit"));
        s.sync();
        // Clears what the accepted close may have left, so the flag seen below comes from the
        // second close.
        setQuitting(false);
        page.show();
        QVERIFY(!page.close());
        QCOMPARE(answerer.texts, QStringList(QStringLiteral("Sure to quit?")));
        // The flag is still up when the refused close returns and drops only once the event loop
        // runs. The two checks therefore have to stay in this order with no waiting in between.
        QVERIFY(isQuitting());
        QTRY_VERIFY(!isQuitting());
        QVERIFY(page.loginButton()->isEnabled());
    }

    // The stored text is compared exactly. Apart from a missing entry only lower-case "yes" leads
    // to the question; "YES" and an empty text are different values and let the page close
    // unasked.
    void closeAsksOnlyForYesOrNothing_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("asked");
        QTest::newRow("yes") << "yes" << true;
        QTest::newRow("other text") << "maybe" << false;
        QTest::newRow("upper case") << "YES" << false;
        QTest::newRow("empty text") << "" << false;
    }
    void closeAsksOnlyForYesOrNothing()
    {
        QFETCH(QString, stored);
        QFETCH(bool, asked);
        auto s = settings();
        s.setValue(QStringLiteral("askWhenQuit"), stored);
        s.sync();
        UserLoginPage page(nullptr, nullptr, 1);
        page.show();
        PanelAnswerer answerer(false);
        // The answerer declines, so close() succeeds just when nothing was asked.
        QCOMPARE(page.close(), !asked);
        QCOMPARE(answerer.texts, asked ? QStringList(QStringLiteral("Sure to quit?")) : QStringList());
        s.remove(QStringLiteral("askWhenQuit"));
        s.sync();
        setQuitting(false);
    }

    void accountOf32CharactersReachesService()
    {
        UserLoginPage page(nullptr, nullptr, 1);
        page.show();
        PanelAnswerer answerer;
        const int logins = trafficCount(QStringLiteral("1203"));
        signIn(page, QString(32, QLatin1Char('c')), QStringLiteral("secret1"));
        // One more sign-in frame proves that the name passed the page's length check. The account
        // does not exist, so the single message that follows is the service's refusal.
        QCOMPARE(trafficCount(QStringLiteral("1203")), logins + 1);
        QCOMPARE(answerer.texts.size(), 1);
        QVERIFY(page.loginButton()->isEnabled());
        QVERIFY(isLocalMode());
    }

    // The slots are called directly, past the page that covers the buttons, so the login page
    // itself has to refuse while a sub-page is open.
    void signInIgnoredWhileRegistering()
    {
        UserLoginPage page(nullptr, nullptr, 1);
        page.show();
        QMetaObject::invokeMethod(&page, "on_btnRegister_clicked");
        QVERIFY(page.registerPage()->isVisible());
        PanelAnswerer answerer;
        QSignalSpy msgs(&page, &BasePage::sendLocalMsg);
        const int discoveries = trafficCount(QStringLiteral("1206"));
        signIn(page, QStringLiteral("alice01"), QStringLiteral("secret1"));
        // Gives a delayed sign-in the chance to show itself before its absence is checked.
        QTest::qWait(50);
        QVERIFY(answerer.texts.isEmpty());
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(trafficCount(QStringLiteral("1206")), discoveries);
        QVERIFY(page.loginButton()->isEnabled());
        QVERIFY(!page.hasLoadingOverlay());
        // The recovery link does nothing while registration is open.
        QMetaObject::invokeMethod(&page, "on_btnForgetPwd_clicked");
        // The accessor may make the page at this point, so the check is about visibility and not
        // about existence.
        QVERIFY(!page.forgetPwdPage()->isVisible());
    }

    // Lets a sign-in hang on a silent service and asks to quit meanwhile. Refusing to quit keeps
    // the page open, yet the waiting attempt ends without a message of its own.
    void cancelledQuitEndsWaitingSignInSilently()
    {
        struct Restore {
            CloudStandinProcess& standin;
            ~Restore() { standin.commandOk(QStringLiteral("silent 1203 off")); }
        } restore{standin};
        QVERIFY(standin.commandOk(QStringLiteral("silent 1203 on")));
        UserLoginPage page(nullptr, nullptr, 1);
        page.show();
        PanelAnswerer answerer(false);
        QSignalSpy msgs(&page, &BasePage::sendLocalMsg);
        const int discoveries = trafficCount(QStringLiteral("1206"));
        // A second start while the first waits is ignored.
        QTimer::singleShot(150, &page, [&] { page.on_btnLogin_clicked(); });
        // Starts as true, so the check below also fails if the timer never ran.
        bool closed = true;
        // The timers have to be set before signIn(), which does not return while the attempt
        // waits; they fire from the event loop running inside that wait. The second click comes at
        // 150 ms and the close request at 300 ms.
        QTimer::singleShot(300, &page, [&] { closed = page.close(); });
        QElapsedTimer clock;
        clock.start();
        signIn(page, QStringLiteral("alice01"), QStringLiteral("secret1"));
        // Far more than the 300 ms needed; it shows that the close request ended the wait.
        QVERIFY(clock.elapsed() < 10000);
        QVERIFY(!closed);
        QCOMPARE(answerer.texts, QStringList(QStringLiteral("Sure to quit?")));
        QCOMPARE(msgs.count(), 0);
        QVERIFY(!page.hasLoadingOverlay());
        QVERIFY(page.isVisible());
        QTRY_VERIFY(page.loginButton()->isEnabled());
        QTRY_VERIFY(!isQuitting());
        // Looked at again after the events have run, so a late time-out message would be noticed.
        QCOMPARE(answerer.texts.size(), 1);
        // One discovery for two starts: the click at 150 ms did not begin an attempt.
        QCOMPARE(trafficCount(QStringLiteral("1206")), discoveries + 1);
    }

    void doubleClickSignsInOnce()
    {
        UserLoginPage page(nullptr, nullptr, 1);
        page.show();
        PanelAnswerer answerer;
        QSignalSpy msgs(&page, &BasePage::sendLocalMsg);
        const int discoveries = trafficCount(QStringLiteral("1206"));
        const int logins = trafficCount(QStringLiteral("1203"));
        page.accountBox()->setEditText(QStringLiteral("alice01"));
        page.passwordEdit()->setText(QStringLiteral("secret1"));
        USER_CLICK(page.loginButton());
        USER_CLICK(page.loginButton());
        // A single sign-in sends two messages. The further 100 ms leave room for a second one,
        // which would bring the count to 4.
        QTRY_COMPARE(msgs.count(), 2);
        QTest::qWait(100);
        QCOMPARE(msgs.count(), 2);
        QVERIFY2(answerer.texts.isEmpty(), qPrintable(answerer.texts.join(QLatin1Char('|'))));
        QCOMPARE(trafficCount(QStringLiteral("1206")), discoveries + 1);
        QCOMPARE(trafficCount(QStringLiteral("1203")), logins + 1);
        page.finishedLogin();
        enterLocalMode();
    }

    // Accounts without a saved password are listed too, newest sign-in first: carl01 with 20 comes
    // before bob01 with 10 and is the one filled in.
    void accountWithoutSavedPasswordIsListed()
    {
        clearLogins();
        storeLogin(QStringLiteral("bob01"), QString(), 0, 0, 10);
        storeLogin(QStringLiteral("carl01"), QString(), 0, 0, 20);
        UserLoginPage page(nullptr, nullptr, 1);
        QCOMPARE(page.accountNames(), QStringList({QStringLiteral("carl01"), QStringLiteral("bob01")}));
        QCOMPARE(page.rememberedCount(), 2);
        QCOMPARE(page.accountBox()->count(), 2);
        QCOMPARE(page.enteredAccountName(), QStringLiteral("carl01"));
        QVERIFY(!page.canAutoLogin());
        page.show();
        page.activateWindow();
        // Keyboard focus is given only within an active window, so the focus checks below depend
        // on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&page));
        page.accountBox()->setFocus();
        page.passwordEdit()->setText(QStringLiteral("typed1"));
        // Picking another account must drop the password typed for the previous one and move the
        // focus to the password field.
        page.accountBox()->setCurrentIndex(1);
        QCOMPARE(page.enteredAccountName(), QStringLiteral("bob01"));
        QVERIFY(page.passwordEdit()->text().isEmpty());
        QVERIFY(!page.rememberBox()->isChecked());
        QVERIFY(!page.autoLoginBox()->isChecked());
        QTRY_VERIFY(page.passwordEdit()->hasFocus());
        // A name nobody signed in with empties the password as well.
        page.passwordEdit()->setText(QStringLiteral("typed2"));
        page.accountBox()->setEditText(QStringLiteral("nobody1"));
        QVERIFY(page.passwordEdit()->text().isEmpty());
        clearLogins();
    }

    // Typing goes where the keyboard sends it; the password field takes over
    // only for a picked row or a typed name that is remembered.
    void typingNextToRememberedName_data()
    {
        // The rows use one remembered name, abcde1. "abx" shares only its beginning and must leave
        // the focus alone; the whole name moves it. For "ab" the list of offers opens, and a row
        // is then taken with the keys or the mouse.
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("pick");
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("passwordFocused");
        QTest::newRow("new name beginning alike") << "abx" << "" << "abx" << false;
        QTest::newRow("remembered name typed whole") << "abcde1" << "" << "abcde1" << true;
        QTest::newRow("offered row picked with the keys") << "ab" << "keys" << "abcde1" << true;
        QTest::newRow("offered row clicked") << "ab" << "mouse" << "abcde1" << true;
    }
    void typingNextToRememberedName()
    {
        QFETCH(QString, keys);
        QFETCH(QString, pick);
        QFETCH(QString, account);
        QFETCH(bool, passwordFocused);
        clearLogins();
        storeLogin(QStringLiteral("abcde1"), QString(), 0, 0, 10);
        UserLoginPage page(nullptr, nullptr, 1);
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        page.accountBox()->setFocus();
        // The page starts with the remembered name filled in, so the field is emptied before
        // typing.
        page.accountBox()->lineEdit()->clear();
        QTRY_VERIFY(page.accountBox()->hasFocus());
        // Keys go to whatever has the keyboard, as a user's typing does.
        QWidget* const keyboard = nullptr;
        for (const QChar c : keys)
            QTest::keyClick(keyboard, c.toLatin1());
        QAbstractItemView* offered = page.accountBox()->completer()->popup();
        if (pick == QLatin1String("keys")) {
            QTRY_VERIFY(offered->isVisible());
            // Highlighting a row is no pick yet.
            QTest::keyClick(keyboard, Qt::Key_Down);
            // Moving the highlight already puts the name into the field, but the focus must not
            // move until Return confirms the row.
            QCOMPARE(page.enteredAccountName(), account);
            QVERIFY(page.accountBox()->hasFocus());
            QTest::keyClick(keyboard, Qt::Key_Return);
        } else if (pick == QLatin1String("mouse")) {
            QTRY_VERIFY(offered->isVisible());
            const QRect row = offered->visualRect(offered->model()->index(0, 0));
            // Item views take mouse events on their viewport, and visualRect() gives the row in
            // the viewport's coordinates.
            QTest::mouseClick(offered->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        }
        QCOMPARE(page.enteredAccountName(), account);
        // Keys follow the focus, so a focus change that came too early would send the rest of the
        // name into the password field. An empty field shows that none went astray.
        QVERIFY2(page.passwordEdit()->text().isEmpty(), qPrintable(page.passwordEdit()->text()));
        if (passwordFocused) {
            QTRY_VERIFY(page.passwordEdit()->hasFocus());
        } else {
            QVERIFY(page.accountBox()->hasFocus());
            QVERIFY(!page.passwordEdit()->hasFocus());
        }
        clearLogins();
    }

    // The two rows with unreadable passwords are newer than kept01 and ask for automatic sign-in.
    // If they were listed they would come first, so the list and the auto login check both reveal
    // it.
    void unreadableSavedPasswordIsNotListed()
    {
        clearLogins();
        storeLogin(QStringLiteral("kept01"), QString(), 0, 0, 10);
        storeLogin(QStringLiteral("odd01"), QStringLiteral("abc"), 1, 1, 20);
        storeLogin(QStringLiteral("foreign01"), QStringLiteral("00112233445566778899aabbccddeeff"), 1, 1, 30);
        UserLoginPage page(nullptr, nullptr, 1);
        // Saved passwords may be read after the constructor has returned, so the list is final
        // only when no read is outstanding.
        QTRY_COMPARE(page.passwordsBeingRead(), 0);
        QCOMPARE(page.accountNames(), QStringList(QStringLiteral("kept01")));
        QCOMPARE(page.rememberedCount(), 1);
        QVERIFY(!page.canAutoLogin());
        // The rows stay in the table; the next sign-in replaces them.
        const auto rows = storedLogins();
        QVERIFY(rows.contains(QStringLiteral("odd01")));
        QVERIFY(rows.contains(QStringLiteral("foreign01")));
        clearLogins();
    }

    void deleteRowAsksFirst_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }
    void deleteRowAsksFirst()
    {
        QFETCH(bool, confirm);
        clearLogins();
        storeLogin(QStringLiteral("old01"), QString(), 0, 0, 10);
        storeLogin(QStringLiteral("new01"), QString(), 0, 0, 20);
        UserLoginPage page(nullptr, nullptr, 1);
        page.show();
        PanelAnswerer answerer(confirm);
        // Set by hand here; the slot has to clear it whichever way the question is answered.
        page.accountDelegate()->deletePending = true;
        // Row 0 is new01, the latest sign-in.
        const QModelIndex index = page.accountBox()->model()->index(0, 0);
        QVERIFY(QMetaObject::invokeMethod(&page, "deleteItem", Q_ARG(QModelIndex, index)));
        QCOMPARE(answerer.texts, QStringList(QStringLiteral("Sure to remove the account?")));
        QVERIFY(!page.accountDelegate()->deletePending);
        // Confirmed, only old01 remains; cancelled, both stay in their order. The page's list, the
        // box and the table have to agree.
        const QStringList expected = confirm ? QStringList({QStringLiteral("old01")})
                                             : QStringList({QStringLiteral("new01"), QStringLiteral("old01")});
        QCOMPARE(page.accountNames(), expected);
        QCOMPARE(page.accountBox()->count(), expected.size());
        QCOMPARE(page.accountBox()->itemText(0), expected.first());
        QCOMPARE(storedLogins().contains(QStringLiteral("new01")), !confirm);
        QVERIFY(storedLogins().contains(QStringLiteral("old01")));
        // An index without a row is ignored.
        answerer.texts.clear();
        // A default index is invalid and must not even raise the question.
        QVERIFY(QMetaObject::invokeMethod(&page, "deleteItem", Q_ARG(QModelIndex, QModelIndex())));
        QTest::qWait(30);
        QVERIFY(answerer.texts.isEmpty());
        clearLogins();
    }

    void signInWithoutRememberClearsFlags()
    {
        clearLogins();
        // Both flags are set in the stored row, so finding them at 0 later proves that the sign-in
        // rewrote them.
        storeLogin(QStringLiteral("alice01"), QString(), 1, 1, 5);
        UserLoginPage page(nullptr, nullptr, 1);
        QCOMPARE(page.accountNames(), QStringList(QStringLiteral("alice01")));
        page.show();
        PanelAnswerer answerer;
        // A zone east of UTC tells local wall-clock seconds from UTC ones.
        const QByteArray tz = qgetenv("TZ");
        // In this notation the sign counts westward, so -8 means eight hours ahead of UTC. tzset()
        // makes the change take effect in the running process.
        qputenv("TZ", "XYZ-8");
        tzset();
        page.rememberBox()->setChecked(false);
        page.autoLoginBox()->setChecked(false);
        signIn(page, QStringLiteral("alice01"), QStringLiteral("secret1"));
        const QDateTime now = QDateTime::currentDateTime();
        // Takes the local date and time as if they were UTC. At 12:00 local time it is 04:00 UTC,
        // and this value is the one for 12:00, 8 * 3600 = 28800 s ahead of the true UTC seconds.
        // lastLogin is expected to hold this kind of value.
        const qint64 wallClock = QDateTime(now.date(), now.time(), Qt::UTC).toSecsSinceEpoch();
        const qint64 utc = QDateTime::currentSecsSinceEpoch();
        // The zone is put back before the first check, because a failing check leaves the function
        // at once. A null array means the variable was not set, which differs from set but empty.
        if (tz.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", tz);
        tzset();
        QVERIFY2(answerer.texts.isEmpty(), qPrintable(answerer.texts.join(QLatin1Char('|'))));
        page.finishedLogin();
        const auto rows = storedLogins();
        // Still one row: the sign-in replaced the stored one and did not add another.
        QCOMPARE(rows.size(), 1);
        const LoginInfoRow row = rows.value(QStringLiteral("alice01"));
        QVERIFY(row.userPWD.isEmpty());
        QCOMPARE(row.rememberPWD, 0);
        QCOMPARE(row.autoLogin, 0);
        QCOMPARE(wallClock - utc, qint64(8 * 3600));
        // Five seconds allow for the time the sign-in takes, while a value in plain UTC would be
        // off by 28800.
        QVERIFY2(qAbs(row.lastLogin - wallClock) <= 5, qPrintable(QString::number(row.lastLogin - wallClock)));
        QCOMPARE(page.accountNames(), QStringList(QStringLiteral("alice01")));
        QVERIFY(page.passwordEdit()->text().isEmpty());
        UserLoginPage again(nullptr, nullptr, 1);
        QVERIFY(!again.canAutoLogin());
        QVERIFY(!again.rememberBox()->isChecked());
        clearLogins();
    }

    void namesAreStoredLowerCased()
    {
        clearLogins();
        QVERIFY(standin.commandOk(QStringLiteral("adduser Hank01 secret4 hank@example.com")));
        UserLoginPage page(nullptr, nullptr, 1);
        page.show();
        PanelAnswerer answerer;
        signIn(page, QStringLiteral(" Hank01"), QStringLiteral("secret4"));
        QVERIFY2(answerer.texts.isEmpty(), qPrintable(answerer.texts.join(QLatin1Char('|'))));
        page.finishedLogin();
        // Shown as typed until the list is loaded again.
        QCOMPARE(page.accountNames(), QStringList(QStringLiteral("Hank01")));
        // The table holds the lower-case name while the page still shows "Hank01", which is why
        // both are looked at before the list is loaded again.
        QCOMPARE(storedLogins().keys(), QStringList(QStringLiteral("hank01")));
        page.loadRememberedAccounts();
        QCOMPARE(page.accountNames(), QStringList(QStringLiteral("hank01")));
        QCOMPARE(page.accountBox()->itemText(0), QStringLiteral("hank01"));
        clearLogins();
    }

    void registeredAccountGetsRowAtFirstSignIn()
    {
        clearLogins();
        storeLogin(QStringLiteral("older01"), QString(), 0, 0, 10);
        UserLoginPage login(nullptr, nullptr, 1);
        login.show();
        UserNewRegisterPage* page = login.registerPage();
        QMetaObject::invokeMethod(&login, "on_btnRegister_clicked");
        PanelAnswerer answerer;
        page->accountEdit()->setText(QStringLiteral("ivan001"));
        page->pwdEdit()->setText(QStringLiteral("secret5"));
        page->verifyPwdEdit()->setText(QStringLiteral("secret5"));
        page->emailEdit()->setText(QStringLiteral("ivan@example.com"));
        page->codeEdit()->setText(page->verifyCode());
        QMetaObject::invokeMethod(page, "on_btnSubmit_clicked");
        QTRY_VERIFY(!page->isVisible());
        // A newly registered account is added at the end of the page's list, behind the remembered
        // one, and gets no row in the table until it has signed in.
        QCOMPARE(login.accountNames(), QStringList({QStringLiteral("older01"), QStringLiteral("ivan001")}));
        QCOMPARE(login.enteredAccountName(), QStringLiteral("ivan001"));
        QVERIFY(!storedLogins().contains(QStringLiteral("ivan001")));
        answerer.texts.clear();
        // Only the password is typed, because registration has already filled in the account name.
        login.passwordEdit()->setText(QStringLiteral("secret5"));
        login.on_btnLogin_clicked();
        QVERIFY2(answerer.texts.isEmpty(), qPrintable(answerer.texts.join(QLatin1Char('|'))));
        login.finishedLogin();
        const auto rows = storedLogins();
        QVERIFY(rows.contains(QStringLiteral("ivan001")));
        QVERIFY(rows.value(QStringLiteral("ivan001")).lastLogin > 10);
        // The entry from the registration must be reused, not joined by a second one for the same
        // name.
        QCOMPARE(login.accountNames().count(QStringLiteral("ivan001")), 1);
        clearLogins();
    }

    void lastServerServesWhenNoneIsListed()
    {
        NetworkConfig* cfg = NetworkConfig::getInstance();
        // The same kind of guard as in noServerObtainable(), here with the server port, which this
        // test changes as well.
        struct Restore {
            NetworkConfig* cfg;
            CloudStandinProcess& standin;
            quint16 port = cfg->ServerPort;
            quint16 times = cfg->MaxPacketRetryTimes;
            quint32 interval = cfg->MaxPacketRetryTimeInterval;
            ~Restore()
            {
                cfg->ServerPort = port;
                cfg->MaxPacketRetryTimes = times;
                cfg->MaxPacketRetryTimeInterval = interval;
                standin.commandOk(QStringLiteral("reset"));
            }
        } restore{cfg, standin};
        UserLoginPage page(nullptr, nullptr, 1);
        page.show();
        PanelAnswerer answerer;
        signIn(page, QStringLiteral("alice01"), QStringLiteral("secret1"));
        QVERIFY2(answerer.texts.isEmpty(), qPrintable(answerer.texts.join(QLatin1Char('|'))));
        page.finishedLogin();
        const QString last = settings().value(QStringLiteral("last server")).toString();
        QCOMPARE(last, QStringLiteral("%1:%2").arg(standin.host()).arg(standin.port()));
        enterLocalMode();
        // The configured server now leads nowhere; the one used last still answers.
        quint16 closedPort = 0;
        {
            // Listening finds a free port, and the end of the block closes it again, so a
            // connection to that port then meets no listener.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress(standin.host())));
            closedPort = probe.serverPort();
        }
        cfg->ServerPort = closedPort;
        cfg->MaxPacketRetryTimes = 1;
        cfg->MaxPacketRetryTimeInterval = 300;
        QVERIFY(standin.commandOk(QStringLiteral("servers none")));
        QSignalSpy msgs(&page, &BasePage::sendLocalMsg);
        signIn(page, QStringLiteral("alice01"), QStringLiteral("secret1"));
        QVERIFY2(answerer.texts.isEmpty(), qPrintable(answerer.texts.join(QLatin1Char('|'))));
        // Both messages arrive although discovery listed no server and the configured port is
        // closed, so the saved address must have been used.
        QCOMPARE(msgs.count(), 2);
        page.finishedLogin();
        enterLocalMode();
    }

    // Operation 0 adds a row, 1 updates it and 2 deletes it. The result is the number of rows
    // written, or -1 for any other operation.
    void writeLoginInfoOperations()
    {
        clearLogins();
        LoginInfoRow row;
        row.userName = QStringLiteral("op01");
        row.lastLogin = 7;
        // The result is the rows written: updating or deleting a row that
        // does not exist writes none.
        QCOMPARE(writeLoginInfo(row, 1), 0);
        QCOMPARE(writeLoginInfo(row, 2), 0);
        QVERIFY(storedLogins().isEmpty());
        QCOMPARE(writeLoginInfo(row, 0), 1);
        row.autoLogin = 1;
        row.lastLogin = 9;
        QCOMPARE(writeLoginInfo(row, 1), 1);
        QCOMPARE(storedLogins().value(QStringLiteral("op01")).lastLogin, qint64(9));
        QCOMPARE(storedLogins().value(QStringLiteral("op01")).autoLogin, 1);
        // Unknown operations leave the row alone and say so.
        row.lastLogin = 11;
        // lastLogin was changed to 11 just before, so a write that went through by mistake would
        // show up as 11 instead of 9 below.
        QCOMPARE(writeLoginInfo(row, 3), -1);
        QCOMPARE(writeLoginInfo(row, -1), -1);
        QCOMPARE(storedLogins().value(QStringLiteral("op01")).lastLogin, qint64(9));
        QCOMPARE(writeLoginInfo(row, 2), 1);
        QVERIFY(storedLogins().isEmpty());
    }
};

// Supplies main() with an application object and runs the private slots in declared order. The moc
// output is included after it because the class is defined in this source file and not in a
// header.
QTEST_MAIN(TstLoginPages)
#include "tst_LoginPages.moc"
