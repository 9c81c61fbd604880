#include "CloudStandinProcess.h"
#include "NeededTool.h"

#include "CAlarmInfo.h"
#include "CAlarmMonitorSetting.h"
#include "CAlarmMonitorVarListPage.h"
#include "CAlarmMonitorVarModel.h"
#include "CConnectionInfo.h"
#include "CSelectAlarmVarPage.h"
#include "ClientSession.h"
#include "CommVariable.h"
#include "GroupButton.h"
#include "HintMsgPage.h"
#include "InputPacket.h"
#include "NavigationBar.h"
#include "NetworkConfig.h"
#include "NetworkState.h"
#include "NotifyInfoIncludeHeader.h"
#include "NotifyPage.h"
#include "NotifySummary.h"
#include "NotifySummaryList.h"
#include "QrSymbolReader.h"
#include "RequestWait.h"
#include "GroupNotifyRow.h"
#include "SummaryNotifyRow.h"
#include "TransferDevNotifyRow.h"
#include "SceneProcessor.h"
#include "TcpToServer.h"
#include "UserLoginProcessor.h"
#include "UserSight.h"
#include "WchrtPhnNmbrPage.h"

#include <QComboBox>
#include <QDataStream>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// Little-endian bytes the way the service reads them.
class Bytes
{
public:
    // The stream writes straight into m_data, so data() can be read at any moment without a flush.
    Bytes() : m_out(&m_data, QIODevice::WriteOnly)
    {
        // QDataStream writes big-endian unless told otherwise.
        m_out.setByteOrder(QDataStream::LittleEndian);
        // Keeps f64 at eight bytes; with single precision the stream would write a double as four.
        m_out.setFloatingPointPrecision(QDataStream::DoublePrecision);
    }
    Bytes& u8(quint8 v) { m_out << v; return *this; }
    Bytes& u16(quint16 v) { m_out << v; return *this; }
    Bytes& u32(quint32 v) { m_out << v; return *this; }
    Bytes& u64(quint64 v) { m_out << v; return *this; }
    Bytes& f64(double v) { m_out << v; return *this; }
    // Writes raw UTF-8 and a closing zero byte. Streaming the QByteArray with << would put a
    // 32-bit length in front of it. An empty string becomes the single byte 0.
    Bytes& text(const QString& s)
    {
        const QByteArray u = s.toUtf8();
        m_out.writeRawData(u.constData(), u.size());
        return u8(0);
    }
    Bytes& zeros(int n)
    {
        for (int i = 0; i < n; ++i)
            u8(0);
        return *this;
    }
    QByteArray data() const { return m_data; }

private:
    // Must stay declared before m_out: members are built in this order, and the stream opens on
    // this array.
    QByteArray m_data;
    QDataStream m_out;
};

// A tag-limited analog alarm (trigger tag 10, limit tag 11) and a discrete
// alarm on the same trigger tag, one Modbus connection. Tag 30 also maps to
// variable 100, so a lookup by variable could name the wrong tag.
struct Project {
    QList<AnalogAlarm> analog;
    QList<DiscreteAlarm> discrete;
    CommVariable var100;
    CommVariable var101;
    CConnectionInfo modbus;
    CConnectionInfo unknownDriver;
    // Maps tag id to variable id. Four tags share variable 100, so the payload has to carry the
    // tag id of the alarm, 10, and not one found by searching backwards from the variable.
    QHash<int, int> tags{{10, 100}, {11, 101}, {30, 100}, {31, 100}, {32, 100}};

