/*
 * Drives the feedback, signature, portrait, password and e-mail pages through their widgets
 * against a service process that is started once for the run. The results are checked in up to
 * three places: what the page shows, what the service stored or counted, and what the local
 * database holds. Before each test, init creates and signs in a new account and seeds its cached
 * user row; cleanup signs it out again. Tests script the service with text commands such as
 * "answer 1213 22", which must be sent before the click they are to affect. Request counts are
 * compared as differences from a value taken earlier in the same test.
 */
#include "AccountSafePage.h"
#include "ClientSession.h"
#include "CloudStandinProcess.h"
#include "CppSQLite3Query.h"
#include "GroupButton.h"
#include "HintMsgPage.h"
#include "InputPacket.h"
#include "LocalDBOperator.h"
#include "LoginInfoTable.h"
#include "NavigationBar.h"
#include "NetworkConfig.h"
#include "NetworkState.h"
#include "PasswordEdit.h"
#include "RequestWait.h"
#include "SoftwareFeedBackPage.h"
#include "UserAlterHeadPortraitPage.h"
#include "UserAlterPasswordPage.h"
#include "UserAlterSignaturePage.h"
#include "UserInfo.h"
#include "UserInfoTable.h"
#include "UserLoginPage.h"
#include "UserLoginProcessor.h"
#include "UserSettingPage.h"
#include "UserSight.h"
#include "UserVerifyNewMailPage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTest>

// The account pages signed in to the stand-in service; each test has an
// account of its own.
class TstAccountPages : public QObject
{
    Q_OBJECT
private:
    CloudStandinProcess standin;
    QTemporaryDir m_dir;
    int m_serial = 0;
    QString m_name;
    QString m_mail;
    quint64 m_id = 0;

