#include "CloudStandinProcess.h"
#include "PanelAnswerer.h"

#include "ClientSession.h"
#include "ForgetPwdPage.h"
#include "ForgetPwdResetPage.h"
#include "ForgetPwdVerifyPage.h"
#include "InputPacket.h"
#include "LoadingPage.h"
#include "LocalMsgCode.h"
#include "NavigationBar.h"
#include "NetworkConfig.h"
#include "PasswordEdit.h"
#include "RequestWait.h"
#include "StyleConstants.h"
#include "UserLoginProcessor.h"
#include "UserNewRegisterPage.h"
#include "UserSight.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {
// Stands for the login page beneath: counts the key presses that reach it.
class KeyCatcher : public QWidget
{
public:
    KeyCatcher() { setFixedSize(400, 640); }
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        ++keys;
        e->accept();
    }
};

// Top of w in the coordinates of the page's content frame.
int topIn(QWidget* w, QWidget* frame) { return w->mapTo(frame, QPoint(0, 0)).y(); }
int bottomIn(QWidget* w, QWidget* frame) { return topIn(w, frame) + w->height(); }

// Types text key by key, as a keyboard (or an input method) would.
void typeText(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}
}

// Registration and password recovery against the stand-in service.
class TstRegisterRecoveryPages : public QObject
{
    Q_OBJECT
private:
    CloudStandinProcess standin;

    int count(const QString& cmd, int column)
    {
        QString rest;
        if (!standin.commandOk(QStringLiteral("count ") + cmd, &rest))
            return -1;
        return rest.section(QLatin1Char(' '), column, column).toInt();
    }
    int tcpCount(const QString& cmd) { return count(cmd, 0); }
    int udpCount(const QString& cmd) { return count(cmd, 1); }

    quint64 addUser(const QString& name, const QString& password, const QString& mail)
    {
        QString id;
        if (!standin.commandOk(QStringLiteral("adduser %1 %2 %3").arg(name, password, mail), &id))
            return 0;
        return id.trimmed().toULongLong();
    }

    QString mailedCode(const QString& account)
    {
        QString code;
        standin.commandOk(QStringLiteral("code ") + account, &code);
        return code.trimmed();
    }

    static void fillRegistration(UserNewRegisterPage* page, const QString& account, const QString& password,
                                 const QString& email)
    {
        page->accountEdit()->setText(account);
        page->pwdEdit()->setText(password);
        page->verifyPwdEdit()->setText(password);
        page->emailEdit()->setText(email);
        page->codeEdit()->setText(page->verifyCode());
    }

    static bool signsIn(const QString& account, const QString& password)
    {
        QList<quint64> ids;
        if (!connectValidServer(account))
            return false;
        const auto r = userLogin(account, password, ids, 0);
        if (r.first == 1)
            userLogout(r.second);
        return r.first == 1;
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
    }

    void init()
    {
        enterLocalMode();
        setQuitting(false);
        QVERIFY(standin.commandOk(QStringLiteral("reset")));
    }