    Project()
    {
        AnalogAlarm a;
        a.id = 7;
        a.text = QStringLiteral("Overheat");
        a.tagId = 10;
        a.limitKind = 2;
        // With limitKind 2 the limit is a tag id, not a threshold. Tag 11 therefore has to appear
        // in the tag list of the payload although no alarm is triggered by it.
        a.limit = 11;
        a.highAlarm = true;
        analog.append(a);
        DiscreteAlarm d;
        d.id = 12;
        d.text = QStringLiteral("Door open");
        d.tagId = 10;
        d.bit = 3;
        discrete.append(d);
        var100.id = 100;
        var100.connectId = 0;
        var100.cycle = 500;
        var100.area = 2;
        var100.dbNumber = 1;
        var100.byte_offset = 4;
        // Goes out as an unsigned 32-bit field, so -1 is expected as 0xFFFFFFFF.
        var100.bit_offset = -1;
        var100.length = 2;
        var100.dataType = 3;
        var101.id = 101;
        var101.connectId = 0;
        var101.cycle = 1000;
        var101.area = 2;
        var101.dbNumber = 1;
        var101.byte_offset = 6;
        var101.bit_offset = -1;
        var101.length = 2;
        var101.dataType = 3;
        modbus.setDriverName(QStringLiteral("Modicon MODBUS"));
        modbus.deviceId = Q_INT64_C(0x010000000000000C);
        modbus.connectionNumber = 5;
        modbus.modbus.connectionId = 0;
        modbus.modbus.port = 1;
        modbus.modbus.baudRate = 9600;
        // The expected payload holds the first five bytes, 8 1 0 2 1. The three nines mark the
        // rest, which must not be sent.
        const quint8 serial[8] = {8, 1, 0, 2, 1, 9, 9, 9};
        std::copy(serial, serial + 8, modbus.modbus.b);
        unknownDriver.setDriverName(QStringLiteral("No such driver"));
        // Same number as the Modbus connection, so the lookup by number succeeds and only the
        // driver name makes the start fail.
        unknownDriver.connectionNumber = 5;
    }

    // Passes addresses of this object's members, so the Project has to outlive the page's use of
    // them. The tests declare the Project before the page, which destroys the page first. Calling
    // this again also clears the page's selection.
    void handTo(CAlarmMonitorSetting& page, bool badDriver = false)
    {
        page.setSceneAlarms(analog, discrete);
        page.setTagConnectionTable({{100, &var100}, {101, &var101}});
        page.setConnectionInfoList({badDriver ? &unknownDriver : &modbus});
        page.setTagTable(tags);
        page.setConnectionNameList({5});
    }

    // The start request written out by hand, independently of the page's own builder: scene id and
    // phones, then three counted lists of alarms, connections and tags. Changing a value in the
    // constructor means changing it here too.
    QByteArray startPayload(quint64 sceneId, const QString& phones) const
    {
        Bytes b;
        b.u64(sceneId).text(phones).u16(2);
        b.u16(7).text("Overheat").u8(0).u8(0).u32(0).u32(10).u8(0).u8(2).u8(1).f64(11);
        // The bit number and ten zeros fill the same 11 bytes that the analog entry uses after its
        // tag id (1 + 1 + 1 + 8), so both kinds of entry have one layout length.
        b.u16(12).text("Door open").u8(1).u8(0).u32(0).u32(10).u8(3).zeros(10);
        b.u16(1).u64(0x010000000000000CULL).u8(4).u16(0).u8(1).u32(9600).u8(8).u8(1).u8(0).u8(2).u8(1);
        // Two tags, not three: both alarms are triggered by tag 10, which is listed once, and tag
        // 11 comes in as the limit. Each entry takes 2 + 2 + 6 * 4 + 1 = 29 bytes.
        b.u16(2);
        b.u16(10).u16(0).u32(500).u32(2).u32(1).u32(4).u32(0xFFFFFFFF).u32(2).u8(3);
        b.u16(11).u16(0).u32(1000).u32(2).u32(1).u32(6).u32(0xFFFFFFFF).u32(2).u8(3);
        return b.data();
    }
};

// Ticks the first count rows by calling the click slot directly, then confirms. The rows hold the
// analog alarms first and the discrete ones after them; count must not exceed their number.
void tickAndConfirm(CAlarmMonitorSetting& page, int count)
{
    CAlarmMonitorVarListPage* list = page.selectionPage()->alarmList();
    for (int i = 0; i < count; ++i)
        list->on_listItem_clicked(list->model()->index(i));
    page.selectionPage()->on_btnConfirm_clicked();
}

// Asks isHidden() rather than isVisible(), because a child of a page that was never shown is not
// visible even after its own show(). An empty result means that no message is up.
QString shownMessage(CAlarmMonitorSetting& page)
{
    return page.hintPage()->isHidden() ? QString() : page.hintPage()->messageLabel()->text();
}

QStringList boxItems(QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out.append(box->itemText(i));
    return out;
}

} // namespace

// The alarm monitor setting page against the stand-in service.
class TstAlarmMonitorSetting : public QObject
{
    Q_OBJECT