    // Reads the first column of the first row straight from the service's database file, over a
    // read-only connection. The result is an invalid QVariant if opening or executing fails or no
    // row matches, which the feedback test uses to tell that nothing was stored.
    QVariant standinValue(const QString& sql, const QVariantList& args = QVariantList())
    {
        QVariant out;
        {
            // The connection and the query live in this inner scope because Qt requires them to be
            // gone before removeDatabase is called for their name.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("standin-view"));
            db.setDatabaseName(QDir(standin.dataDir()).filePath(QStringLiteral("standin.sqlite")));
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (db.open()) {
                QSqlQuery q(db);
                q.prepare(sql);
                for (const QVariant& a : args)
                    q.addBindValue(a);
                if (q.exec() && q.next())
                    out = q.value(0);
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("standin-view"));
        return out;
    }
    // A column name cannot be bound as a parameter, so it is put into the SQL text and callers
    // pass literals; the id is bound.
    QVariant accountValue(const char* column)
    {
        return standinValue(QStringLiteral("SELECT %1 FROM accounts WHERE id = ?").arg(QLatin1String(column)),
                            {qint64(m_id)});
    }

    // Asks the service how many requests with this command code it has taken. A failed command
    // gives -1, which no real count can be.
    int tcpCount(const QString& cmd)
    {
        QString rest;
        if (!standin.commandOk(QStringLiteral("count ") + cmd, &rest))
            return -1;
        // Only the field before the first space counts: a reply of "2 5" gives 2.
        return rest.section(QLatin1Char(' '), 0, 0).toInt();
    }

    // Returns the account id, or 0 if connecting or logging in fails. Tests also call it to prove
    // that a password no longer works.
    quint64 signIn(const QString& name, const QString& password)
    {
        enterLocalMode();
        QList<quint64> ids;
        if (!connectValidServer(name))
            return 0;
        const auto r = userLogin(name, password, ids, 0);
        if (r.first != 1)
            return 0;
        // Reached only after a successful login; a failed attempt leaves the application in local
        // mode with the current user unchanged here.
        enterOnlineMode();
        setCurrentUserId(r.second);
        setCurrentUserName(name);
        return r.second;
    }

    // Looks a name up in the saved login list, matching case exactly. Without a match it returns a
    // default row, so callers that must know the row exists compare userName as well.
    LoginInfoRow savedLogin(const QString& name)
    {
        LoginInfoRow found;
        CppSQLite3Query q;
        queryLoginInfoList(q);
        while (!q.eof()) {
            LoginInfoRow row;
            readLoginInfoRow(q, row);
            if (row.userName == name)
                found = row;
            LocalDBOperator::nextRow(q);
        }
        // The loop has no early exit, so the query is finalized and finishQuery called whether or
        // not the name was found.
        q.finalize();
        LocalDBOperator::getInstance()->finishQuery();
        return found;
    }

    // A failed QVERIFY returns from this helper only: the calling test is marked as failed but
    // runs on.
    static void clickOk(HintMsgPage* hint)
    {
        QVERIFY(hint->isVisible());
        USER_CLICK(hint->okButton());
    }

private slots:
    void initTestCase()
    {
        // Qt finds the argument types of queued signals by name, and a non-const reference
        // parameter is spelled with the ampersand.
        qRegisterMetaType<InputPacket>("InputPacket&");
        QVERIFY(m_dir.isValid());
        // Files written under relative paths now land in the temporary directory, which is removed
        // together with m_dir.
        QDir::setCurrent(m_dir.path());
        // Guards the real home directory: init deletes Documents below homePath recursively, so
        // the run must stop here unless the home is a test one.
        QVERIFY(QDir::homePath().contains(QStringLiteral("testhome")));
        QVERIFY2(standin.start(), qPrintable(standin.errorString()));
        NetworkConfig* cfg = NetworkConfig::getInstance();
        // The normal and the test address are both set to the local service, so neither pair can
        // lead elsewhere.
        cfg->ServerName = cfg->ServerNameTest = standin.host();
        cfg->ServerPort = cfg->ServerPortTest = standin.port();
        cfg->IsTestMode = 0;
        // Owner of the address the e-mail change finds taken.
        QVERIFY(standin.commandOk(QStringLiteral("adduser other0 secret1 other@example.com")));
    }

    void init()
    {
        setQuitting(false);
        // Comes before adduser, so the new account is added after the reset. The account from
        // initTestCase has to outlast it, since an e-mail row relies on that address being taken.
        QVERIFY(standin.commandOk(QStringLiteral("reset")));
        ++m_serial;
        m_name = QStringLiteral("Fay%1").arg(m_serial);
        m_mail = QStringLiteral("fay%1@example.com").arg(m_serial);
        QVERIFY(standin.commandOk(QStringLiteral("adduser %1 secret1 %2").arg(m_name, m_mail)));
        m_id = signIn(m_name, QStringLiteral("secret1"));
        QVERIFY(m_id != 0);
        // The table must exist before saveToDB. The signature test starts from "old" and the
        // portrait test from image 3; the e-mail is left unset, which emailChange relies on at its
        // end.
        createUserInfoTable(m_id);
        UserInfo info(m_id);
        info.userName = m_name;
        info.signature = QStringLiteral("old");
        info.headImageId = 3;
        info.saveToDB();
        QDir(QDir::homePath() + QStringLiteral("/Documents")).removeRecursively();
    }

    void cleanup()
    {
        // The "no reply" row shortens a time-out. Clearing it here works even when a failed check
        // made the test return early.
        clearRequestTimeouts();
        // A test that stopped halfway may already be in local mode, where there is no session to
        // log out of.
        if (isOnlineMode())
            userLogout(m_id);
        enterLocalMode();
    }

    void cleanupTestCase()
    {
        setQuitting(true);
        standin.stop();
    }

    // An empty answer lets the service process the request normally; otherwise the text is sent as
    // a command that fixes the result code for 1E00. A known and an unknown error code must lead
    // to the same message.
    void feedbackSent_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("stored") << QString()
                                << "Thanks, Your advice has been submitted to the DUNMARSH technology office.";
        QTest::newRow("refused") << "answer 1E00 22" << "Failed to submit, retry.";
        QTest::newRow("unknown code") << "answer 1E00 99" << "Failed to submit, retry.";
    }
    void feedbackSent()
    {
        QFETCH(QString, answer);
        QFETCH(QString, message);
        if (!answer.isEmpty())
            QVERIFY(standin.commandOk(answer));
        const int sentBefore = tcpCount(QStringLiteral("1E00"));
        SoftwareFeedBackPage page(nullptr);
        QSignalSpy msgs(&page, &BasePage::sendLocalMsg);
        page.show();
        // Spaces at both ends and a line break make any trimming or joining of the text show up in
        // the comparison.
        const QString text = QStringLiteral("  More dark mode,\nplease.  ");
        page.textEdit()->setPlainText(text);
        USER_CLICK(page.navigationBar()->rightButton());
        // Polled, because the message may appear only after the click has returned.
        QTRY_VERIFY(page.hintPage()->isVisible());
        QCOMPARE(page.hintPage()->messageLabel()->text(), message);
        // One click must send exactly one request, also when the service refuses it.
        QCOMPARE(tcpCount(QStringLiteral("1E00")) - sentBefore, 1);
        const QVariant row = standinValue(QStringLiteral("SELECT text FROM feedback WHERE account_id = ?"), {qint64(m_id)});
        clickOk(page.hintPage());
        // The typed text survives OK in both outcomes, so a refused message can be sent again.
        QCOMPARE(page.textEdit()->toPlainText(), text);
        if (answer.isEmpty()) {
            // Stored untrimmed; OK leaves for the settings tab.
            QCOMPARE(row.toString(), text);
            QVERIFY(page.isHidden());
            QCOMPARE(msgs.count(), 1);
            QCOMPARE(msgs.at(0).at(0).toUInt(), 3u);
        } else {
            QVERIFY(!row.isValid());
            QVERIFY(page.isVisible());
            QCOMPARE(msgs.count(), 0);
        }
    }

