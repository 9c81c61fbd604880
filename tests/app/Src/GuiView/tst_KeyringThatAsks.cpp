#include "CloudStandinProcess.h"
#include "PanelAnswerer.h"

#include "ClientSession.h"
#include "LocalDBOperator.h"
#include "LoginInfoTable.h"
#include "NetworkConfig.h"
#include "PasswordEdit.h"
#include "StallWatch.h"
#include "UserLoginPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Remembering a password where the desktop's secret store first asks its
// user (a new keyring's password): the store stand-in on a private bus
// holds its answer for 30 s unless told sooner. The window goes on
// meanwhile, and the login page says when the password was not kept.
class TstKeyringThatAsks : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QProcess m_bus;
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
        m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config.fileName(),
                                                    QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (!m_bus.waitForStarted())
            QSKIP("dbus-daemon is not installed");
        QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine() || m_bus.state() != QProcess::Running, 20000);
        const QString address = QString::fromUtf8(m_bus.readLine()).trimmed();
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
        m_bus.kill();
        m_bus.waitForFinished();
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
        QVERIFY2(watch.stalls().isEmpty(),
                 qPrintable(QStringLiteral("%1 ms at\n").arg(watch.stalls().value(0).lengthMs)
                            + watch.stalls().value(0).stack.join(QLatin1Char('\n'))));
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
        QVERIFY2(watch.stalls().isEmpty(), qPrintable(watch.stalls().value(0).stack.join(QLatin1Char('\n'))));
        page.finishedLogin();
    }
};

QTEST_MAIN(TstKeyringThatAsks)
#include "tst_KeyringThatAsks.moc"