    CloudStandinProcess standin;
    QTemporaryDir work;
    // The user id the service returned at login; the notification tables are created for it.
    quint64 alice = 0;
    quint64 nextScene = 9100;

    // Returns the reply of a control command. A failed command gives a text that names it, so the
    // comparison around the call fails and prints which command it was.
    QString ok(const QString& line)
    {
        QString rest;
        if (!standin.commandOk(line, &rest))
            return QStringLiteral("<failed: %1>").arg(line);
        return rest;
    }
    // Registers a scene for alice under the next unused id, starting at 9101, so tests may repeat
    // a scene name. Returns 0 when the service refuses.
    quint64 newScene(const QString& name)
    {
        const quint64 id = ++nextScene;
        return standin.commandOk(QStringLiteral("scene %1 %2 alice").arg(id).arg(name)) ? id : 0;
    }
    // Number of start requests the service has counted so far, taken from the first word of the
    // reply. It grows over the whole run, so callers compare differences. A failed command reads
    // as 0.
    int starts()
    {
        return ok(QStringLiteral("count 1c08")).section(QLatin1Char(' '), 0, 0).toInt();
    }

private slots:
    void initTestCase()
    {
        // Qt looks up the argument types of a queued call by their spelling in the signal, so the
        // names are registered with the reference sign.
        qRegisterMetaType<InputPacket>("InputPacket&");
        qRegisterMetaType<NotifyInfoIncludeHeader>("NotifyInfoIncludeHeader&");
        QVERIFY(work.isValid());
        // Anything the code writes through a relative path now lands in the temporary directory,
        // which is removed with the test object.
        QVERIFY(QDir::setCurrent(work.path()));
        QVERIFY2(standin.start(), qPrintable(standin.errorString()));
        NetworkConfig* cfg = NetworkConfig::getInstance();
        cfg->ServerName = cfg->ServerNameTest = standin.host();
        cfg->ServerPort = cfg->ServerPortTest = standin.port();
        cfg->IsTestMode = 0;
        // The account has to exist before the login below, and the login has to succeed before the
        // online mode and the current user are set.
        QVERIFY(standin.commandOk(QStringLiteral("adduser alice pw-a alice@example.test")));
        enterLocalMode();
        QList<quint64> ids;
        QVERIFY(connectValidServer(QStringLiteral("alice")));
        const auto r = userLogin(QStringLiteral("alice"), QStringLiteral("pw-a"), ids, 0);
        QCOMPARE(r.first, quint8(1));
        alice = r.second;
        enterOnlineMode();
        setCurrentUserId(alice);
        setCurrentUserName(QStringLiteral("alice"));
    }

    void queryListsTheJob()
    {
        const quint64 id = newScene(QStringLiteral("Line-1"));
        QVERIFY(id);
        {
            // The scene has no job yet. The page queries the service while it is constructed, so
            // this one shows the idle state, and a second page is needed to see the job stored
            // below.
            CAlarmMonitorSetting page(id, nullptr);
            QCOMPARE(boxItems(page.monitoredAlarmBox()), QStringList{"None"});
            QCOMPARE(page.startStopButton()->text(), QStringLiteral("Start Alarm Monitor"));
            QVERIFY(page.phoneButton()->isEnabled());
            QVERIFY(page.alarmSelectionRow()->isEnabled());
            QVERIFY(!page.loadingPage());
            QCOMPARE(page.titleBar()->title(), QStringLiteral("Alarm Monitor Setting"));
        }
        Bytes job;
        job.u64(id).text("13800000001,13800000002").u16(3);
        const QList<QPair<int, QString>> alarms{{3, "Low oil"}, {5, "Door open"}, {12, "Pressure"}};
        // Unlike the project's analog alarm, these carry a plain number as their limit, 2.5, which
        // is read back from the page at the end.
        for (const auto& a : alarms)
            job.u16(quint16(a.first)).text(a.second).u8(0).u8(0).u32(0).u32(1).u8(0).u8(1).u8(1).f64(2.5);
        // The connection and tag lists are empty but their counts are still part of the layout.
        job.u16(0).u16(0);
        const QByteArray bytes = job.data();
        QCOMPARE(sceneAlarmMonitor(bytes.constData(), quint16(bytes.size()), 1), quint8(1));

        CAlarmMonitorSetting page(id, nullptr);
        // Each entry shows its position counted from 1, then the alarm id and name, so position 3
        // stands beside id 12.
        QCOMPARE(boxItems(page.monitoredAlarmBox()),
                 (QStringList{"1: ID=3,Low oil", "2: ID=5,Door open", "3: ID=12,Pressure"}));
        QCOMPARE(page.startStopButton()->text(), QStringLiteral("Stop Alarm Monitor"));
        QVERIFY(!page.phoneButton()->isEnabled());
        QVERIFY(!page.alarmSelectionRow()->isEnabled());
        QVERIFY(!page.wechatRow()->isEnabled());
        QCOMPARE(page.phoneField()->text(), QStringLiteral("13800000001,13800000002"));
        QCOMPARE(page.phoneList()->toPlainText(), QStringLiteral("13800000001\n13800000002"));
        QCOMPARE(page.monitorInfo().alarms.at(2).limitValue, 2.5);
        QCOMPARE(page.monitorInfo().sceneId, id);
    }