    // The "sent" column is what the service must hold afterwards. For the refused row that is
    // "old", the value set before the page opens.
    void signatureSent_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("message");
        // Line feeds are expected to be dropped before sending, which leaves the four runs of 23
        // letters, 92 in all. Other spacing is kept, as the "untrimmed" row shows.
        const QString withFeeds = QString(23, QLatin1Char('a')) + QLatin1Char('\n') + QString(23, QLatin1Char('b'))
                                  + QLatin1Char('\n') + QString(23, QLatin1Char('c')) + QLatin1Char('\n')
                                  + QString(23, QLatin1Char('d'));
        QTest::newRow("96 with line feeds") << withFeeds << QString() << QString(withFeeds).remove(QLatin1Char('\n'))
                                            << QString();
        QTest::newRow("untrimmed") << "  hi there  " << QString() << "  hi there  " << QString();
        QTest::newRow("emptied") << "" << QString() << "" << QString();
        QTest::newRow("refused") << "new one" << "answer 1217 22" << "old" << resultCodeText(22);
    }
    void signatureSent()
    {
        QFETCH(QString, typed);
        QFETCH(QString, answer);
        QFETCH(QString, sent);
        QFETCH(QString, message);
        QVERIFY(typed.size() <= 96);
        // init puts "old" only into the local cache; this gives the service the same start value.
        // It runs before the scripted answer, so that a refusal meets the page's request and not
        // this one.
        QCOMPARE(modifySignature(QStringLiteral("old")), quint8(1));
        if (!answer.isEmpty())
            QVERIFY(standin.commandOk(answer));
        UserSettingPage info(nullptr);
        info.loadUserInfo(m_id);
        info.show();
        USER_CLICK(info.signatureRow());
        UserAlterSignaturePage* page = info.signaturePage();
        QVERIFY(page->isVisible());
        QCOMPARE(page->textEdit()->toPlainText(), QStringLiteral("old"));
        QSignalSpy changed(page, &UserAlterSignaturePage::userInfoChanged);
        page->textEdit()->setPlainText(typed);
        QCOMPARE(page->textEdit()->toPlainText(), typed);
        USER_CLICK(page->navigationBar()->rightButton());
        // Compared without polling: the test counts on the request being finished when the click
        // returns.
        QCOMPARE(accountValue("signature").toString(), sent);
        // A fresh object read from the database shows what was saved, independent of what the page
        // holds in memory.
        UserInfo cached(m_id);
        cached.loadFromDB(m_id);
        if (message.isEmpty()) {
            QVERIFY(page->isHidden());
            QCOMPARE(changed.count(), 1);
            QCOMPARE(changed.at(0).at(0).toString(), sent);
            QCOMPARE(cached.signature, sent);
            // The settings row shows the shortened form, so the expected text goes through the
            // same function.
            QCOMPARE(info.signatureRow()->rightTextLabel()->text(), UserSettingPage::shortened(sent));
        } else {
            QCOMPARE(page->hintPage()->messageLabel()->text(), message);
            clickOk(page->hintPage());
            QVERIFY(page->isVisible());
            QCOMPARE(changed.count(), 0);
            QCOMPARE(cached.signature, QStringLiteral("old"));
            QCOMPARE(page->textEdit()->toPlainText(), typed);
        }
    }

    // The steps build on each other with one page and one spy: the change count is 1 after the
    // photo, 2 after the built-in portrait and still 2 after the refusal.
    void portraitSubmitted()
    {
        UserSettingPage info(nullptr);
        info.loadUserInfo(m_id);
        info.show();
        UserAlterHeadPortraitPage* page = info.headPortraitPage();
        const QString saved = UserAlterHeadPortraitPage::savedPicturePath(m_id);

        // Without a selection Submit only closes the page.
        USER_CLICK(info.headRow());
        QVERIFY(page->isVisible());
        // Image 3 comes from the user row that init saved, so the page must open with that row
        // selected.
        QCOMPARE(page->selectedRow(), page->row(3));
        page->row(3)->setRightIcon(QPixmap());
        QSignalSpy changed(page, &UserAlterHeadPortraitPage::userInfoChanged);

        // A photo: row 0 appears; choosing and submitting it saves the picture.
        QImage photo(240, 240, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        // Written before handleUserHead(true) is called, so that the file is there when row 0
        // comes up.
        QVERIFY(photo.save(UserAlterHeadPortraitPage::photoPath(m_id), "JPG"));
        page->handleUserHead(true);
        QVERIFY(page->row(0)->isVisibleTo(page));
        USER_CLICK(page->row(0));
        // Polled, since the selection may change only after the click has returned.
        QTRY_COMPARE(page->selectedRow(), page->row(0));
        USER_CLICK(page->navigationBar()->rightButton());
        QVERIFY(page->isHidden());
        QCOMPARE(accountValue("head").toInt(), 0);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toUInt(), 0u);
        QVERIFY(QFile::exists(saved));
        // The 240 by 240 photo must be saved scaled down to 200 by 200.
        QCOMPARE(QImage(saved).size(), QSize(200, 200));
        QCOMPARE(info.headPicturePath(), saved);
        UserInfo cached(m_id);
        cached.loadFromDB(m_id);
        QCOMPARE(cached.headImageId, quint8(0));

        // A built-in portrait leaves the saved picture as it is.
        const QByteArray before = [&saved]() {
            QFile f(saved);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        USER_CLICK(info.headRow());
        // Reopening must offer the saved picture again in row 0, now as the current choice.
        QVERIFY(page->hasOwnPicture());
        QCOMPARE(page->selectedRow(), page->row(0));
        USER_CLICK(page->row(12));
        QTRY_COMPARE(page->selectedRow(), page->row(12));
        USER_CLICK(page->navigationBar()->rightButton());
        QCOMPARE(accountValue("head").toInt(), 12);
        // The number is padded to three digits in the resource name: 12 becomes uhead012.
        QCOMPARE(info.headPicturePath(), QStringLiteral(":/Img_UserHead/Images/UserHead/uhead012.png"));
        QFile f(saved);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);

        // Refused: message, page stays, cache unchanged.
        QVERIFY(standin.commandOk(QStringLiteral("answer 1218 21")));
        USER_CLICK(info.headRow());
        USER_CLICK(page->row(7));
        QTRY_COMPARE(page->selectedRow(), page->row(7));
        USER_CLICK(page->navigationBar()->rightButton());
        QCOMPARE(page->hintPage()->messageLabel()->text(), resultCodeText(21));
        clickOk(page->hintPage());
        QVERIFY(page->isVisible());
        // The service, the cache and the change count must all still show the second step's
        // result, 12, although row 7 is selected on the page.
        QCOMPARE(accountValue("head").toInt(), 12);
        cached.loadFromDB(m_id);
        QCOMPARE(cached.headImageId, quint8(12));
        QCOMPARE(changed.count(), 2);
    }

    // The account's password is "secret1". Outer spaces are ignored and case matters.
    void originalPassword_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("wrong") << "secret2" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("spaces only") << "   " << false;
        QTest::newRow("other case") << "SECRET1" << false;
        // Latin-1 has no code for the last character, so converting the text loses it; the result
        // must still not pass for "secret1".
        QTest::newRow("non-Latin-1") << QStringLiteral("secret1中") << false;
        QTest::newRow("right") << "secret1" << true;
        QTest::newRow("space-padded") << "  secret1 " << true;
    }
    void originalPassword()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        const int codeRequests = tcpCount(QStringLiteral("1214"));
        AccountSafePage page(nullptr);
        page.loadUserInfo(m_id);
        page.show();
        QCOMPARE(page.accountRow()->rightTextLabel()->text(), m_name);
        // Both buttons go through the same password check. The text is typed anew for each,
        // because a click empties the field whether or not the password was right.
        for (QPushButton* button : {page.passwordButton(), page.mailButton()}) {
            page.passwordEdit()->setText(typed);
            USER_CLICK(button);
            QCOMPARE(page.passwordEdit()->text(), QString());
            QCOMPARE(page.hintPage()->isVisible(), !accepted);
            if (!accepted) {
                QCOMPARE(page.hintPage()->messageLabel()->text(), QStringLiteral("Error password, retry please."));
                clickOk(page.hintPage());
            }
            if (button == page.passwordButton()) {
                QCOMPARE(page.passwordPage()->isVisible(), accepted);
                // After a refusal the label must still be empty: the password page is filled in
                // only once the check has passed.
                QCOMPARE(page.passwordPage()->accountLabel()->text(), accepted ? m_name : QString());
                // The user leaves the password page before asking for the e-mail change.
                page.passwordPage()->hide();
            }
        }
        // "Change Email" asked for the code without a further click.
        QCOMPARE(page.mailPage()->isVisible(), accepted);
        // Both buttons were clicked, but only the e-mail one asks for a code, so an accepted
        // password adds one request and not two.
        QCOMPARE(tcpCount(QStringLiteral("1214")) - codeRequests, accepted ? 1 : 0);
        if (accepted)
            QCOMPARE(page.mailPage()->infoLabel()->text(), QStringLiteral("The verify code will expire in 30 minutes."));
    }

    // The rows cover both ends of the allowed length, 6 and 20, which are themselves accepted.
    void passwordChange_data()
    {
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("message");
        const QString length = QStringLiteral("The password length is between 6 and 20.");
        const QString mismatch = QStringLiteral("The new and confirmed passwords do not match. Retry it.");
        const QString done = QStringLiteral("The password is changed. Please login again.");
        QTest::newRow("5 characters") << "abcde" << "abcde" << "" << length;
        // Eight characters are typed, but five remain after trimming, and the length rule applies
        // to those.
        QTest::newRow("5 after trimming") << " abcde  " << " abcde  " << "" << length;
        QTest::newRow("case mismatch") << "abcdef" << "ABCDEF" << "" << mismatch;
        QTest::newRow("6 characters") << "abcdef" << "abcdef" << "" << done;
        QTest::newRow("20 characters") << "abcdefghij0123456789" << "abcdefghij0123456789" << "" << done;
        // The two fields differ as typed and match once trimmed, so this counts as a valid change
        // to "pass99".
        QTest::newRow("space-padded") << "  pass99 " << "pass99" << "" << done;
        QTest::newRow("refused") << "abcdef" << "abcdef" << "answer 1213 22" << resultCodeText(22);
    }
    void passwordChange()
    {
        QFETCH(QString, newPassword);
        QFETCH(QString, confirm);
        QFETCH(QString, answer);
        QFETCH(QString, message);
        if (!answer.isEmpty())
            QVERIFY(standin.commandOk(answer));
        // Saved under the lower-case name, such as fay7 for Fay7, so clearing the remembered
        // password has to find the row despite the different case.
        LoginInfoRow remembered;
        remembered.userName = m_name.toLower();
        remembered.userPWD = QStringLiteral("0a0b0c");
        remembered.rememberPWD = 1;
        remembered.autoLogin = 1;
        // A tiny start value, so that the later check for more than 1000000 proves the field was
        // rewritten.
        remembered.lastLogin = 5;
        writeLoginInfo(remembered, 0);
        const QByteArray digestBefore = accountValue("digest").toByteArray();
        const int changesBefore = tcpCount(QStringLiteral("1213"));
        const int logoutsBefore = tcpCount(QStringLiteral("1205"));

        AccountSafePage safe(nullptr);
        safe.loadUserInfo(m_id);
        safe.show();
        // Attached before the first click so that the complete message sequence is recorded.
        QSignalSpy msgs(&safe, &BasePage::sendLocalMsg);
        safe.passwordEdit()->setText(QStringLiteral("secret1"));
        USER_CLICK(safe.passwordButton());
        UserAlterPasswordPage* page = safe.passwordPage();
        QVERIFY(page->isVisible());
        page->newPasswordEdit()->setText(newPassword);
        page->confirmEdit()->setText(confirm);
        // Enter submits; spaces are not typed there, so padded texts take the button.
        if (confirm.contains(QLatin1Char(' ')))
            USER_CLICK(page->navigationBar()->rightButton());
        else
            QTest::keyClick(page->confirmEdit(), Qt::Key_Return);
        QTRY_VERIFY(page->hintPage()->isVisible());
        QCOMPARE(page->hintPage()->messageLabel()->text(), message);
        const bool changed = message.startsWith(QLatin1String("The password is changed"));
        // Length and mismatch errors are found by the page itself and must send nothing; success
        // and refusal each take one request.
        const int sends = message.startsWith(QLatin1String("The password length")) || message.contains(QLatin1String("match"))
                              ? 0
                              : 1;
        QCOMPARE(tcpCount(QStringLiteral("1213")) - changesBefore, sends);
        const QByteArray digest = accountValue("digest").toByteArray();
        // The service holds the MD5 of the trimmed Latin-1 text, so "  pass99 " is stored as the
        // digest of "pass99".
        if (changed)
            QCOMPARE(digest, QCryptographicHash::hash(newPassword.trimmed().toLatin1(), QCryptographicHash::Md5));
        else
            QCOMPARE(digest, digestBefore);
        clickOk(page->hintPage());
        if (!changed) {
            // OK on an error changes nothing.
            QVERIFY(page->isVisible());
            QVERIFY(isOnlineMode());
            QCOMPARE(msgs.count(), 0);
            // The remembered login may be cleared only after a successful change, so here both the
            // flag and the password must be as written above.
            QCOMPARE(savedLogin(remembered.userName).rememberPWD, 1);
            QCOMPARE(savedLogin(remembered.userName).userPWD, remembered.userPWD);
            return;
        }
        QList<uint> codes;
        for (const QList<QVariant>& m : msgs)
            codes << m.at(0).toUInt();
        // Comparing the list as a whole fixes the order of the messages as well as their number.
        QCOMPARE(codes, (QList<uint>{11, 3, 26, 3}));
        QVERIFY(isLocalMode());
        QVERIFY(page->isHidden());
        QVERIFY(safe.isHidden());
        // The logout may reach the service after the pages have closed, so its count is polled.
        QTRY_COMPARE(tcpCount(QStringLiteral("1205")) - logoutsBefore, 1);
        const LoginInfoRow after = savedLogin(remembered.userName);
        // The row itself must remain: only the password and the two flags are cleared. The name
        // check rules out the default row that savedLogin returns when nothing matches.
        QCOMPARE(after.userName, remembered.userName);
        QCOMPARE(after.userPWD, QString());
        QCOMPARE(after.rememberPWD, 0);
        QCOMPARE(after.autoLogin, 0);
        QVERIFY(after.lastLogin > 1000000);
        // The new password signs in, the old one no longer.
        QVERIFY(signIn(m_name, QStringLiteral("secret1")) == 0);
        // Comes after the failed attempt, so the test ends online and cleanup can log the account
        // out.
        QCOMPARE(signIn(m_name, newPassword.trimmed()), m_id);
    }

    // Going back closes only the password page and sends no local message, unlike a completed
    // change.
    void passwordPageBack()
    {
        AccountSafePage safe(nullptr);
        safe.loadUserInfo(m_id);
        safe.show();
        QSignalSpy msgs(&safe, &BasePage::sendLocalMsg);
        safe.passwordEdit()->setText(QStringLiteral("secret1"));
        USER_CLICK(safe.passwordButton());
        QVERIFY(safe.passwordPage()->isVisible());
        // The field's own limit equals the longest password that the length check accepts.
        QCOMPARE(safe.passwordPage()->newPasswordEdit()->maxLength(), 20);
        QCOMPARE(safe.passwordPage()->newPasswordEdit()->echoMode(), QLineEdit::Password);
        USER_CLICK(safe.passwordPage()->navigationBar()->leftButton());
        QVERIFY(safe.passwordPage()->isHidden());
        QVERIFY(safe.isVisible());
        QCOMPARE(msgs.count(), 0);
    }

    // In the code column "right" stands for the code actually mailed; other texts are typed as
    // they are. A result of 0 means that the page rejects the input itself and sends nothing.
    // Sticky rows are those where OK also closes the page.
    void emailChange_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("address");
        QTest::addColumn<quint8>("result");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("sticky");
        QTest::newRow("changed") << "" << "right" << " new.fay@mail.example.com " << quint8(1)
                                 << "Change email successfully." << false;
        QTest::newRow("four-letter top level") << "" << "right" << "fay@b.info" << quint8(1)
                                               << "Change email successfully." << false;
        QTest::newRow("used by another account")
            << "" << "right" << "other@example.com" << quint8(7)
            << "<p align=\"left\">Error. The email has been used and try again in another email.</p>" << true;
        QTest::newRow("expired") << "expire" << "right" << "fresh@example.com" << quint8(23) << resultCodeText(23)
                                 << true;
        QTest::newRow("wrong code") << "" << "000000x" << "fresh@example.com" << quint8(3) << resultCodeText(3)
                                    << false;
        QTest::newRow("no reply") << "silent 1215" << "right" << "fresh@example.com" << quint8(255)
                                  << resultCodeText(255) << false;
        // The message shows the unknown code in hexadecimal: 99 is 0x63.
        QTest::newRow("unknown code") << "answer 1215 99" << "right" << "fresh@example.com" << quint8(99)
                                      << "Operation failed. unknown error code: 0x63" << false;
        QTest::newRow("empty code") << "" << "" << "fresh@example.com" << quint8(0)
                                    << "Input your verify code please." << false;
        QTest::newRow("malformed address") << "" << "right" << "fresh@Example.com" << quint8(0)
                                           << "Error email! Check it." << false;
    }
    void emailChange()
    {
        QFETCH(QString, setup);
        QFETCH(QString, code);
        QFETCH(QString, address);
        QFETCH(quint8, result);
        QFETCH(QString, message);
        QFETCH(bool, sticky);
        const int secondSteps = tcpCount(QStringLiteral("1215"));
        AccountSafePage safe(nullptr);
        safe.loadUserInfo(m_id);
        safe.show();
        safe.passwordEdit()->setText(QStringLiteral("secret1"));
        USER_CLICK(safe.mailButton());
        UserVerifyNewMailPage* page = safe.mailPage();
        QVERIFY(page->isVisible());
        QVERIFY(page->hintPage()->isHidden());
        // Done after the page has opened, because opening it requests the code and only then is
        // there one to expire. The account name is known only at run time, so it is added here.
        if (setup == QLatin1String("expire"))
            QVERIFY(standin.commandOk(QStringLiteral("expire ") + m_name));
        else if (!setup.isEmpty())
            QVERIFY(standin.commandOk(setup));
        // Never answered: the time-out is the normal path, so it may be short.
        if (setup.startsWith(QLatin1String("silent")))
            setRequestTimeoutFor(0x1215, 200);
        QString mailed;
        // The code is fetched from the service and typed with a space on each side, so submitting
        // it also tests trimming.
        QVERIFY(standin.commandOk(QStringLiteral("code ") + m_name, &mailed));
        page->codeEdit()->setText(code == QLatin1String("right") ? QStringLiteral(" %1 ").arg(mailed.trimmed()) : code);
        page->emailEdit()->setText(address);
        USER_CLICK(page->submitButton());
        QTRY_VERIFY(page->hintPage()->isVisible());
        QCOMPARE(page->hintPage()->messageLabel()->text(), message);
        // The client may give up on a silenced request before the stand-in takes it.
        QTRY_COMPARE(tcpCount(QStringLiteral("1215")) - secondSteps, result == 0 ? 0 : 1);
        // A lost reply ("silent") still leaves the service's change made.
        const bool stored = result == 1 || setup.startsWith(QLatin1String("silent"));
        QCOMPARE(accountValue("email").toString(), stored ? address.trimmed() : m_mail);
        QCOMPARE(page->submitValue(), sticky);
        clickOk(page->hintPage());
        QCOMPARE(page->isVisible(), !sticky);
        if (sticky) {
            // Sticky: OK on any later message of the page closes it too.
            page->show();
            // An empty code gives a message without any request. In the "empty code" row OK on
            // that message leaves the page open, so closing here can only come from the earlier
            // sticky result.
            page->codeEdit()->clear();
            USER_CLICK(page->submitButton());
            QCOMPARE(page->hintPage()->messageLabel()->text(), QStringLiteral("Input your verify code please."));
            clickOk(page->hintPage());
            QVERIFY(page->isHidden());
        }
        // Nothing is stored locally.
        UserInfo cached(m_id);
        cached.loadFromDB(m_id);
        QCOMPARE(cached.userEmail, QString());
    }

    // The refusal hits the code request that opening the page sends, so the message is up without
    // a submit.
    void emailCodeRequestRefused()
    {
        QVERIFY(standin.commandOk(QStringLiteral("answer 1214 22")));
        AccountSafePage safe(nullptr);
        safe.loadUserInfo(m_id);
        safe.show();
        safe.passwordEdit()->setText(QStringLiteral("secret1"));
        USER_CLICK(safe.mailButton());
        UserVerifyNewMailPage* page = safe.mailPage();
        QCOMPARE(page->hintPage()->messageLabel()->text(), resultCodeText(22));
        // The label must still show the waiting text, since the note about the 30 minutes belongs
        // to a code that was sent.
        QCOMPARE(page->infoLabel()->text(),
                 QStringLiteral("Sending verify code to your bound email, please wait for a moment."));
        clickOk(page->hintPage());
        // OK closes the e-mail page and returns to the account page, whereas a non-sticky submit
        // error leaves it open.
        QVERIFY(page->isHidden());
        QVERIFY(safe.isVisible());
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included after it for its
// signals and slots to link.
QTEST_MAIN(TstAccountPages)
#include "tst_AccountPages.moc"
