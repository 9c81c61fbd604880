/*
 * Checks how a password typed at login is turned into a stored form, kept in the UT_LoginInfo
 * table and offered again by the login page. codeSavedPassword converts a text in place in both
 * directions, writeLoginInfo puts the resulting form in a row, and a new UserLoginPage reads the
 * rows back and decodes them through the secret store. The pages get their passwords after
 * construction, so checks on saved passwords wait until passwordsBeingRead() is 0. All tests share
 * one database and one process environment, so they run in declaration order and each leaves the
 * table and the bus address as the next one needs them.
 */
#include "CloudStandinProcess.h"
#include "PanelAnswerer.h"

#include "ClientSession.h"
#include "ForgetPwdPage.h"
#include "ForgetPwdResetPage.h"
#include "ForgetPwdVerifyPage.h"
#include "NetworkConfig.h"
#include "LocalDBOperator.h"
#include "LoginInfoTable.h"
#include "SecretStore.h"
#include "UserLoginPage.h"

#include "PasswordEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Saved passwords: protected through the desktop's secret store, never kept
// in the clear; without a store nothing is remembered.
class TstSavedPasswords : public QObject
{
    Q_OBJECT
    // The local database lives in the working folder, which the other tests
    // of this folder share while they run in parallel: keep it private.
    QTemporaryDir m_workDir;

private slots:
    // Qt Test runs this before the other slots and runs none of them if it fails, so no test can
    // open the database before the working folder has been switched.
    void initTestCase()
    {
        QVERIFY(m_workDir.isValid());
        QVERIFY(QDir::setCurrent(m_workDir.path()));
    }

    // Without a session bus the store cannot be reached. Coding must then report false and leave
    // the text as it was, so a caller has to look at the result before it writes the text to the
    // table.
    void withoutStoreNothingIsProtected()
    {
        // The variable belongs to the whole process, and later tests reach the store through it,
        // so its value is kept and put back.
        const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        QString text = QStringLiteral("secret1");
        QVERIFY(!codeSavedPassword(text, true));
        QCOMPARE(text, QStringLiteral("secret1"));
        QVERIFY(!SecretStore::isAvailable());
        // qgetenv gives an empty array for an unset variable too, so a variable that was unset at
        // the start stays unset.
        if (!bus.isEmpty())
            qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    }

    // An empty password is a success in both directions and gets no stored form. There is no check
    // for a store here, so this has to hold with or without one. Rows without a password depend on
    // it.
    void emptyStaysEmpty()
    {
        QString text;
        QVERIFY(codeSavedPassword(text, true));
        QVERIFY(text.isEmpty());
        QVERIFY(codeSavedPassword(text, false));
        QVERIFY(text.isEmpty());
    }