    void registrationLayout()
    {
        KeyCatcher parent;
        auto* page = new UserNewRegisterPage(&parent);
        parent.show();
        page->show();
        QTRY_VERIFY(page->isVisible());
        QCOMPARE(page->navigationBar()->title(), QStringLiteral("Register"));
        QCOMPARE(page->verifyPwdEdit()->placeholderText(), QStringLiteral("Verify Password"));
        QCOMPARE(page->emailEdit()->placeholderText(), QStringLiteral("Email"));
        const QString codeHint = QStringLiteral("Verification code(case sensitive), click it to refresh");
        QCOMPARE(page->codeEdit()->placeholderText(), codeHint);
        QCOMPARE(page->codeEdit()->toolTip(), codeHint);

        const QList<QLineEdit*> edits{page->accountEdit(), page->pwdEdit(), page->verifyPwdEdit(),
                                      page->emailEdit(), page->codeEdit()};
        const QList<int> maxLengths{32, 20, 20, 50, 20};
        for (int i = 0; i < edits.size(); ++i) {
            QLineEdit* e = edits.at(i);
            QCOMPARE(e->height(), 49);
            QCOMPARE(e->maxLength(), maxLengths.at(i));
            QCOMPARE(e->styleSheet(), QSS_ROUNDED_EDIT.sheet());
            QVERIFY(e->styleSheet().contains(QStringLiteral("15px")));
            QCOMPARE(e->contextMenuPolicy(), Qt::NoContextMenu);
            QCOMPARE(e->textMargins().left(), 4);
            QCOMPARE(e->textMargins().right(), i < 3 ? 4 : 0);
        }
        QCOMPARE(page->pwdEdit()->echoMode(), QLineEdit::Password);
        QCOMPARE(page->verifyPwdEdit()->echoMode(), QLineEdit::Password);
        // Chinese characters only for the account.
        int pos = 0;
        QString cjk = QString(QChar(0x4e2d)) + QStringLiteral("abc");
        QCOMPARE(page->accountEdit()->validator()->validate(cjk, pos), QValidator::Acceptable);
        cjk = QString(QChar(0x4e2d)) + QStringLiteral("abc");
        QVERIFY(page->emailEdit()->validator()->validate(cjk, pos) != QValidator::Acceptable);

        for (QPushButton* b : {page->codeButton(), page->submitButton()}) {
            QCOMPARE(b->height(), 47);
            QCOMPARE(b->focusPolicy(), Qt::NoFocus);
            QCOMPARE(b->styleSheet(), QSS_BLUE_BUTTON.sheet());
            QVERIFY(b->styleSheet().contains(QStringLiteral("18px")));
        }
        QCOMPARE(page->codeButton()->width(), 80);

        QWidget* frame = page->contentFrame();
        QCOMPARE(topIn(page->accountEdit(), frame), 16);
        QCOMPARE(page->accountEdit()->mapTo(frame, QPoint(0, 0)).x(), 21);
        QCOMPARE(topIn(page->pwdEdit(), frame) - bottomIn(page->accountEdit(), frame), 9);
        QCOMPARE(topIn(page->verifyPwdEdit(), frame) - bottomIn(page->pwdEdit(), frame), 19);
        QCOMPARE(topIn(page->emailEdit(), frame) - bottomIn(page->verifyPwdEdit(), frame), 19);
        QCOMPARE(topIn(page->codeEdit(), frame) - bottomIn(page->emailEdit(), frame), 19);
        QCOMPARE(topIn(page->submitButton(), frame) - bottomIn(page->codeEdit(), frame), 19);
        // Code input and button share the row; the button ends at the right margin.
        const QPoint buttonAt = page->codeButton()->mapTo(frame, QPoint(0, 0));
        QCOMPARE(buttonAt.x() + 80, 400 - 21);
        QCOMPARE(page->codeEdit()->mapTo(frame, QPoint(0, 0)).x() + page->codeEdit()->width(), buttonAt.x());
        QCOMPARE(page->focusWidget(), static_cast<QWidget*>(page->accountEdit()));
    }

    void recoveryLayout()
    {
        KeyCatcher parent;
        auto* first = new ForgetPwdPage(&parent);
        parent.show();
        first->show();
        ForgetPwdVerifyPage* verify = first->verifyPage();
        ForgetPwdResetPage* reset = verify->resetPage();
        QCOMPARE(first->navigationBar()->title(), QStringLiteral("Forget Password"));
        QCOMPARE(verify->navigationBar()->title(), QStringLiteral("Verify"));
        QCOMPARE(reset->navigationBar()->title(), QStringLiteral("Reset Password"));
        QCOMPARE(first->accountEdit()->placeholderText(), QStringLiteral("Your Account"));
        QCOMPARE(first->emailEdit()->placeholderText(), QStringLiteral("Your Email"));
        QCOMPARE(verify->codeEdit()->placeholderText(), QStringLiteral("Verify code(case sensitive)"));
        QCOMPARE(verify->nextButton()->text(), QStringLiteral("Next Step"));
        QCOMPARE(reset->newPasswordEdit()->placeholderText(), QStringLiteral("Password(6~20 characters)"));
        QCOMPARE(reset->confirmEdit()->placeholderText(), QStringLiteral("Confirm Password(6~20 characters)"));
        QCOMPARE(reset->submitButton()->text(), QStringLiteral("Submit"));

        // First page: rounded inputs directly below each other, then the button.
        QWidget* frame = first->contentFrame();
        for (QLineEdit* e : {first->accountEdit(), first->emailEdit()}) {
            QCOMPARE(e->height(), 49);
            QCOMPARE(e->styleSheet(), QSS_ROUNDED_EDIT.sheet());
            QCOMPARE(e->textMargins().left(), 4);
            QCOMPARE(e->textMargins().right(), 4);
        }
        QCOMPARE(first->accountEdit()->maxLength(), 32);
        QCOMPARE(first->emailEdit()->maxLength(), 50);
        QCOMPARE(topIn(first->accountEdit(), frame), 16);
        QCOMPARE(topIn(first->emailEdit(), frame), bottomIn(first->accountEdit(), frame));
        QCOMPARE(topIn(first->applyButton(), frame) - bottomIn(first->emailEdit(), frame), 19);
        QCOMPARE(first->applyButton()->height(), 47);
        QCOMPARE(first->applyButton()->styleSheet(), QSS_BLUE_BUTTON.sheet());
        QCOMPARE(first->applyButton()->focusPolicy(), Qt::NoFocus);
        QCOMPARE(first->focusWidget(), static_cast<QWidget*>(first->accountEdit()));

        // Verify page: the hint stands right on the code input.
        verify->show();
        QTRY_COMPARE(verify->focusWidget(), static_cast<QWidget*>(verify->codeEdit()));
        frame = verify->contentFrame();
        auto* hint = frame->findChild<QLabel*>();
        QVERIFY(hint);
        QCOMPARE(hint->text(), QStringLiteral("The verify code will expire in 30 minutes."));
        QCOMPARE(hint->height(), 32);
        QCOMPARE(hint->styleSheet(), QSS_BLACK_TEXT.sheet());
        QCOMPARE(hint->contentsMargins().left(), 8);
        QCOMPARE(hint->contentsMargins().right(), 8);
        QVERIFY(hint->alignment() & Qt::AlignLeft);
        QCOMPARE(topIn(hint, frame), 16);
        QCOMPARE(topIn(verify->codeEdit(), frame), bottomIn(hint, frame));
        QCOMPARE(verify->codeEdit()->height(), 51);
        QCOMPARE(verify->codeEdit()->styleSheet(), QSS_CODE_EDIT.sheet());
        QCOMPARE(verify->codeEdit()->textMargins().left(), 8);
        QCOMPARE(verify->codeEdit()->textMargins().right(), 8);
        QCOMPARE(verify->codeEdit()->maxLength(), 20);
        QCOMPARE(verify->codeEdit()->contextMenuPolicy(), Qt::NoContextMenu);
        QCOMPARE(topIn(verify->nextButton(), frame) - bottomIn(verify->codeEdit(), frame), 19);
        QCOMPARE(verify->nextButton()->styleSheet(), QSS_BLUE_BUTTON.sheet());

        // Reset page: 0.01 H between the two password inputs.
        reset->show();
        QTRY_COMPARE(reset->focusWidget(), static_cast<QWidget*>(reset->newPasswordEdit()));
        frame = reset->contentFrame();
        for (PasswordEdit* e : {reset->newPasswordEdit(), reset->confirmEdit()}) {
            QCOMPARE(e->height(), 49);
            QCOMPARE(e->styleSheet(), QSS_ROUNDED_EDIT.sheet());
            QCOMPARE(e->textMargins().left(), 8);
            QCOMPARE(e->textMargins().right(), 8);
            QCOMPARE(e->echoMode(), QLineEdit::Password);
            QCOMPARE(e->maxLength(), 20);
        }
        QCOMPARE(topIn(reset->confirmEdit(), frame) - bottomIn(reset->newPasswordEdit(), frame), 6);
        QCOMPARE(topIn(reset->submitButton(), frame) - bottomIn(reset->confirmEdit(), frame), 19);
        QCOMPARE(reset->submitButton()->height(), 47);
    }

