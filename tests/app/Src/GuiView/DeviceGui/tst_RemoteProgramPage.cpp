#include "ClientSession.h"
#include "CppSQLite3Query.h"
#include "HintMsgPage.h"
#include "KitUtils.h"
#include "LocalDBOperator.h"
#include "MyDeviceInfo.h"
#include "RemotePrgPortTable.h"
#include "RemoteProgramPage.h"
#include "RemoteProgramPrcss.h"
#include "editFrameButton.h"
#include "myBoxButton.h"
#include "UserSight.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

namespace {
const QHostAddress kBind(QStringLiteral("127.0.0.174"));

QMap<quint64, quint16> savedPorts(quint64 account)
{
    QMap<quint64, quint16> out;
    CppSQLite3Query q;
    selectRemotePrgPortInfo(q, account);
    while (!q.eof()) {
        RemotePrgPortRow row;
        readRemotePrgPortInfo(q, row);
        out.insert(row.deviceId, row.rpPort);
        q.nextRow();
    }
    q.finalize();
    LocalDBOperator::getInstance()->finishQuery();
    return out;
}
} // namespace

// The start page's three starts, their messages and what they record.
class TstRemoteProgramPage : public QObject
{
    Q_OBJECT

    QTemporaryDir work;
    QString oldCwd;

private slots:
    void initTestCase()
    {
        QVERIFY(work.isValid());
        oldCwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work.path()));
        createRemotePrgPortInfoTable();
        qRegisterMetaType<MyDeviceInfo *>();
        qRegisterMetaType<RemoteProgramPrcss *>();
        setCurrentUserId(42);
        RemoteProgramPrcss::setBindAddress(kBind);
    }
    void cleanupTestCase()
    {
        clientLanguage = 1;
        QDir::setCurrent(oldCwd);
    }

    void messages_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("online");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("textAfter");
        QTest::addColumn<bool>("started");

        const QString english1 = QStringLiteral(
            "Remote programming has started successfully. You can connect to it as following:\r\n"
            "1.Start Tallyforge PLC(V2.13 or newer version) and select QVR300/200 Remote_Orvo (TCP/IP) in PG/PC "
            "Interface dialog.\r\n2.Double-click to refresh and select the destine device.");
        const QString chinese2 = QStringLiteral(
            "远程编程已成功启动。可按照以下步骤建立通信：\r\n"
            "1.启动Tallyforge PLC(版本V2.13及以上）在设置PG/PC接口对话框里选择GX7105-RS485 (TCP/IP)协议。\r\n"
            "2.双击刷新图标，选择要连接的设备。\r\n");
        const QString range = QStringLiteral("The valid port is between 1025 and 65530.");
        QTest::newRow("offline") << "start" << 0 << 1 << 0 << "20000" << false
                                 << "An offline device can not start remote programming." << "20000" << false;
        QTest::newRow("1024") << "start" << 1 << 1 << 0 << "1024" << false << range << "20000" << false;
        QTest::newRow("65531") << "start" << 1 << 1 << 0 << "65531" << false << range << "20000" << false;
        QTest::newRow("99999") << "serial" << 1 << 1 << 0 << "99999" << false << range << "20000" << false;
        QTest::newRow("in use") << "start" << 1 << 1 << 0 << "20001" << true << "The port is in use." << "20000"
                                << false;
        QTest::newRow("started, English") << "start" << 1 << 1 << 0 << "1025" << false << english1 << "1025" << true;
        QTest::newRow("started, Chinese") << "start" << 1 << 2 << 1 << "65530" << false << chinese2 << "65530"
                                          << true;
        QTest::newRow("firmware, other port") << "hmi" << 1 << 1 << 0 << "20000" << false
                                              << "The valid port for HMI firmware upgrade is 3636." << "20000" << false;
        QTest::newRow("firmware, in use") << "hmi" << 1 << 1 << 0 << "3636" << true << "The port is in use." << "3636"
                                          << false;
        QTest::newRow("firmware") << "hmi" << 1 << 1 << 0 << "3636" << false
                                  << "The port for HMI firmware upgrade has been opened!" << "3636" << true;
        QTest::newRow("serial, no such port") << "serial" << 1 << 1 << 0 << "20002" << false
                                              << "Open serial port fail! Retry it." << "20002" << false;
    }

    void messages()
    {
        QFETCH(QString, button);
        QFETCH(int, online);
        QFETCH(int, kind);
        QFETCH(int, language);
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        QFETCH(QString, message);
        QFETCH(QString, textAfter);
        QFETCH(bool, started);
        clientLanguage = language;
        RemoteProgramPage::setExtraSerialPorts({work.filePath(QStringLiteral("no-such-tty"))});
        QUdpSocket holder;
        if (taken)
            QVERIFY(holder.bind(kBind, typed.toUShort()));
        MyDeviceInfo device(5001);
        device.online = quint8(online);
        device.deviceType = quint8(kind);
        RemoteProgramPrcss session(&device);
        auto *page = new RemoteProgramPage(&device, &session, nullptr);
        QSignalSpy closed(page, &RemoteProgramPage::getRemoteProgramPort);
        page->localPortRow()->setText(typed);
        // Never a real port of this machine.
        QComboBox *com = page->comRow()->comboBox();
        com->setCurrentIndex(com->findText(work.filePath(QStringLiteral("no-such-tty"))));
        QVERIFY(com->currentIndex() >= 0);
        QPushButton *b = button == QLatin1String("start") ? page->startButton()
                         : button == QLatin1String("hmi") ? page->firmwareButton() : page->serialButton();
        page->show();
        USER_CLICK(b);
        QCOMPARE(page->hintPage()->messageLabel()->text(), message);
        QCOMPARE(page->localPortRow()->text(), textAfter);
        QCOMPARE(page->boundPort() != 0, started);
        QCOMPARE(session.isListening(), started);
        if (started)
            QCOMPARE(savedPorts(42).value(5001), typed.toUShort());
        // OK closes the page only after a start; the back icon always.
        USER_CLICK(page->hintPage()->okButton());
        QCOMPARE(closed.count(), started ? 1 : 0);
        if (!started)
            page->on_btnPrePage_clicked();
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closed.at(0).at(2).value<quint16>(), started ? typed.toUShort() : quint16(0));
        delete page;
    }

    // The port moves to the device that started on it, in one step.
    void savedPortMoves()
    {
        beginRemotePrgPortTransaction();
        deleteRemotePrgPortInfo(42, 0, 0, 1);
        saveRemotePrgPortInfo(42, 6001, 21000);
        saveRemotePrgPortInfo(42, 6002, 21001);
        commitRemotePrgPortTransaction();
        MyDeviceInfo device(6003);
        device.online = 1;
        RemoteProgramPrcss session(&device);
        RemoteProgramPage page(&device, &session, nullptr);
        page.localPortRow()->setText(QStringLiteral("21000"));
        page.on_btnStart_clicked();
        QCOMPARE(savedPorts(42), (QMap<quint64, quint16>{{6002, 21001}, {6003, 21000}}));
    }

    void serialStartOnAPty()
    {
        const QString a = work.filePath(QStringLiteral("ttyA"));
        const QString b = work.filePath(QStringLiteral("ttyB"));
        QProcess socat;
        socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + a,
                                              QStringLiteral("pty,raw,echo=0,link=") + b});
        QVERIFY(socat.waitForStarted());
        const auto stop = qScopeGuard([&socat]() {
            socat.terminate();
            socat.waitForFinished(5000);
        });
        QTRY_VERIFY(QFile::exists(a) && QFile::exists(b));
        clientLanguage = 0;
        RemoteProgramPage::setExtraSerialPorts({QFile::symLinkTarget(a)});
        MyDeviceInfo device(7001);
        device.online = 1;
        RemoteProgramPrcss session(&device);
        RemoteProgramPage page(&device, &session, nullptr);
        QVERIFY(page.comRow()->comboBox()->findText(QFile::symLinkTarget(a)) >= 0);
        page.comRow()->comboBox()->setCurrentIndex(page.comRow()->comboBox()->findText(QFile::symLinkTarget(a)));
        page.parityRow()->comboBox()->setCurrentIndex(2);
        page.localPortRow()->setText(QStringLiteral("20003"));
        page.on_btnSerialPortRP_clicked();
        QCOMPARE(page.hintPage()->messageLabel()->text(),
                 QStringLiteral("The serial port remote programming has been opened!"));
        QCOMPARE(session.mode, int(RemoteProgramPrcss::SerialBridge));
        QVERIFY(session.isSerialOpen());
        QCOMPARE(page.boundPort(), quint16(20003));
    }
};

QTEST_MAIN(TstRemoteProgramPage)
#include "tst_RemoteProgramPage.moc"