    // Each row fails at a different point: "abc" has three digits and so no whole number of bytes,
    // "zz11" has an even length but is not hex, "ABCD" is hex but not in lower case, and the last
    // has the right shape but names no secret in the store.
    void foreignTextsAreNotConverted_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("odd length") << QStringLiteral("abc");
        QTest::newRow("not hex") << QStringLiteral("zz11");
        QTest::newRow("upper case") << QStringLiteral("ABCD");
        QTest::newRow("unknown handle") << QStringLiteral("00112233445566778899aabbccddeeff");
    }
    // A text that cannot be decoded must come back unchanged along with false, never emptied or
    // half converted.
    void foreignTextsAreNotConverted()
    {
        QFETCH(QString, stored);
        QString text = stored;
        QVERIFY(!codeSavedPassword(text, false));
        QCOMPARE(text, stored);
    }

    // Follows one password to its stored form and back. The form must have the shape that the rows
    // above break: lower-case hex digits, an even number of them.
    void storeRoundTrip()
    {
        if (!SecretStore::isAvailable()) {
            // With this variable set a missing store is a failure instead of a skip, so a run that
            // is meant to cover the store cannot pass without having done so.
            if (qEnvironmentVariableIsSet("ORVO_REQUIRE_SECRET_STORE"))
                QFAIL("secret store expected but not reachable");
            QSKIP("no secret store on this bus");
        }
        QString text = QStringLiteral("p@ss.word-1");
        QVERIFY(codeSavedPassword(text, true));
        QVERIFY(text != QStringLiteral("p@ss.word-1"));
        QVERIFY(!text.contains(QStringLiteral("p@ss")));
        // exactMatch has to cover the whole text, and the plus sign rules out an empty one.
        QVERIFY(QRegExp(QStringLiteral("[0-9a-f]+")).exactMatch(text));
        QCOMPARE(text.size() % 2, 0);
        QVERIFY(codeSavedPassword(text, false));
        QCOMPARE(text, QStringLiteral("p@ss.word-1"));
    }

    // Writes two accounts as an earlier session would have left them, then builds the page as a
    // new start does.
    void rememberedAccountSurvivesRestart()
    {
        if (!SecretStore::isAvailable())
            QSKIP("no secret store on this bus");
        createLoginInfoTable();
        LocalDBOperator::getInstance()->execDML(QStringLiteral("delete from UT_LoginInfo"));
        QString stored = QStringLiteral("secret9");
        QVERIFY(codeSavedPassword(stored, true));
        LoginInfoRow row;
        row.userName = QStringLiteral("carol01");
        row.userPWD = stored;
        row.rememberPWD = 1;
        row.autoLogin = 1;
        row.lastLogin = 100;
        // The second argument picks the operation: 0 adds the row, 1 saves over the account's
        // existing row, 2 removes it.
        writeLoginInfo(row, 0);
        LoginInfoRow older;
        older.userName = QStringLiteral("dave01");
        older.lastLogin = 50;
        writeLoginInfo(older, 0);
        UserLoginPage page(nullptr, nullptr, 1);
        // The passwords arrive while the event loop runs. The macro keeps it running until none is
        // outstanding; a plain check here could look at a page that has no passwords yet.
        QTRY_COMPARE(page.passwordsBeingRead(), 0);
        // The page lists accounts newest first: carol01 has lastLogin 100 and dave01 has 50. The
        // first one is also preselected.
        QCOMPARE(page.accountNames(), QStringList({QStringLiteral("carol01"), QStringLiteral("dave01")}));
        QCOMPARE(page.savedPasswords().first(), QStringLiteral("secret9"));
        QVERIFY(page.canAutoLogin());
        QCOMPARE(page.enteredAccountName(), QStringLiteral("carol01"));
        // Typing the name in another case finds the remembered password.
        page.accountBox()->setEditText(QStringLiteral("DAVE01"));
        // dave01 has no saved password, so switching to it must clear the field; carol01's
        // password may not stay behind under another name.
        QVERIFY(page.passwordEdit()->text().isEmpty());
        page.accountBox()->setEditText(QStringLiteral("CAROL01"));
        QCOMPARE(page.passwordEdit()->text(), QStringLiteral("secret9"));
        // Removing both rows leaves the table empty and also gives up carol01's secret in the
        // store.
        writeLoginInfo(row, 2);
        writeLoginInfo(older, 2);
    }

    // Follows two secrets through the life of one account: saving the same form again keeps it,
    // saving another form drops the earlier one, and removing the account drops the last.
    void replacedOrDeletedSecretIsForgotten()
    {
        if (!SecretStore::isAvailable())
            QSKIP("no secret store on this bus");
        createLoginInfoTable();
        QString first = QStringLiteral("first-pass");
        QString second = QStringLiteral("second-pass");
        QVERIFY(codeSavedPassword(first, true));
        QVERIFY(codeSavedPassword(second, true));
        LoginInfoRow row;
        row.userName = QStringLiteral("erin01");
        row.userPWD = first;
        row.rememberPWD = 1;
        writeLoginInfo(row, 0);
        // Saved again with the same form: kept.
        writeLoginInfo(row, 1);
        // Decoding overwrites its argument with the plain password, so it is given a copy and
        // "first" keeps the stored form for the later checks.
        QString probe = first;
        QVERIFY(codeSavedPassword(probe, false));
        // A new password replaces the old one in the store as well.
        // (The store forgets without the caller waiting for it.)
        row.userPWD = second;
        writeLoginInfo(row, 1);
        probe = first;
        QTRY_VERIFY(!codeSavedPassword(probe, false));
        probe = second;
        QVERIFY(codeSavedPassword(probe, false));
        // Removing the account drops its secret.
        writeLoginInfo(row, 2);
        probe = second;
        QTRY_VERIFY(!codeSavedPassword(probe, false));
    }

    // The old password stops signing in once reset: neither the page nor
    // the next start may offer it again.
    void passwordResetForgetsRememberedPassword()
    {
        if (!SecretStore::isAvailable()) {
            if (qEnvironmentVariableIsSet("ORVO_REQUIRE_SECRET_STORE"))
                QFAIL("secret store expected but not reachable");
            QSKIP("no secret store on this bus");
        }
        CloudStandinProcess standin;
        QVERIFY2(standin.start(), qPrintable(standin.errorString()));
        NetworkConfig* cfg = NetworkConfig::getInstance();
        cfg->ServerName = cfg->ServerNameTest = standin.host();
        cfg->ServerPort = cfg->ServerPortTest = standin.port();
        cfg->IsTestMode = 0;
        QVERIFY(standin.commandOk(QStringLiteral("adduser fran01 oldpass1 fran@example.com")));
        createLoginInfoTable();
        LocalDBOperator::getInstance()->execDML(QStringLiteral("delete from UT_LoginInfo"));
        QString oldForm = QStringLiteral("oldpass1");
        QVERIFY(codeSavedPassword(oldForm, true));
        LoginInfoRow row;
        row.userName = QStringLiteral("fran01");
        row.userPWD = oldForm;
        row.rememberPWD = 1;
        row.autoLogin = 1;
        row.lastLogin = 30;
        // The call returns 1 for the one row it added. Checking it here keeps a failed write from
        // looking like a forgotten password later on.
        QCOMPARE(writeLoginInfo(row, 0), 1);

        UserLoginPage login(nullptr, nullptr, 1);
        QTRY_COMPARE(login.passwordsBeingRead(), 0);
        login.show();
        // The old password must be on offer before the reset; otherwise the empty fields checked
        // at the end would prove nothing.
        QCOMPARE(login.passwordEdit()->text(), QStringLiteral("oldpass1"));
        QVERIFY(login.canAutoLogin());
        PanelAnswerer answerer;
        QMetaObject::invokeMethod(&login, "on_btnForgetPwd_clicked");
        ForgetPwdPage* first = login.forgetPwdPage();
        first->accountEdit()->setText(QStringLiteral("fran01"));
        first->emailEdit()->setText(QStringLiteral("fran@example.com"));
        // On the same thread invokeMethod calls the slot directly, so the next page is checked
        // right after it returns, with no further wait. If that page is not open, the panel texts
        // gathered so far explain why.
        QMetaObject::invokeMethod(first, "on_btnApply_clicked");
        ForgetPwdVerifyPage* verify = first->verifyPage();
        QVERIFY2(verify->isVisible(), qPrintable(answerer.texts.join(QLatin1Char('|'))));
        QString code;
        QVERIFY(standin.commandOk(QStringLiteral("code fran01"), &code));
        verify->codeEdit()->setText(code.trimmed());
        QMetaObject::invokeMethod(verify, "on_btnNextStep_clicked");
        ForgetPwdResetPage* reset = verify->resetPage();
        QVERIFY2(reset->isVisible(), qPrintable(answerer.texts.join(QLatin1Char('|'))));
        reset->newPasswordEdit()->setText(QStringLiteral("newpass1"));
        reset->confirmEdit()->setText(QStringLiteral("newpass1"));
        QMetaObject::invokeMethod(reset, "on_btnSubmit_clicked");
        // The list holds the panel texts of the whole flow, so comparing it with this single entry
        // also shows that no earlier step raised a message.
        QCOMPARE(answerer.texts, QStringList(QStringLiteral("Change password successfully.")));
        QTRY_VERIFY(!first->isVisible());

        // Only the password and the two flags are dropped. The account name stays selected, so the
        // user just has to type the new password.
        QTRY_VERIFY(login.savedPasswords().first().isEmpty());
        QCOMPARE(login.enteredAccountName(), QStringLiteral("fran01"));
        QVERIFY(login.passwordEdit()->text().isEmpty());
        QVERIFY(!login.rememberBox()->isChecked());
        QVERIFY(!login.canAutoLogin());
        // Gone from the table and from the secret store.
        QString probe = oldForm;
        QTRY_VERIFY(!codeSavedPassword(probe, false));
        // A second page reads the table afresh, which shows that the change was saved and not
        // merely made in the first page's fields.
        UserLoginPage restarted(nullptr, nullptr, 1);
        QTRY_COMPARE(restarted.passwordsBeingRead(), 0);
        QCOMPARE(restarted.accountNames(), QStringList(QStringLiteral("fran01")));
        QVERIFY(restarted.savedPasswords().first().isEmpty());
        QVERIFY(!restarted.canAutoLogin());
        QVERIFY(restarted.passwordEdit()->text().isEmpty());
        row.userPWD.clear();
        writeLoginInfo(row, 2);
    }

    // The four conditions are a name, a password, the remember flag and the auto-login flag. The
    // rows clear the last three one at a time; an empty name is covered by the random tables
    // further down.
    void autoLoginNeedsAllFourOnLatest_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("remember");
        QTest::addColumn<int>("autoLogin");
        QTest::addColumn<bool>("expected");
        QTest::newRow("all set") << "secret7" << 1 << 1 << true;
        QTest::newRow("no password") << "" << 1 << 1 << false;
        QTest::newRow("not remembered") << "secret7" << 0 << 1 << false;
        QTest::newRow("no auto login") << "secret7" << 1 << 0 << false;
    }
    // The older account, with lastLogin 10, meets every condition, while the latest, with 20,
    // varies. If the page took any account that qualifies instead of the latest, the three false
    // rows would come out true.
    void autoLoginNeedsAllFourOnLatest()
    {
        if (!SecretStore::isAvailable())
            QSKIP("no secret store on this bus");
        QFETCH(QString, password);
        QFETCH(int, remember);
        QFETCH(int, autoLogin);
        QFETCH(bool, expected);
        createLoginInfoTable();
        LocalDBOperator::getInstance()->execDML(QStringLiteral("delete from UT_LoginInfo"));
        // An older account that could sign in by itself does not count.
        LoginInfoRow older;
        older.userName = QStringLiteral("older01");
        older.userPWD = QStringLiteral("secret6");
        QVERIFY(codeSavedPassword(older.userPWD, true));
        older.rememberPWD = 1;
        older.autoLogin = 1;
        older.lastLogin = 10;
        writeLoginInfo(older, 0);
        LoginInfoRow latest;
        latest.userName = QStringLiteral("latest01");
        latest.userPWD = password;
        // The "no password" row passes here as well, because an empty text codes successfully and
        // stays empty.
        QVERIFY(codeSavedPassword(latest.userPWD, true));
        latest.rememberPWD = remember;
        latest.autoLogin = autoLogin;
        latest.lastLogin = 20;
        writeLoginInfo(latest, 0);
        UserLoginPage page(nullptr, nullptr, 1);
        QTRY_COMPARE(page.passwordsBeingRead(), 0);
        QCOMPARE(page.accountNames().first(), QStringLiteral("latest01"));
        QCOMPARE(page.canAutoLogin(), expected);
        // The field shows the saved password even where a flag is missing; the flags decide about
        // signing in, not about filling in.
        QCOMPARE(page.passwordEdit()->text(), password);
        // Choosing the older account fills in its password and flags.
        page.accountBox()->setCurrentIndex(1);
        QCOMPARE(page.passwordEdit()->text(), QStringLiteral("secret6"));
        QVERIFY(page.rememberBox()->isChecked());
        QVERIFY(page.autoLoginBox()->isChecked());
        // The remember box is locked because the chosen account has auto-login ticked.
        QVERIFY(!page.rememberBox()->isEnabled());
        writeLoginInfo(latest, 2);
        writeLoginInfo(older, 2);
    }

    // The start-up asks the saved accounts whether the login page would sign
    // in by itself before it makes the page, without waiting for the store.
    // Over tables of saved accounts of every kind of row: the page, once its
    // passwords have come, signs in by itself as a model of the rule says
    // (the newest row that reads back decides); the start-up's answer, which
    // cannot know which passwords read back, is true whenever the page's is,
    // and the same when every saved password reads back; and it is what the
    // page itself says before its passwords have come.
    void autoLoginSavedAgreesWithThePage()
    {
        if (!SecretStore::isAvailable())
            QSKIP("no secret store on this bus");
        // A fixed seed gives the same tables in each run, so a failing round can be repeated.
        QRandomGenerator rng(7141);
        QString readable = QStringLiteral("secret7");
        QVERIFY(codeSavedPassword(readable, true));
        const QString unknown = QStringLiteral("00112233445566778899aabbccddeeff");
        createLoginInfoTable();
        // Covers the kinds of stored text: none, one with a wrong shape, a well-formed one the
        // store does not know, and one that reads back.
        const QStringList forms = {QString(), QStringLiteral("abc"), unknown, readable};
        int automatic = 0;
        int guessed = 0;
        for (int round = 0; round < 60; ++round) {
            // The rows are cleared with plain SQL and not with writeLoginInfo(row, 2), which would
            // also drop the secret from the store. The one readable form is shared by all rounds
            // and has to survive them.
            LocalDBOperator::getInstance()->execDML(QStringLiteral("delete from UT_LoginInfo"));
            const int rows = int(rng.bounded(5));
            QStringList described;
            for (int i = 0; i < rows; ++i) {
                // About one row in six gets no name. The other names carry the round and the row,
                // so they do not clash.
                const QString name = rng.bounded(6) == 0 ? QString() : QStringLiteral("user%1x%2").arg(round).arg(i);
                const QString form = forms.at(int(rng.bounded(forms.size())));
                const int remember = int(rng.bounded(2));
                const int autoLogin = int(rng.bounded(2));
                const qint64 last = qint64(rng.bounded(1000));
                LoginInfoRow row;
                row.userName = name;
                row.userPWD = form;
                row.rememberPWD = remember;
                row.autoLogin = autoLogin;
                row.lastLogin = last;
                writeLoginInfo(row, 0);
                // Describes a row for failure messages as name/length of form/two flags/last
                // login, so "user3x0/3/11/250" is a row with the text "abc" and both flags set.
                described << QStringLiteral("%1/%2/%3%4/%5").arg(name).arg(form.size()).arg(remember).arg(autoLogin).arg(last);
            }
            // The model, over the rows as the table hands them (oldest first).
            const QList<LoginInfoRow> table = loginInfoRows();
            bool expected = false;
            bool anyUnknown = false;
            for (const LoginInfoRow& row : table)
                anyUnknown = anyUnknown || row.userPWD == unknown;
            // Walks from the newest row back and passes over forms that do not read back. With an
            // unknown form newest and a complete readable row before it, the answer is true.
            for (int i = table.size() - 1; i >= 0; --i) {
                const LoginInfoRow& row = table.at(i);
                if (row.userPWD == QLatin1String("abc") || row.userPWD == unknown)
                    continue;
                // An empty password does read back, as empty. Such a row therefore ends the walk
                // and makes the answer false, even if an older row would qualify.
                const QString plain = row.userPWD.isEmpty() ? QString() : QStringLiteral("secret7");
                expected = !row.userName.isEmpty() && !plain.isEmpty() && row.rememberPWD && row.autoLogin;
                break;
            }
            const QString what = described.join(QLatin1Char(' '));
            // Asked before the page exists, as at start-up.
            const bool saved = UserLoginPage::autoLoginSaved();
            UserLoginPage page(nullptr, nullptr, 1);
            // No event loop has run since the page was built, so its passwords are still on their
            // way and it has to give the same guess as the static call.
            QVERIFY2(page.mayAutoLogin() == saved, qPrintable(what));
            QTRY_COMPARE(page.passwordsBeingRead(), 0);
            QVERIFY2(page.canAutoLogin() == expected, qPrintable(what));
            // Once the passwords are there, the guess must have settled to the real answer.
            QVERIFY2(page.mayAutoLogin() == expected, qPrintable(what));
            // The guess may err in one direction only: a true answer from the page must have been
            // foretold.
            QVERIFY2(!expected || saved, qPrintable(what));
            // Only a well-formed but unknown form can make the two differ. "abc" is ruled out by
            // its shape without asking the store, so rounds that contain it are still compared.
            if (!anyUnknown)
                QVERIFY2(saved == expected, qPrintable(what));
            automatic += expected;
            guessed += saved && !expected;
        }
        // Both answers came up, and a guess the passwords did not bear out.
        QVERIFY(automatic > 0 && automatic < 60);
        QVERIFY(guessed > 0);
        LocalDBOperator::getInstance()->execDML(QStringLiteral("delete from UT_LoginInfo"));
    }

    // Relies on the table being empty, as the test before leaves it; a saved account could tick
    // the boxes from the start.
    void autoLoginTicksAndLocksRemember()
    {
        if (!SecretStore::isAvailable())
            QSKIP("no secret store on this bus");
        UserLoginPage page(nullptr, nullptr, 1);
        QSignalSpy unavailable(&page, &UserLoginPage::rememberUnavailable);
        QVERIFY(!page.rememberBox()->isChecked());
        page.autoLoginBox()->setChecked(true);
        QVERIFY(page.rememberBox()->isChecked());
        QVERIFY(!page.rememberBox()->isEnabled());
        page.autoLoginBox()->setChecked(false);
        QVERIFY(page.rememberBox()->isEnabled());
        // Turning auto-login off releases the remember box but does not untick it.
        QVERIFY(page.rememberBox()->isChecked());
        page.rememberBox()->setChecked(false);
        QVERIFY(!page.autoLoginBox()->isChecked());
        QCOMPARE(unavailable.count(), 0);
    }

    // With the bus address gone, a tick on either box is taken back at once and the page signals
    // why.
    void withoutStoreBoxesStayUnticked()
    {
        const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        UserLoginPage page(nullptr, nullptr, 1);
        QSignalSpy unavailable(&page, &UserLoginPage::rememberUnavailable);
        page.rememberBox()->setChecked(true);
        QVERIFY(!page.rememberBox()->isChecked());
        page.autoLoginBox()->setChecked(true);
        QVERIFY(!page.autoLoginBox()->isChecked());
        QVERIFY(!page.rememberBox()->isChecked());
        QVERIFY(page.rememberBox()->isEnabled());
        // One signal for each attempt: ticking auto-login involves both boxes but reports once.
        QCOMPARE(unavailable.count(), 2);
        QVERIFY(!unavailable.first().first().toString().isEmpty());
        if (!bus.isEmpty())
            qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    }
};

// Supplies main() with the application object that the pages need as widgets. The class is
// declared in a source file, so its moc output has to be included below.
QTEST_MAIN(TstSavedPasswords)
#include "tst_SavedPasswords.moc"