    void startPayloadGoldenBytes()
    {
        // Needs no registered scene: the id 4242 is only written into the payload, which is built
        // and never sent.
        Project p;
        CAlarmMonitorSetting page(4242, nullptr);
        p.handTo(page);
        tickAndConfirm(page, 2);
        QCOMPARE(boxItems(page.selectedAlarmBox()), (QStringList{"Overheat", "Door open"}));
        QByteArray payload;
        QVERIFY(page.buildStartPayload(QStringLiteral("13800000001"), &payload));
        // Compared as hex so that a mismatch prints readable bytes.
        QCOMPARE(payload.toHex(), p.startPayload(4242, QStringLiteral("13800000001")).toHex());

        // An alarm on a tag the project does not resolve adds its entry and
        // nothing else.
        AnalogAlarm lost;
        lost.id = 40;
        lost.text = QStringLiteral("Unmapped");
        lost.tagId = 99;
        p.analog.append(lost);
        // The page is given the changed list, which drops the earlier selection, so all three rows
        // are ticked again.
        p.handTo(page);
        tickAndConfirm(page, 3);
        QVERIFY(page.buildStartPayload(QString(), &payload));
        const QByteArray entry = Bytes().u16(40).text("Unmapped").u8(0).u8(0).u32(0).u32(99).u8(0).u8(0).u8(1).f64(0).data();
        QVERIFY(payload.contains(entry));
        // The id takes 8 bytes and the empty phone text 1, so the alarm count sits at offset 9; 3
        // in little-endian is 03 00.
        QCOMPARE(payload.mid(9, 2).toHex(), QByteArray("0300")); // after the id and the empty phone text
        // The last 60 bytes are the tag count and two tag entries. They match the payload without
        // the extra alarm, so tag 99 added no entry.
        QVERIFY(payload.endsWith(p.startPayload(4242, QString()).right(2 + 29 + 29)));
    }

