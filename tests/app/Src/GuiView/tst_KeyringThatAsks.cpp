#include "CloudStandinProcess.h"
#include "PanelAnswerer.h"

#include "ClientSession.h"
#include "LocalDBOperator.h"
#include "LocalMsgCode.h"
#include "LoginInfoTable.h"
#include "NetworkConfig.h"
#include "PasswordEdit.h"
#include "SecretStore.h"
#include "StallVerdict.h"
#include "StallWatch.h"
#include "UserLoginPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Remembering a password where the desktop's secret store first asks its
// user (a new keyring's password), and reading a saved one back where the
// store holds it back: the store stand-in on a private bus holds its answer
// for 30 s, or until told. The window goes on meanwhile, and the login page
// says when the password was not kept or not given.
class TstKeyringThatAsks : public QObject
{
    Q_OBJECT
    // The page's own commits sync the client's settings (under HOME) and the
    // login table to disk, and on a busy disk that sync alone can outlast the
    // watch's threshold. This suite is about the keyring's wait, so where the
    // system has a memory file system its files, its HOME and the settings
    // writer's scratch files (made under TMPDIR) are kept there.
    static bool inMemory()
    {
        const QFileInfo shm(QStringLiteral("/dev/shm"));
        return shm.isDir() && shm.isWritable();
    }
    static QString scratch()
    {
        if (inMemory())
            qputenv("TMPDIR", QByteArrayLiteral("/dev/shm"));
        return QDir::tempPath() + QStringLiteral("/tst_KeyringThatAsks-XXXXXX");
    }
    QTemporaryDir m_dir{scratch()};
    // Never deleted: the bus must outlive this process, whose session bus
    // connection (GLib's, under libsecret) ends the process with SIGTERM
    // when the bus goes away. The shell ends the bus once this process has
    // ended and its standard input with it.
    QProcess* m_bus = new QProcess;
    QProcess m_store;
    CloudStandinProcess m_cloud;

    bool storeSaid(const QByteArray& line)
    {
        m_said += m_store.readAllStandardOutput();
        return m_said.split('\n').contains(line);
    }
    QByteArray m_said;