    void resetPasswordTyping_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("blanks") << " new pass 1 " << "newpass1";
        QTest::newRow("allowed signs") << "a~@#$^&*._+-" << "a~@#$^&*._+-";
        QTest::newRow("other signs") << "a!%(){}|\"'b" << "ab";
        QTest::newRow("Chinese") << QString(QChar(0x4e2d)) + "abc123" << "abc123";
        QTest::newRow("21 characters") << QString(21, QLatin1Char('x')) << QString(20, QLatin1Char('x'));
    }
    void resetPasswordTyping()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        KeyCatcher parent;
        auto* first = new ForgetPwdPage(&parent);
        parent.show();
        first->show();
        first->verifyPage()->show();
        ForgetPwdResetPage* reset = first->verifyPage()->resetPage();
        reset->show();
        for (PasswordEdit* e : {reset->newPasswordEdit(), reset->confirmEdit()}) {
            typeText(e, typed);
            QCOMPARE(e->text(), kept);
        }
        // Account and e-mail take anything.
        typeText(first->accountEdit(), typed.left(10));
        QCOMPARE(first->accountEdit()->text(), typed.left(10));
    }

    void emailPattern_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "a@b.com" << true;
        QTest::newRow("mixed local part") << "A.b-c_9@ex-ample.com" << true;
        QTest::newRow("upper-case domain") << "a@Example.com" << false;
        QTest::newRow("upper-case top level") << "a@example.COM" << false;
        QTest::newRow("two-letter top level") << "a@b.cn" << true;
        QTest::newRow("four-letter top level") << "a@b.info" << false;
        QTest::newRow("three labels") << "a@b.com.cn" << true;
        QTest::newRow("three labels, short middle") << "a@b.co.uk" << true;
        QTest::newRow("three labels, long end") << "a@b.com.abc" << false;
        QTest::newRow("three labels, long middle") << "a@mail.example.cn" << false;
        QTest::newRow("four labels") << "a@x.b.co.cn" << false;
        QTest::newRow("no at sign") << "ab.com" << false;
        QTest::newRow("plus sign") << "a+b@c.com" << false;
        QTest::newRow("underscore in domain") << "a@b_c.com" << false;
        QTest::newRow("blank inside") << "a b@c.com" << false;
    }
    void emailPattern()
    {
        QFETCH(QString, email);
        QFETCH(bool, valid);
        QCOMPARE(UserNewRegisterPage::isValidEmail(email), valid);
    }

    // Return in an input presses the page's button; the key goes no further.
    void returnKeyStaysOnPage()
    {
        PanelAnswerer answerer;
        {
            KeyCatcher parent;
            auto* page = new UserNewRegisterPage(&parent);
            parent.show();
            page->show();
            page->accountEdit()->setText(QStringLiteral("abcde"));
            QTest::keyClick(page->accountEdit(), Qt::Key_Return);
            QTRY_COMPARE(answerer.texts,
                         QStringList(QStringLiteral("Account, password and email can not be empty.")));
            QTest::keyClick(page->accountEdit(), Qt::Key_Enter);
            QTRY_COMPARE(answerer.texts.size(), 2);
            QCOMPARE(parent.keys, 0);
        }
        answerer.texts.clear();
        {
            KeyCatcher parent;
            auto* first = new ForgetPwdPage(&parent);
            parent.show();
            first->show();
            QTest::keyClick(first->emailEdit(), Qt::Key_Return);
            QTRY_COMPARE(answerer.texts, QStringList(QStringLiteral("Input your account.")));
            answerer.texts.clear();
            ForgetPwdVerifyPage* verify = first->verifyPage();
            verify->show();
            QTest::keyClick(verify->codeEdit(), Qt::Key_Return);
            QTRY_COMPARE(answerer.texts, QStringList(QStringLiteral("Input your verify code please.")));
            QTRY_COMPARE(verify->focusWidget(), static_cast<QWidget*>(verify->codeEdit()));
            answerer.texts.clear();
            ForgetPwdResetPage* reset = verify->resetPage();
            reset->show();
            reset->newPasswordEdit()->setText(QStringLiteral("abc"));
            reset->confirmEdit()->setText(QStringLiteral("abc"));
            QTest::keyClick(reset->confirmEdit(), Qt::Key_Enter);
            QTRY_COMPARE(answerer.texts,
                         QStringList(QStringLiteral("The password length must be between 6 and 20.")));
            QCOMPARE(parent.keys, 0);
        }
    }

    void registersTrimmedAccount()
    {
        KeyCatcher parent;
        auto* page = new UserNewRegisterPage(&parent);
        parent.show();
        page->show();
        PanelAnswerer answerer;
        QSignalSpy msgs(page, &BasePage::sendLocalMsg);
        const int discoveries = udpCount(QStringLiteral("1206"));
        const int requests = tcpCount(QStringLiteral("1200"));
        fillRegistration(page, QStringLiteral("  carol01 "), QStringLiteral("secret3"),
                         QStringLiteral(" carol@example.com "));
        const QString oldCode = page->verifyCode();
        USER_CLICK(page->submitButton());
        QTRY_COMPARE(answerer.texts, QStringList(QStringLiteral("The account registration is successful")));
        QTRY_COMPARE(msgs.count(), 1);
        QCOMPARE(msgs.at(0).at(0).value<quint16>(), quint16(ShowLoginPage));
        QVERIFY(msgs.at(0).at(1).toByteArray().isEmpty());
        QCOMPARE(page->registeredAccount(), QStringLiteral("carol01"));
        QCOMPARE(udpCount(QStringLiteral("1206")), discoveries + 1);
        QCOMPARE(tcpCount(QStringLiteral("1200")), requests + 1);
        for (QLineEdit* e : {page->accountEdit(), static_cast<QLineEdit*>(page->pwdEdit()),
                             static_cast<QLineEdit*>(page->verifyPwdEdit()), page->emailEdit(),
                             page->codeEdit()})
            QVERIFY(e->text().isEmpty());
        QVERIFY(page->verifyCode() != oldCode);
        QCOMPARE(page->codeButton()->text(), page->verifyCode());
        QVERIFY(page->findChildren<LoadingPage*>().isEmpty());

        // The same account again: refused by the service, the old code is spent.
        answerer.texts.clear();
        msgs.clear();
        fillRegistration(page, QStringLiteral("carol01"), QStringLiteral("secret3"),
                         QStringLiteral("carol@example.com"));
        const QString refusedCode = page->verifyCode();
        QMetaObject::invokeMethod(page, "on_btnSubmit_clicked");
        QCOMPARE(answerer.texts, QStringList(resultCodeText(2)));
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(page->accountEdit()->text(), QStringLiteral("carol01"));
        QCOMPARE(page->codeEdit()->text(), refusedCode);
        QVERIFY(page->verifyCode() != refusedCode);
        QCOMPARE(page->codeButton()->text(), page->verifyCode());
        answerer.texts.clear();
        QMetaObject::invokeMethod(page, "on_btnSubmit_clicked");
        QCOMPARE(answerer.texts, QStringList(QStringLiteral("Error verification code! Retry.")));

        // The account is usable with the password as registered.
        QVERIFY(signsIn(QStringLiteral("carol01"), QStringLiteral("secret3")));
    }

    void registrationDiscoveryRefusedOnce()
    {
        KeyCatcher parent;
        auto* page = new UserNewRegisterPage(&parent);
        parent.show();
        page->show();
        PanelAnswerer answerer;
        QSignalSpy msgs(page, &BasePage::sendLocalMsg);
        QVERIFY(connectValidServer(QStringLiteral("someone")));
        QVERIFY(standin.commandOk(QStringLiteral("discovery-result 26")));
        const int discoveries = udpCount(QStringLiteral("1206"));
        const int requests = tcpCount(QStringLiteral("1200"));
        fillRegistration(page, QStringLiteral("dora001"), QStringLiteral("secret4"),
                         QStringLiteral("dora@example.com"));
        const QString code = page->verifyCode();
        QMetaObject::invokeMethod(page, "on_btnSubmit_clicked");
        QCOMPARE(answerer.texts, QStringList(resultCodeText(26)));
        QCOMPARE(udpCount(QStringLiteral("1206")), discoveries + 1);
        QCOMPARE(tcpCount(QStringLiteral("1200")), requests);
        QCOMPARE(page->verifyCode(), code);
        QCOMPARE(page->accountEdit()->text(), QStringLiteral("dora001"));
        QVERIFY(page->findChildren<LoadingPage*>().isEmpty());

        // The next Submit goes straight to the request on the link there is.
        answerer.texts.clear();
        QMetaObject::invokeMethod(page, "on_btnSubmit_clicked");
        QCOMPARE(answerer.texts.size(), 1);
        QCOMPARE(udpCount(QStringLiteral("1206")), discoveries + 1);
        QCOMPARE(tcpCount(QStringLiteral("1200")), requests + 1);

        // Back keeps the fields; in again, the server is looked up anew.
        page->accountEdit()->setText(QStringLiteral("dora001"));
        emit page->navigationBar()->leftClicked();
        QTRY_VERIFY(!page->isVisible());
        QCOMPARE(page->accountEdit()->text(), QStringLiteral("dora001"));
        page->show();
        answerer.texts.clear();
        fillRegistration(page, QStringLiteral("dora002"), QStringLiteral("secret4"),
                         QStringLiteral("dora2@example.com"));
        QMetaObject::invokeMethod(page, "on_btnSubmit_clicked");
        QCOMPARE(answerer.texts, QStringList(resultCodeText(26)));
        QCOMPARE(udpCount(QStringLiteral("1206")), discoveries + 2);
    }

    // Closing the login window drops the overlays of a request still
    // waiting; the request ends later without touching them.
    void overlayDroppedWhileWaiting()
    {
        PanelAnswerer answerer;
        QVERIFY(connectValidServer(QStringLiteral("someone")));
        QVERIFY(standin.commandOk(QStringLiteral("silent 1200 on")));
        {
            KeyCatcher parent;
            auto* page = new UserNewRegisterPage(&parent);
            parent.show();
            page->show();
            fillRegistration(page, QStringLiteral("erik001"), QStringLiteral("secret5"),
                             QStringLiteral("erik@example.com"));
            const QString code = page->verifyCode();
            bool overlaySeen = false;
            QTimer::singleShot(300, page, [&] {
                overlaySeen = !page->findChildren<LoadingPage*>().isEmpty();
                page->dropLoadingOverlay();
                QTimer::singleShot(100, [] { setQuitting(true); });
            });
            QMetaObject::invokeMethod(page, "on_btnSubmit_clicked");
            QVERIFY(overlaySeen);
            QVERIFY(page->findChildren<LoadingPage*>().isEmpty());
            QCOMPARE(answerer.texts, QStringList(resultCodeText(255)));
            QVERIFY(page->verifyCode() != code);
            QCOMPARE(page->accountEdit()->text(), QStringLiteral("erik001"));
        }
        setQuitting(false);
        answerer.texts.clear();
        const quint64 id = addUser(QStringLiteral("fred001"), QStringLiteral("oldpass1"),
                                   QStringLiteral("fred@example.com"));
        QVERIFY(id != 0);
        QVERIFY(standin.commandOk(QStringLiteral("silent 1211 on")));
        {
            KeyCatcher parent;
            auto* first = new ForgetPwdPage(&parent);
            parent.show();
            first->show();
            first->accountEdit()->setText(QStringLiteral("fred001"));
            first->emailEdit()->setText(QStringLiteral("fred@example.com"));
            QMetaObject::invokeMethod(first, "on_btnApply_clicked");
            ForgetPwdVerifyPage* verify = first->verifyPage();
            QVERIFY(verify->isVisible());
            verify->codeEdit()->setText(mailedCode(QStringLiteral("fred001")));
            bool overlaySeen = false;
            QTimer::singleShot(300, verify, [&] {
                overlaySeen = !verify->findChildren<LoadingPage*>().isEmpty();
                first->closeLoadingPages();
                QTimer::singleShot(100, [] { setQuitting(true); });
            });
            QMetaObject::invokeMethod(verify, "on_btnNextStep_clicked");
            QVERIFY(overlaySeen);
            QVERIFY(verify->findChildren<LoadingPage*>().isEmpty());
            QCOMPARE(answerer.texts, QStringList(resultCodeText(255)));
            QVERIFY(verify->isVisible());
            QVERIFY(!verify->resetPage()->isVisible());
        }
        setQuitting(false);
    }

    // Return still reaches an input while the page waits for the service;
    // that press must not send a second request.
    void pressWhileWaitingIsIgnored()
    {
        PanelAnswerer answerer;
        QVERIFY(connectValidServer(QStringLiteral("someone")));
        {
            KeyCatcher parent;
            auto* page = new UserNewRegisterPage(&parent);
            parent.show();
            page->show();
            QSignalSpy msgs(page, &BasePage::sendLocalMsg);
            // The reply is kept until the second press has come.
            QVERIFY(standin.commandOk(QStringLiteral("hold 1200")));
            const int requests = tcpCount(QStringLiteral("1200"));
            fillRegistration(page, QStringLiteral("ivan001"), QStringLiteral("secret6"),
                             QStringLiteral("ivan@example.com"));
            QTimer::singleShot(150, page, [this, page] {
                QTest::keyClick(page->pwdEdit(), Qt::Key_Return);
                standin.commandOk(QStringLiteral("hold 1200 off"));
            });
            QMetaObject::invokeMethod(page, "on_btnSubmit_clicked");
            QCOMPARE(answerer.texts, QStringList(QStringLiteral("The account registration is successful")));
            QTest::qWait(100);
            QCOMPARE(tcpCount(QStringLiteral("1200")), requests + 1);
            QCOMPARE(msgs.count(), 1);
            QCOMPARE(answerer.texts.size(), 1);
        }
        answerer.texts.clear();
        QVERIFY(addUser(QStringLiteral("jana001"), QStringLiteral("oldpass1"), QStringLiteral("jana@example.com")));
        {
            KeyCatcher parent;
            auto* first = new ForgetPwdPage(&parent);
            parent.show();
            first->show();
            ForgetPwdVerifyPage* verify = first->verifyPage();
            // The reply is kept until the second press has come.
            QVERIFY(standin.commandOk(QStringLiteral("hold 1210")));
            const int firstSteps = tcpCount(QStringLiteral("1210"));
            first->accountEdit()->setText(QStringLiteral("jana001"));
            first->emailEdit()->setText(QStringLiteral("jana@example.com"));
            QTimer::singleShot(150, first, [this, first] {
                QTest::keyClick(first->emailEdit(), Qt::Key_Return);
                standin.commandOk(QStringLiteral("hold 1210 off"));
            });
            QMetaObject::invokeMethod(first, "on_btnApply_clicked");
            QTest::qWait(100);
            QCOMPARE(tcpCount(QStringLiteral("1210")), firstSteps + 1);
            QVERIFY(verify->isVisible());
            const QString code = mailedCode(QStringLiteral("jana001"));

            // The reply is kept until the second press has come.
            QVERIFY(standin.commandOk(QStringLiteral("hold 1211")));
            const int checks = tcpCount(QStringLiteral("1211"));
            verify->codeEdit()->setText(code);
            QTimer::singleShot(150, verify, [this, verify] {
                QTest::keyClick(verify->codeEdit(), Qt::Key_Return);
                standin.commandOk(QStringLiteral("hold 1211 off"));
            });
            QMetaObject::invokeMethod(verify, "on_btnNextStep_clicked");
            QTest::qWait(100);
            QCOMPARE(tcpCount(QStringLiteral("1211")), checks + 1);
            QVERIFY(verify->resetPage()->isVisible());

            ForgetPwdResetPage* reset = verify->resetPage();
            // The reply is kept until the second press has come.
            QVERIFY(standin.commandOk(QStringLiteral("hold 1212")));
            const int resets = tcpCount(QStringLiteral("1212"));
            reset->newPasswordEdit()->setText(QStringLiteral("newpass9"));
            reset->confirmEdit()->setText(QStringLiteral("newpass9"));
            QTimer::singleShot(150, reset, [this, reset] {
                QTest::keyClick(reset->confirmEdit(), Qt::Key_Return);
                standin.commandOk(QStringLiteral("hold 1212 off"));
            });
            QMetaObject::invokeMethod(reset, "on_btnSubmit_clicked");
            QTest::qWait(100);
            QCOMPARE(tcpCount(QStringLiteral("1212")), resets + 1);
            QCOMPARE(answerer.texts, QStringList(QStringLiteral("Change password successfully.")));
            QTRY_VERIFY(!first->isVisible());
        }
        QVERIFY(signsIn(QStringLiteral("jana001"), QStringLiteral("newpass9")));
    }

    void recoversWithMailedCode()
    {
        const quint64 id = addUser(QStringLiteral("gina001"), QStringLiteral("oldpass1"),
                                   QStringLiteral("gina@example.com"));
        QVERIFY(id != 0);
        KeyCatcher parent;
        auto* first = new ForgetPwdPage(&parent);
        parent.show();
        first->show();
        PanelAnswerer answerer;
        ForgetPwdVerifyPage* verify = first->verifyPage();
        ForgetPwdResetPage* reset = verify->resetPage();
        verify->codeEdit()->setText(QStringLiteral("left over"));
        const int discoveries = udpCount(QStringLiteral("1206"));
        QVERIFY(first->needServerLookup());

        // Wrong e-mail for the account: the service's answer, nothing moves on.
        first->accountEdit()->setText(QStringLiteral(" gina001 "));
        first->emailEdit()->setText(QStringLiteral("other@example.com"));
        USER_CLICK(first->applyButton());
        QTRY_COMPARE(answerer.texts, QStringList(resultCodeText(6)));
        QVERIFY(!verify->isVisible());
        QVERIFY(!first->needServerLookup());
        QCOMPARE(udpCount(QStringLiteral("1206")), discoveries + 1);
        QCOMPARE(first->emailEdit()->text(), QStringLiteral("other@example.com"));

        answerer.texts.clear();
        first->emailEdit()->setText(QStringLiteral(" gina@example.com "));
        QMetaObject::invokeMethod(first, "on_btnApply_clicked");
        QVERIFY2(answerer.texts.isEmpty(), qPrintable(answerer.texts.join(QLatin1Char('|'))));
        QCOMPARE(udpCount(QStringLiteral("1206")), discoveries + 1);
        QVERIFY(verify->isVisible());
        QCOMPARE(verify->userId(), id);
        QVERIFY(verify->codeEdit()->text().isEmpty());
        QVERIFY(first->findChildren<LoadingPage*>().isEmpty());
        const QString code = mailedCode(QStringLiteral("gina001"));
        QVERIFY(!code.isEmpty());

        // Blanks only: sent as an empty code, which the service refuses.
        const int checks = tcpCount(QStringLiteral("1211"));
        verify->codeEdit()->setText(QStringLiteral("   "));
        QMetaObject::invokeMethod(verify, "on_btnNextStep_clicked");
        QCOMPARE(answerer.texts, QStringList(resultCodeText(3)));
        QCOMPARE(tcpCount(QStringLiteral("1211")), checks + 1);
        QVERIFY(!reset->isVisible());
        QCOMPARE(verify->codeEdit()->text(), QStringLiteral("   "));

        // The mailed code with blanks around it passes.
        answerer.texts.clear();
        verify->codeEdit()->setText(QLatin1Char(' ') + code + QLatin1Char(' '));
        USER_CLICK(verify->nextButton());
        QTRY_VERIFY(reset->isVisible());
        QVERIFY2(answerer.texts.isEmpty(), qPrintable(answerer.texts.join(QLatin1Char('|'))));

        // Back on the reset page empties it; the verify page keeps its code.
        reset->newPasswordEdit()->setText(QStringLiteral("abcdef"));
        reset->confirmEdit()->setText(QStringLiteral("abcdef"));
        emit reset->navigationBar()->leftClicked();
        QTRY_VERIFY(!reset->isVisible());
        QVERIFY(reset->newPasswordEdit()->text().isEmpty());
        QVERIFY(reset->confirmEdit()->text().isEmpty());
        QVERIFY(verify->isVisible());
        QCOMPARE(verify->codeEdit()->text().trimmed(), code);
        QMetaObject::invokeMethod(verify, "on_btnNextStep_clicked");
        QVERIFY(reset->isVisible());

        // Local checks of the new password.
        const QString longest = QStringLiteral("Abcdefghij0123456789");
        struct Case { QString password, confirm, message; };
        const QList<Case> cases{
            {QString(), QString(), QStringLiteral("The password can not be empty.")},
            {QStringLiteral("abcde"), QStringLiteral("abcde"),
             QStringLiteral("The password length must be between 6 and 20.")},
            {longest, longest.toLower(), QStringLiteral("The new and confirmed passwords do not match. Retry it.")},
        };
        for (const Case& c : cases) {
            answerer.texts.clear();
            reset->newPasswordEdit()->setText(c.password);
            reset->confirmEdit()->setText(c.confirm);
            QMetaObject::invokeMethod(reset, "on_btnSubmit_clicked");
            QCOMPARE(answerer.texts, QStringList(c.message));
            QVERIFY(reset->isVisible());
            QCOMPARE(reset->newPasswordEdit()->text(), c.password);
        }

        answerer.texts.clear();
        reset->newPasswordEdit()->setText(longest);
        reset->confirmEdit()->setText(longest);
        USER_CLICK(reset->submitButton());
        QTRY_COMPARE(answerer.texts, QStringList(QStringLiteral("Change password successfully.")));
        QTRY_VERIFY(!first->isVisible());
        QVERIFY(!verify->isVisible());
        QVERIFY(!reset->isVisible());
        QVERIFY(first->accountEdit()->text().isEmpty());
        QVERIFY(first->emailEdit()->text().isEmpty());
        QVERIFY(reset->newPasswordEdit()->text().isEmpty());
        QVERIFY(reset->confirmEdit()->text().isEmpty());
        QVERIFY(!first->needServerLookup());
        QCOMPARE(parent.keys, 0);

        QVERIFY(signsIn(QStringLiteral("gina001"), longest));
        QVERIFY(!signsIn(QStringLiteral("gina001"), QStringLiteral("oldpass1")));
    }

    // Only the service's own answer says the client is too old; finding no
    // server is a network failure.
    void noServerMessage_data()
    {
        QTest::addColumn<bool>("registration");
        QTest::addColumn<int>("testMode");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("code");
        QTest::newRow("registration, test mode, no server listed") << true << 1 << "servers none" << 255;
        QTest::newRow("recovery, test mode, no server listed") << false << 1 << "servers none" << 255;
        QTest::newRow("registration, test mode, discovery result 26") << true << 1 << "discovery-result 26" << 26;
        QTest::newRow("recovery, discovery result 26") << false << 0 << "discovery-result 26" << 26;
    }
    void noServerMessage()
    {
        QFETCH(bool, registration);
        QFETCH(int, testMode);
        QFETCH(QString, control);
        QFETCH(int, code);
        struct Restore {
            ~Restore() { NetworkConfig::getInstance()->IsTestMode = 0; }
        } restore;
        NetworkConfig::getInstance()->IsTestMode = quint8(testMode);
        QVERIFY(standin.commandOk(control));
        KeyCatcher parent;
        parent.show();
        PanelAnswerer answerer;
        if (registration) {
            auto* page = new UserNewRegisterPage(&parent);
            page->show();
            fillRegistration(page, QStringLiteral("nina001"), QStringLiteral("secret4"),
                             QStringLiteral("nina@example.com"));
            QMetaObject::invokeMethod(page, "on_btnSubmit_clicked");
        } else {
            auto* first = new ForgetPwdPage(&parent);
            first->show();
            first->accountEdit()->setText(QStringLiteral("nina001"));
            first->emailEdit()->setText(QStringLiteral("nina@example.com"));
            QMetaObject::invokeMethod(first, "on_btnApply_clicked");
        }
        QCOMPARE(answerer.texts, QStringList(resultCodeText(quint8(code))));
    }

    void recoveryDiscoveryRefusedOnce()
    {
        QVERIFY(addUser(QStringLiteral("hugo001"), QStringLiteral("oldpass1"), QStringLiteral("hugo@example.com")));
        KeyCatcher parent;
        auto* first = new ForgetPwdPage(&parent);
        parent.show();
        first->show();
        PanelAnswerer answerer;
        QVERIFY(connectValidServer(QStringLiteral("someone")));
        QVERIFY(standin.commandOk(QStringLiteral("discovery-result 26")));
        const int discoveries = udpCount(QStringLiteral("1206"));
        const int requests = tcpCount(QStringLiteral("1210"));
        first->accountEdit()->setText(QStringLiteral("hugo001"));
        first->emailEdit()->setText(QStringLiteral("hugo@example.com"));
        QMetaObject::invokeMethod(first, "on_btnApply_clicked");
        QCOMPARE(answerer.texts, QStringList(resultCodeText(26)));
        QCOMPARE(udpCount(QStringLiteral("1206")), discoveries + 1);
        QCOMPARE(tcpCount(QStringLiteral("1210")), requests);
        QVERIFY(!first->needServerLookup());
        QVERIFY(first->findChildren<LoadingPage*>().isEmpty());
        QCOMPARE(first->accountEdit()->text(), QStringLiteral("hugo001"));

        // The next Apply sends the first step without asking again.
        answerer.texts.clear();
        QMetaObject::invokeMethod(first, "on_btnApply_clicked");
        QCOMPARE(udpCount(QStringLiteral("1206")), discoveries + 1);
        QCOMPARE(tcpCount(QStringLiteral("1210")), requests + 1);

        // Back empties the page and asks for a lookup next time.
        first->verifyPage()->hide();
        first->verifyPage()->codeEdit()->setText(QStringLiteral("kept"));
        first->verifyPage()->show();
        emit first->verifyPage()->navigationBar()->leftClicked();
        QTRY_VERIFY(!first->verifyPage()->isVisible());
        QCOMPARE(first->verifyPage()->codeEdit()->text(), QStringLiteral("kept"));
        emit first->navigationBar()->leftClicked();
        QTRY_VERIFY(!first->isVisible());
        QVERIFY(first->accountEdit()->text().isEmpty());
        QVERIFY(first->emailEdit()->text().isEmpty());
        QVERIFY(first->needServerLookup());
    }
};

QTEST_MAIN(TstRegisterRecoveryPages)
#include "tst_RegisterRecoveryPages.moc"