    void startAndStopAgainstTheService()
    {
        const quint64 id = newScene(QStringLiteral("Line-2"));
        QVERIFY(id);
        Project p;
        // The page for notifications below works on alice's stored rows, so her tables are made
        // first.
        createSummaryNotifyTable(alice);
        createGroupNotifyTable(alice);
        createTransferDevNotifyTable(alice);
        NotifyPage tab(nullptr, 1);
        tab.on_loginModeChange();
        // With tab as the context object the connection ends when tab is destroyed, so the
        // captured reference is not used after that.
        connect(TcpToServer::getInstance(), &TcpToServer::readyRcvNotify, &tab,
                [&tab](NotifyInfoIncludeHeader& n) { tab.enqueueNotify(n); });
        // Runs the timer slot by hand to process queued packets, then looks for a summary with
        // this title. QTRY_VERIFY calls it again until the push has arrived. The text is written
        // only on a match.
        auto titled = [&tab](const QString& title, QString* text = nullptr) {
            tab.on_processPackTimer_timeout();
            for (NotifySummary* e : tab.summaryList()->getNotifyList()) {
                if (e->notifyTitle == title) {
                    if (text)
                        *text = e->notifyContent;
                    return true;
                }
            }
            return false;
        };

        CAlarmMonitorSetting page(id, nullptr);
        // Created after the page, so it counts only what the button presses emit.
        QSignalSpy status(&page, &CAlarmMonitorSetting::signalAlarmStatus);
        p.handTo(page);
        tickAndConfirm(page, 2);
        page.setPhoneNumbers(QStringLiteral("13800000001"));
        page.on_bttnAlarmMonitor();
        QCOMPARE(shownMessage(page), QStringLiteral("Start alarm monitoring success."));
        QCOMPARE(page.startStopButton()->text(), QStringLiteral("Stop Alarm Monitor"));
        QCOMPARE(status.count(), 1);
        QCOMPARE(status.at(0).at(0).toULongLong(), id);
        QCOMPARE(status.at(0).at(1).toInt(), 1);
        // The reply holds the running flag, the phones, the alarm count and the request exactly as
        // the service received it, which proves that the sent bytes are those of the golden
        // payload.
        QCOMPARE(ok(QStringLiteral("monitor %1").arg(id)),
                 QStringLiteral("1 13800000001 2 ") +
                     QString::fromLatin1(p.startPayload(id, QStringLiteral("13800000001")).toHex()));
        // The query after the start shows what the service now holds.
        QCOMPARE(boxItems(page.monitoredAlarmBox()), (QStringList{"1: ID=7,Overheat", "2: ID=12,Door open"}));
        QCOMPARE(page.monitorInfo().alarms.at(0).limitSource, quint8(2));
        QVERIFY(!page.phoneButton()->isEnabled());
        QTRY_VERIFY(titled(QStringLiteral("Start alarm monitor")));

        QString text;
        // Makes the service raise alarm 7. A failed command converts to 0 and so fails here as
        // well.
        QVERIFY(ok(QStringLiteral("monitor-alarm %1 7 0 0").arg(id)).toInt() >= 1);
        QTRY_VERIFY(titled(QStringLiteral("Alarm generation"), &text));
        // The time zone and locale are not fixed in this test, so the comparison stops before the
        // time.
        QVERIFY2(text.startsWith(QStringLiteral("The alarm: Overheat of scene: Line-2 has been generated at ")),
                 qPrintable(text));

        // The same slot stops the job because the page now holds it as running.
        page.on_bttnAlarmMonitor();
        QCOMPARE(shownMessage(page), QStringLiteral("Stop alarm monitoring success."));
        QCOMPARE(page.startStopButton()->text(), QStringLiteral("Start Alarm Monitor"));
        QCOMPARE(status.count(), 2);
        QCOMPARE(status.at(1).at(0).toULongLong(), id);
        QCOMPARE(status.at(1).at(1).toInt(), 0);
        QCOMPARE(boxItems(page.monitoredAlarmBox()), QStringList{"None"});
        // The selection stays; its box is emptied until it is confirmed again.
        QCOMPARE(page.selectedAlarms().size(), 2);
        QCOMPARE(page.selectedAlarmBox()->count(), 0);
        // After the stop the service keeps the phone number, while the flag and the alarm count
        // are back to 0.
        QVERIFY(ok(QStringLiteral("monitor %1").arg(id)).startsWith(QStringLiteral("0 13800000001 0 ")));
        QTRY_VERIFY(titled(QStringLiteral("Stop alarm monitor"), &text));
        QCOMPARE(text, QStringLiteral("The scene: Line-2 has been stoped alarm monitor."));
    }