    static LoginInfoRow row(const QString& name)
    {
        for (const LoginInfoRow& r : loginInfoRows())
            if (r.userName == name)
                return r;
        return LoginInfoRow();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir::setCurrent(m_dir.path()));
        if (inMemory()) {
            QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("home")));
            qputenv("HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("home"))));
            for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
                qunsetenv(name);
        }
        QFile config(m_dir.filePath("bus.conf"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(QStringLiteral(
                         "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                         "<busconfig><type>session</type><listen>unix:path=%1</listen><auth>EXTERNAL</auth>"
                         "<policy context=\"default\"><allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
                         "<allow own=\"*\"/></policy></busconfig>\n")
                         .arg(m_dir.filePath("bus"))
                         .toUtf8());
        config.close();
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            QSKIP("dbus-daemon is not installed");
        m_bus->start(QStringLiteral("sh"),
                     {QStringLiteral("-c"),
                      QStringLiteral("dbus-daemon --config-file=\"$0\" --nofork --print-address=1 & bus=$!; read _; kill $bus"),
                      config.fileName()});
        QVERIFY(m_bus->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(m_bus->canReadLine() || m_bus->state() != QProcess::Running, 20000);
        const QString address = QString::fromUtf8(m_bus->readLine()).trimmed();
        QVERIFY2(address.startsWith("unix:"), qPrintable(address));
        // Before anything opens the session bus: the store is looked for there.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
        m_store.start(QStringLiteral(ORVO_SECRET_STANDIN_EXE),
                      {QStringLiteral("--bus"), address, QStringLiteral("--ask-ms"), QStringLiteral("30000")});
        QVERIFY(m_store.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(storeSaid("ready") || m_store.state() != QProcess::Running, 20000);
        QVERIFY2(storeSaid("ready"), m_store.readAllStandardError().constData());

        QVERIFY2(m_cloud.start(), qPrintable(m_cloud.errorString()));
        NetworkConfig* cfg = NetworkConfig::getInstance();
        cfg->ServerName = cfg->ServerNameTest = m_cloud.host();
        cfg->ServerPort = cfg->ServerPortTest = m_cloud.port();
        cfg->IsTestMode = 0;
        QVERIFY(m_cloud.commandOk(QStringLiteral("adduser kim01 secret5 kim@example.com")));
    }

    void cleanupTestCase()
    {
        m_store.kill();
        m_store.waitForFinished();
    }

    // Ticking Auto Login ticks Remember Password too, and each asks whether
    // the store answers: the first question must not end the second. First,
    // while the library has not yet reached the store in this process.
    void autoLoginTickFindsTheStore()
    {
        createLoginInfoTable();
        LocalDBOperator::getInstance()->execDML(QStringLiteral("delete from UT_LoginInfo"));
        UserLoginPage page(nullptr, nullptr, 1);
        QSignalSpy unavailable(&page, &UserLoginPage::rememberUnavailable);
        PanelAnswerer answerer;
        page.show();
        page.autoLoginBox()->click();
        QVERIFY(page.rememberBox()->isChecked());
        QVERIFY(page.storeBeingChecked());
        QTRY_VERIFY_WITH_TIMEOUT(!page.storeBeingChecked(), 10000);
        QVERIFY2(unavailable.isEmpty(), qPrintable(answerer.texts.join(QLatin1Char('|'))));
        QVERIFY(page.autoLoginBox()->isChecked());
        QVERIFY(page.rememberBox()->isChecked());
    }

    void storeThatAsks_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("kept");
        QTest::newRow("accepted") << QByteArray("accept") << true;
        QTest::newRow("dismissed") << QByteArray("dismiss") << false;
    }

    void storeThatAsks()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, kept);
        enterLocalMode();
        createLoginInfoTable();
        LocalDBOperator::getInstance()->execDML(QStringLiteral("delete from UT_LoginInfo"));
        m_said.clear();
        UserLoginPage page(nullptr, nullptr, 1);
        page.show();
        PanelAnswerer answerer;
        StallWatch watch(250);
        const quint64 beats = watch.beatCount();
        QTRY_VERIFY(watch.beatCount() > beats);

        page.accountBox()->setEditText(QStringLiteral("kim01"));
        page.passwordEdit()->setText(QStringLiteral("secret5"));
        page.rememberBox()->setChecked(true);
        page.on_btnLogin_clicked();
        // The store now waits for its user; the window must not.
        QTRY_VERIFY_WITH_TIMEOUT(storeSaid("prompt"), 10000);
        const quint64 waiting = watch.beatCount();
        QTRY_VERIFY(watch.beatCount() >= waiting + 5);
        QVERIFY2(StallVerdict::counted(watch).isEmpty(), qPrintable(StallVerdict::first(watch)));
        QCOMPARE(m_store.write(answer + '\n'), qint64(answer.size() + 1));
        QTRY_VERIFY(storeSaid(kept ? "stored" : "dismissed"));

        const QString notice =
            QStringLiteral("The password was not remembered: the secret store of the desktop did not keep it.");
        if (kept) {
            QTRY_VERIFY(!row(QStringLiteral("kim01")).userPWD.isEmpty());
            QCOMPARE(row(QStringLiteral("kim01")).rememberPWD, 1);
            QCOMPARE(page.savedPasswords().value(0), QStringLiteral("secret5"));
            QVERIFY(!answerer.texts.contains(notice));
        } else {
            // Said on the login page, and nothing kept.
            QTRY_VERIFY2(answerer.texts.contains(notice), qPrintable(answerer.texts.join(QLatin1Char('|'))));
            QCOMPARE(row(QStringLiteral("kim01")).userName, QStringLiteral("kim01"));
            QVERIFY(row(QStringLiteral("kim01")).userPWD.isEmpty());
            QCOMPARE(row(QStringLiteral("kim01")).rememberPWD, 0);
            QVERIFY(!page.rememberBox()->isChecked());
            QVERIFY(page.savedPasswords().value(0).isEmpty());
        }
        QVERIFY2(StallVerdict::counted(watch).isEmpty(), qPrintable(StallVerdict::first(watch)));
        page.finishedLogin();
    }

    // A saved account that signs in by itself while the store holds the
    // saved password back (a keyring waiting to be unlocked): the page shows
    // and the window goes on; the password and the sign-in follow when the
    // store gives it. When the store refuses, the page says so, keeps the
    // account without its password and does not sign in.
    void savedPasswordReadLate_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("given");
        QTest::newRow("given") << QByteArray("give") << true;
        QTest::newRow("refused") << QByteArray("refuse") << false;
    }

    void savedPasswordReadLate()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, given);
        enterLocalMode();
        createLoginInfoTable();
        LocalDBOperator::getInstance()->execDML(QStringLiteral("delete from UT_LoginInfo"));
        m_store.readAllStandardOutput();
        m_said.clear();
        // The secret is kept first; the store asks before it keeps a new one.
        QObject receiver;
        QString form;
        bool kept = false;
        SecretStore::protectLater("secret5", &receiver, [&](bool ok, const QByteArray& f, const QString&) {
            kept = ok;
            form = QString::fromLatin1(f.toHex());
        });
        QTRY_VERIFY_WITH_TIMEOUT(storeSaid("prompt"), 10000);
        QVERIFY(m_store.write("accept\n") > 0);
        QTRY_VERIFY_WITH_TIMEOUT(kept, 10000);
        QTRY_VERIFY(storeSaid("stored"));
        m_said.clear();
        LoginInfoRow saved;
        saved.userName = QStringLiteral("kim01");
        saved.userPWD = form;
        saved.rememberPWD = 1;
        saved.autoLogin = 1;
        saved.lastLogin = 100;
        writeLoginInfo(saved, 0);
        QVERIFY(UserLoginPage::autoLoginSaved());
        QVERIFY(m_store.write("hold\n") > 0);
        QTRY_VERIFY(storeSaid("holding"));

        PanelAnswerer answerer;
        StallWatch watch(250);
        QTRY_VERIFY(watch.beatCount() > 0);
        UserLoginPage page(nullptr, nullptr, 1);
        QSignalSpy sent(&page, &UserLoginPage::sendLocalMsg);
        const auto signedIn = [&sent] {
            for (const QList<QVariant>& message : sent)
                if (message.value(0).toUInt() == OnlineLoginDone)
                    return true;
            return false;
        };
        page.show();
        page.signInByItselfWhenReady();
        QTRY_VERIFY_WITH_TIMEOUT(storeSaid("read held"), 10000);
        // The page is up and the window beats while the store holds on.
        const quint64 waiting = watch.beatCount();
        QTRY_VERIFY(watch.beatCount() >= waiting + 20);
        QVERIFY2(StallVerdict::counted(watch).isEmpty(), qPrintable(StallVerdict::first(watch)));
        QCOMPARE(page.enteredAccountName(), QStringLiteral("kim01"));
        QVERIFY(page.passwordEdit()->text().isEmpty());
        QCOMPARE(page.passwordsBeingRead(), 1);
        QVERIFY(page.mayAutoLogin());
        QVERIFY(!page.canAutoLogin());
        QVERIFY(!signedIn());

        QVERIFY(m_store.write(answer + '\n') > 0);
        const QString notice =
            QStringLiteral("The saved password was not read: the secret store of the desktop did not give it.");
        if (given) {
            QTRY_COMPARE(page.passwordEdit()->text(), QStringLiteral("secret5"));
            QVERIFY(page.autoLoginBox()->isChecked());
            QTRY_VERIFY_WITH_TIMEOUT(signedIn(), 15000);
            QCOMPARE(currentUserName(), QStringLiteral("kim01"));
            QVERIFY(!answerer.texts.contains(notice));
            // The sign-in remembers the password again; the store asks first.
            QTRY_VERIFY_WITH_TIMEOUT(storeSaid("prompt"), 10000);
            QVERIFY(m_store.write("accept\n") > 0);
            QTRY_VERIFY_WITH_TIMEOUT(!row(QStringLiteral("kim01")).userPWD.isEmpty()
                                         && row(QStringLiteral("kim01")).userPWD != form,
                                     10000);
        } else {
            QTRY_VERIFY2(answerer.texts.contains(notice), qPrintable(answerer.texts.join(QLatin1Char('|'))));
            QCOMPARE(page.accountNames(), QStringList(QStringLiteral("kim01")));
            QVERIFY(page.passwordEdit()->text().isEmpty());
            QVERIFY(!page.autoLoginBox()->isChecked());
            QVERIFY(!page.mayAutoLogin());
            // Some loop turns later, still nobody has signed in.
            const quint64 told = watch.beatCount();
            QTRY_VERIFY(watch.beatCount() >= told + 20);
            QVERIFY(!signedIn());
            // The row stays, for the next sign-in to replace.
            QCOMPARE(row(QStringLiteral("kim01")).userPWD, form);
        }
        QCOMPARE(page.passwordsBeingRead(), 0);
        QVERIFY2(StallVerdict::counted(watch).isEmpty(), qPrintable(StallVerdict::first(watch)));
        page.finishedLogin();
    }
};

QTEST_MAIN(TstKeyringThatAsks)
#include "tst_KeyringThatAsks.moc"