    void refusedAndUnansweredRequests_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<quint8>("result");
        QTest::newRow("start refused") << "monitor-result 1c08 21" << quint8(21);
        // 255 is the result the page has to report when no answer comes at all.
        QTest::newRow("start unanswered") << "silent 1c08" << quint8(255);
    }
    void refusedAndUnansweredRequests()
    {
        QFETCH(QString, control);
        QFETCH(quint8, result);
        const quint64 id = newScene(QStringLiteral("Line-3"));
        Project p;
        CAlarmMonitorSetting page(id, nullptr);
        QSignalSpy status(&page, &CAlarmMonitorSetting::signalAlarmStatus);
        p.handTo(page);
        tickAndConfirm(page, 1);
        page.setPhoneNumbers(QStringLiteral("13800000001"));
        QVERIFY(standin.commandOk(control));
        // Nothing answers a silenced start: its local time-out need not take
        // the usual ten seconds.
        if (control.startsWith(QLatin1String("silent")))
            setRequestTimeoutFor(0x1C08, 200);
        page.on_bttnAlarmMonitor();
        setRequestTimeoutFor(0x1C08, -1);
        // Both controls are switched off in either row, because the second start below has to be
        // answered.
        QVERIFY(standin.commandOk(QStringLiteral("monitor-result 1c08 off")));
        QVERIFY(standin.commandOk(QStringLiteral("silent 1c08 off")));
        QCOMPARE(shownMessage(page), resultCodeText(result));
        QCOMPARE(page.startStopButton()->text(), QStringLiteral("Start Alarm Monitor"));
        // A failed start leaves no trace: the page stays idle, emits no status and has taken its
        // loading page down.
        QCOMPARE(page.monitorInfo().running, quint8(0));
        QCOMPARE(status.count(), 0);
        QVERIFY(!page.loadingPage());

        // Started for real, a refused stop leaves it running.
        page.on_bttnAlarmMonitor();
        // The selection outlived the failed start, so nothing is ticked or confirmed again before
        // this press.
        QCOMPARE(shownMessage(page), QStringLiteral("Start alarm monitoring success."));
        QVERIFY(standin.commandOk(QStringLiteral("monitor-result 1c09 21")));
        page.on_bttnAlarmMonitor();
        QVERIFY(standin.commandOk(QStringLiteral("monitor-result 1c09 off")));
        QCOMPARE(shownMessage(page), resultCodeText(21));
        QCOMPARE(page.monitorInfo().running, quint8(1));
        QCOMPARE(page.startStopButton()->text(), QStringLiteral("Stop Alarm Monitor"));
        // Only the successful start was signalled; neither the failed start nor the refused stop
        // emits a status.
        QCOMPARE(status.count(), 1);
    }

    void startMessages_data()
    {
        QTest::addColumn<int>("ticked");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("backAfterConfirm");
        QTest::addColumn<QString>("phones");
        QTest::addColumn<bool>("badDriver");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("sent");
        const QString none = QStringLiteral("No alarms selected or not confirm the alarms, please check.");
        QTest::newRow("nothing ticked") << 0 << false << false << "13800000001" << false << none << false;
        QTest::newRow("ticked, not confirmed") << 1 << false << false << "13800000001" << false << none << false;
        // Going back after confirming withdraws the confirmation, so the ticked alarm counts for
        // nothing.
        QTest::newRow("confirmed, then back") << 1 << true << true << "13800000001" << false << none << false;
        // The spaces make this 12 characters long. It has to be refused, so the length is taken
        // after trimming, which leaves 10.
        QTest::newRow("10 characters") << 1 << true << false << " 1380000000 " << false
                                       << "The phone number for wechart is invalid." << false;
        // Trimmed to 11 characters it is accepted, and the service must receive it without the
        // spaces.
        QTest::newRow("11 characters") << 1 << true << false << " 13800000001 " << false
                                       << "Start alarm monitoring success." << true;
        QTest::newRow("driver index -1") << 1 << true << false << "13800000001" << true << "Get driver type err."
                                         << false;
    }
    void startMessages()
    {
        QFETCH(int, ticked);
        QFETCH(bool, confirm);
        QFETCH(bool, backAfterConfirm);
        QFETCH(QString, phones);
        QFETCH(bool, badDriver);
        QFETCH(QString, message);
        QFETCH(bool, sent);
        const quint64 id = newScene(QStringLiteral("Line-4"));
        Project p;
        CAlarmMonitorSetting page(id, nullptr);
        p.handTo(page, badDriver);
        CAlarmMonitorVarListPage* list = page.selectionPage()->alarmList();
        for (int i = 0; i < ticked; ++i)
            list->on_listItem_clicked(list->model()->index(i));
        if (confirm)
            page.selectionPage()->on_btnConfirm_clicked();
        if (backAfterConfirm)
            emit page.selectionPage()->titleBar()->leftClicked();
        page.setPhoneNumbers(phones);
        // Taken just before the press, so that starts from earlier rows and tests do not count. A
        // refused row must leave the number unchanged: the message comes without any request being
        // sent.
        const int before = starts();
        page.on_bttnAlarmMonitor();
        QCOMPARE(shownMessage(page), message);
        QCOMPARE(starts(), before + (sent ? 1 : 0));
        if (sent)
            QVERIFY(ok(QStringLiteral("monitor %1").arg(id)).startsWith(QStringLiteral("1 13800000001 1 ")));
    }

    void startStateSurvivesAFailedQuery()
    {
        const quint64 id = newScene(QStringLiteral("Line-7"));
        Project p;
        CAlarmMonitorSetting page(id, nullptr);
        p.handTo(page);
        tickAndConfirm(page, 1);
        page.setPhoneNumbers(QStringLiteral("13800000001"));
        // Set after the page was constructed, so its first query succeeds and only the one that
        // follows the start is refused.
        QVERIFY(standin.commandOk(QStringLiteral("monitor-result 1c07 21")));
        page.on_bttnAlarmMonitor();
        QVERIFY(standin.commandOk(QStringLiteral("monitor-result 1c07 off")));
        QCOMPARE(shownMessage(page), QStringLiteral("Start alarm monitoring success."));
        // The page must take the running state and the scene id from the successful start itself,
        // since the query brought nothing. Otherwise the button would offer a second start for a
        // running job.
        QCOMPARE(page.monitorInfo().running, quint8(1));
        QCOMPARE(page.monitorInfo().sceneId, id);
        QCOMPARE(page.startStopButton()->text(), QStringLiteral("Stop Alarm Monitor"));
        QVERIFY(!page.phoneButton()->isEnabled());
    }

    void stopNamesTheSceneAfterAFailedQuery()
    {
        const quint64 id = newScene(QStringLiteral("Line-5"));
        // Set before the page exists, so this time the query made during construction fails.
        QVERIFY(standin.commandOk(QStringLiteral("monitor-result 1c07 22")));
        CAlarmMonitorSetting page(id, nullptr);
        QVERIFY(standin.commandOk(QStringLiteral("monitor-result 1c07 off")));
        // The job data never got a scene id, so the status signal below can carry the right one
        // only if the stop uses the id given to the constructor.
        QCOMPARE(page.monitorInfo().sceneId, quint64(0));
        QCOMPARE(boxItems(page.monitoredAlarmBox()), QStringList{"None"});
        // A query that fails during construction shows no message.
        QVERIFY(page.hintPage()->isHidden());
        // Shown first, so that isHidden() after the call proves that the call closed the page.
        page.show();
        QSignalSpy status(&page, &CAlarmMonitorSetting::signalAlarmStatus);
        page.closeAndStopAlarmMonitor();
        QVERIFY(page.isHidden());
        QCOMPARE(status.count(), 1);
        QCOMPARE(status.at(0).at(0).toULongLong(), id);
        QCOMPARE(status.at(0).at(1).toInt(), 0);
        QVERIFY(page.hintPage()->isHidden()); // no success message for this stop
    }

    void setSceneAlarmsDropsTheSelection()
    {
        Project p;
        CAlarmMonitorSetting page(4243, nullptr);
        p.handTo(page);
        tickAndConfirm(page, 2);
        QCOMPARE(page.selectedAlarms().size(), 2);
        // The very same alarms are handed over again; the selection is dropped all the same.
        p.handTo(page);
        QVERIFY(page.selectedAlarms().isEmpty());
        QCOMPARE(page.selectedAlarmBox()->count(), 0);
        QCOMPARE(page.selectionPage()->alarmList()->selectedCount(), quint16(0));
        // Sending settings stay per entry.
        tickAndConfirm(page, 2);
        page.selectedAlarmBox()->setCurrentIndex(1);
        // The text goes to the entry that is current in the box, here the second, and entry 0
        // keeps its 0.
        page.editCycleTextChanged(QStringLiteral("30"));
        page.comboboxAlarmMode(0);
        QCOMPARE(page.selectedAlarms().at(1)->sendingCycle, 30);
        QCOMPARE(page.selectedAlarms().at(0)->sendingCycle, 0);
        page.selectedAlarmBox()->setCurrentIndex(0);
        // Switching entries loads the stored cycle of the chosen one into the field: 0 for the
        // first, 30 for the second.
        page.comboboxAlarm(0);
        QCOMPARE(page.cycleField()->text(), QStringLiteral("0"));
        page.selectedAlarmBox()->setCurrentIndex(1);
        page.comboboxAlarm(1);
        QCOMPARE(page.cycleField()->text(), QStringLiteral("30"));
        QCOMPARE(page.selectedAlarms().at(1)->sendingCycle, 30); // shown with the field's signals blocked
        // Text that is no number is stored as 0 and does not keep the old 30.
        page.editCycleTextChanged(QStringLiteral("x"));
        QCOMPARE(page.selectedAlarms().at(1)->sendingCycle, 0);
    }

    void pageAt400x640()
    {
        const quint64 id = newScene(QStringLiteral("Line-6"));
        QWidget host;
        host.resize(400, 640);
        CAlarmMonitorSetting page(id, &host);
        host.show();
        page.show();
        // The page fills its host, so the size set on the host is the size of the picture.
        QCOMPARE(page.grab().size(), QSize(400, 640));
        QCOMPARE(page.alarmSelectionRow()->title(), QStringLiteral("Select Alarm"));
        QCOMPARE(page.wechatRow()->title(), QStringLiteral("Receive alarm by Wechat "));
        QCOMPARE(page.phoneButton()->text(), QStringLiteral("Please click to set the WeChat phone number"));
        QCOMPARE(page.phoneField()->placeholderText(), QStringLiteral("No WeChat phone number is currently being added"));
        QCOMPARE(boxItems(page.sendingModeBox()), QStringList{"Alarms generated and released"});
        QVERIFY(page.cycleField()->isHidden());
        QCOMPARE(page.cycleField()->text(), QStringLiteral("0"));
        QVERIFY(page.wechatRow()->switchButton->isChecked());

        USER_CLICK(page.phoneButton());
        QVERIFY(page.phoneNumberPage());
        QVERIFY(page.phoneNumberPage()->isVisible());
        // Stands in for the user confirming in the phone page. The field keeps the comma-separated
        // text, while the list shows one number per line.
        emit page.phoneNumberPage()->sendWchrtPhnNum(QStringLiteral("13800000001,13800000002"));
        QCOMPARE(page.phoneField()->text(), QStringLiteral("13800000001,13800000002"));
        QCOMPARE(page.phoneList()->toPlainText(), QStringLiteral("13800000001\n13800000002"));
    }

    // The QR picture a user scans holds a real symbol: it reads back as
    // the explanation shown above it, in either language.
    void qrSymbolReadsAsItsExplanation_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::newRow("English") << false;
        QTest::newRow("Chinese") << true;
    }
    void qrSymbolReadsAsItsExplanation()
    {
        QFETCH(bool, chinese);
        // Without the reader library the symbol cannot be checked, so this is tested before
        // anything is built.
        if (!QrSymbolReader::available())
            NEEDED_TOOL_OR_SKIP("the zbar library (libzbar-dev) is not installed");
        QTranslator translator;
        if (chinese) {
            QVERIFY(translator.load(QStringLiteral(":/Language/Multilingual/orvo_zh_CN.qm")));
            // Installed before the page is constructed, because the page takes its texts at that
            // time.
            QCoreApplication::installTranslator(&translator);
        }
        const quint64 id = newScene(QStringLiteral("Line-7"));
        QWidget host;
        host.resize(400, 640);
        CAlarmMonitorSetting page(id, &host);
        host.show();
        page.show();
        // Taken out again so that later tests run in English; the page has to keep the texts it
        // was built with. In the English row nothing was installed and the call has no effect.
        QCoreApplication::removeTranslator(&translator);
        const QString explanation = page.qrExplanation()->text();
        // Confirms that the expected language is really shown. Without it, a page that stayed
        // English would pass the Chinese row, as symbol and text would still agree.
        QVERIFY(explanation.contains(chinese ? QStringLiteral("二维码") : QStringLiteral("QR code")));
        // The picture may lie outside the visible part of the page, so it is scrolled into view
        // before its visibility is checked.
        UserSight::scrollTo(page.qrPicture());
        QVERIFY_USER_SEES(page.qrPicture());
        const QImage seen = page.qrPicture()->grab().toImage();
        // The symbol holds UTF-8, which matters for the Chinese row; it is decoded from the pixels
        // as drawn, not from the text that produced it.
        QCOMPARE(QString::fromUtf8(QrSymbolReader::read(seen)), explanation);
    }
};

QTEST_MAIN(TstAlarmMonitorSetting)
#include "tst_AlarmMonitorSetting.moc"
