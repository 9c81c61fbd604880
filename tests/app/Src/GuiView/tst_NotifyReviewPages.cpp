#include "CloudStandinProcess.h"
#include "IntakeTurn.h"
#include "MemoryTempDir.h"
#include "NotifyPayloadBuilder.h"
#include "IntakeTurn.h"
#include "PanelAnswerer.h"

#include "ClientSession.h"
#include "CppSQLite3Query.h"
#include "DGroupDevInfo.h"
#include "DGroupJoinNotifyList.h"
#include "DGroupProcessor.h"
#include "DGroupReviewPage.h"
#include "DeviceTransDvcInfo.h"
#include "DeviceTransDvcInfoList.h"
#include "DeviceTransReqNotify.h"
#include "DeviceTransReqNotifyList.h"
#include "DeviceTransReviewPage.h"
#include "GroupNotifyRow.h"
#include "HintMsgButton.h"
#include "InputPacket.h"
#include "ListWidget.h"
#include "LocalDBOperator.h"
#include "NavigationBar.h"
#include "NetworkConfig.h"
#include "NetworkState.h"
#include "NotifyInfoIncludeHeader.h"
#include "NotifyPage.h"
#include "NotifySummary.h"
#include "NotifySummaryList.h"
#include "NotifyPageFrame.h"
#include "UserSight.h"
#include <QPlainTextEdit>
#include "RequestWait.h"
#include "SummaryNotifyRow.h"
#include "TransferDevInfoRow.h"
#include "TransferDevNotifyRow.h"
#include "UserLoginProcessor.h"
#include "ViewNotifyDetailsPage.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {
// Lays out the body as the tab expects it: eight bytes of id, two bytes of type, both
// little-endian, then the payload. Type 0x1A21 therefore puts 0x21 at offset 8 and 0x1A at offset
// 9. The length is narrowed to 16 bits, so a payload must keep the body under 65536 bytes. Sender
// and receiver are not part of the body and are set on the header afterwards.
NotifyInfoIncludeHeader push(quint64 id, quint16 type, const QByteArray& payload, quint64 src, quint64 dest)
{
    QByteArray body(10, '\0');
    qToLittleEndian<quint64>(id, reinterpret_cast<uchar*>(body.data()));
    qToLittleEndian<quint16>(type, reinterpret_cast<uchar*>(body.data()) + 8);
    body += payload;
    NotifyInfoIncludeHeader h(body.constData(), quint16(body.size()), 1);
    h.srcId = src;
    h.destId = dest;
    return h;
}

// The message's own id comes before the text and is separate from the notification id that push()
// writes in front of the payload.
QByteArray systemMessage(quint64 messageId, const QString& text)
{
    return NotifyPayloadBuilder().u64(messageId).text(text);
}

// Hands back the list's own pointer, not a copy, so a test that keeps it sees the changes an
// answer makes later. The result is null once the list has dropped the entry, and a pointer
// fetched before a drop must not be used after it.
NotifySummary* entryOf(NotifyPage& tab, quint64 id)
{
    for (NotifySummary* e : tab.summaryList()->getNotifyList())
        if (e->notifyId == id)
            return e;
    return nullptr;
}

// The entry's stored row, as a fresh start would read it.
bool storedEntry(quint64 accountId, quint64 id, QString* content, quint8* processed)
{
    // The outputs are written only when a row matches. A caller can therefore preset a value that
    // no row should hold and tell a real read from a miss.
    bool found = false;
    CppSQLite3Query query;
    querySummaryNotify(query, accountId, false);
    while (!query.eof()) {
        SummaryNotifyRow row;
        readSummaryNotifyRow(query, row);
        if (row.accountId == accountId && row.notifyId == id) {
            *content = row.notifyContent;
            *processed = row.processStatus;
            found = true;
            break;
        }
        LocalDBOperator::nextRow(query);
    }
    // Reached both after a match and at the end of the rows, which is why the loop uses break and
    // not return: the query has to be finished on either path before the next one starts.
    query.finalize();
    LocalDBOperator::getInstance()->finishQuery();
    return found;
}
}

// The notification tab's review and detail pages against the stand-in service:
// answering device transfer requests, and entries the tab no longer holds.
class TstNotifyReviewPages : public QObject
{
    Q_OBJECT
private:
    // The two lists run in parallel: names.at(i) belongs to ids.at(i). transferPayload() loops
    // over ids, so names must be at least as long.
    struct Devices {
        QList<quint64> ids;
        QStringList names;
    };

    CloudStandinProcess standin;
    // The local cache file lives in the working folder: keep it private.
    QTemporaryDir workDir{memoryTempTemplate(QStringLiteral("tst_NotifyReviewPages"))};
    // These ids stay 0 until initTestCase() has filled them, and 0 is also what signIn() returns
    // on failure, so a plain truth check is enough.
    quint64 bobId = 0;
    quint64 carolId = 0;
    quint64 sourceGroup = 0;
    quint64 targetGroup = 0;
    const QString sourceName = QStringLiteral("Bob's shop");
    const QString targetName = QStringLiteral("Carol's hall");
    // Groups of bob whose ownership bob has offered to carol, one offer each.
    quint64 offerRefused = 0;
    quint64 offerAgreed = 0;
    // A group of bob's that carol is invited into and has not answered.
    quint64 inviteOpen = 0;
    // Devices bob has asked to move into carol's group, one pending request each.
    QMap<QString, Devices> pending;

    int tcpCount(quint16 cmd)
    {
        QString rest;
        if (!standin.commandOk(QStringLiteral("count %1").arg(cmd, 0, 16), &rest))
            return -1;
        return rest.section(QLatin1Char(' '), 0, 0).toInt();
    }

    // Returns the account id, or 0 if connecting or logging in fails. Local mode is entered first
    // and left only after a login result of 1, so a failed attempt ends in local mode without
    // reaching the lines that set the current user. Log the previous user out before calling this
    // for another one.
    quint64 signIn(const QString& name, const QString& password)
    {
        enterLocalMode();
        QList<quint64> ids;
        if (!connectValidServer(name))
            return 0;
        const auto r = userLogin(name, password, ids, 0);
        if (r.first != 1)
            return 0;
        enterOnlineMode();
        setCurrentUserId(r.second);
        setCurrentUserName(name);
        return r.second;
    }

    // Field order: requester id and name, source group id and name, target group id and name, a
    // 16-bit device count, then one id and name per device. For lamp and fan the count is 2 and
    // two pairs follow; an empty Devices gives a count of 0 and nothing after it.
    QByteArray transferPayload(const Devices& d) const
    {
        NotifyPayloadBuilder b;
        b.u64(bobId).text(QStringLiteral("bob01")).u64(sourceGroup).text(sourceName).u64(targetGroup).text(targetName);
        b.u16(quint16(d.ids.size()));
        for (int i = 0; i < d.ids.size(); ++i)
            b.u64(d.ids.at(i)).text(d.names.at(i));
        return b;
    }

    // One notification of each kind that opens a page of its own: the
    // details page, the group review page, the transfer review page.
    static void subPageTypes()
    {
        QTest::addColumn<quint16>("type");
        QTest::newRow("details page") << quint16(0x2003);
        QTest::newRow("group review page") << quint16(0x1A04);
        QTest::newRow("transfer review page") << quint16(0x1A21);
    }
    // Pairs with the rows of subPageTypes(). A type that is neither 0x2003 nor 0x1A04 gets the
    // transfer payload, so a new row there needs its own branch here.
    QByteArray subPagePayload(quint16 type) const
    {
        if (type == 0x2003)
            return systemMessage(1, QStringLiteral("first\nsecond"));
        // Group requests name the group first and the requester second, the reverse of the
        // transfer payload.
        if (type == 0x1A04)
            return NotifyPayloadBuilder().u64(targetGroup).text(targetName).u64(bobId).text(QStringLiteral("bob01"));
        // The device id is a fixed number and not one from pending, which is enough because no
        // test using this payload expects an answer to reach the service.
        return transferPayload(Devices{{0x5501}, {QStringLiteral("valve")}});
    }

    // Hands the tab the push of a transfer request and opens its row.
    bool openTransfer(NotifyPage& tab, quint64 id, const Devices& d)
    {
        // Goes the way a user would: queue the push, let the tab take it in, find the row, click
        // it, and wait up to two seconds for the page. The first step that fails returns false, so
        // callers wrap the call in QVERIFY.
        tab.enqueueNotify(push(id, 0x1A21, transferPayload(d), bobId, carolId));
        if (!takeInQueued(tab))
            return false;
        HintMsgButton* row = tab.rowFor(id);
        if (!row || !tab.transferList()->findNotify(id))
            return false;
        // An empty text means nothing stops a user from seeing the row. Otherwise the text says
        // what is in the way, and it is logged because the false result alone would not tell.
        const QString hidden = UserSight::obstacle(row);
        if (!hidden.isEmpty()) {
            qWarning("row %s", qPrintable(hidden));
            return false;
        }
        // The click lands in the middle of the part that can be seen, which need not be the middle
        // of the whole row.
        QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, UserSight::seenMiddle(row));
        return QTest::qWaitFor([&tab] { return tab.transferReviewPage()->isVisible(); }, 2000);
    }

    // Asks the service for the devices now in carol's group. The returned objects belong to the
    // caller, so their ids are copied out before qDeleteAll frees them.
    QSet<quint64> targetGroupDevices()
    {
        quint8 result = 0;
        const QHash<quint64, DGroupDevInfo*> list = getGroupDeviceList(targetGroup, &result);
        QSet<quint64> ids;
        for (const DGroupDevInfo* d : list)
            ids.insert(d->deviceId);
        qDeleteAll(list);
        return ids;
    }

private slots:
    void initTestCase()
    {
        // Registered under the spelling used in the signal signatures, because Qt looks argument
        // types up by that name when it queues a call between threads.
        qRegisterMetaType<InputPacket>("InputPacket&");
        qRegisterMetaType<NotifySummary*>("NotifySummary*");
        QVERIFY(workDir.isValid());
        // Has to happen before anything opens the local cache, or the file would land in the
        // folder the test was started from.
        QVERIFY(QDir::setCurrent(workDir.path()));
        QVERIFY2(standin.start(), qPrintable(standin.errorString()));
        NetworkConfig* cfg = NetworkConfig::getInstance();
        cfg->ServerName = cfg->ServerNameTest = standin.host();
        cfg->ServerPort = cfg->ServerPortTest = standin.port();
        cfg->IsTestMode = 0;
        QVERIFY(standin.commandOk(QStringLiteral("adduser carol01 secret3 carol@example.com")));
        QVERIFY(standin.commandOk(QStringLiteral("adduser bob01 secret2 bob@example.com")));

        // carol goes first because her group must exist before bob can ask to move devices into it
        // or to join it.
        carolId = signIn(QStringLiteral("carol01"), QStringLiteral("secret3"));
        QVERIFY(carolId);
        const auto target = createGroup(targetName, QString());
        QCOMPARE(target.first, quint8(1));
        targetGroup = target.second;
        userLogout(carolId);

        bobId = signIn(QStringLiteral("bob01"), QStringLiteral("secret2"));
        QVERIFY(bobId);
        const auto source = createGroup(sourceName, QString());
        QCOMPARE(source.first, quint8(1));
        sourceGroup = source.second;
        // Each key names one transfer request and is what the tests look up in pending. An answer
        // uses a request up, so tests must not share a key; a new test that answers a transfer
        // needs a new entry here.
        const QMap<QString, QStringList> sets{
            {QStringLiteral("agree"), {QStringLiteral("lamp"), QStringLiteral("fan")}},
            {QStringLiteral("refuse"), {QStringLiteral("heater")}},
            {QStringLiteral("time-out"), {QStringLiteral("pump")}},
            {QStringLiteral("twice-aa"), {QStringLiteral("kettle")}},
            {QStringLiteral("twice-ar"), {QStringLiteral("oven")}},
            {QStringLiteral("twice-ra"), {QStringLiteral("toaster")}},
        };
        // Counts on across all sets so that no two devices share an address: the seven devices get
        // the last bytes 01 to 07.
        int mac = 1;
        for (auto it = sets.cbegin(); it != sets.cend(); ++it) {
            Devices d;
            for (const QString& name : it.value()) {
                QString rest;
                QVERIFY(standin.commandOk(QStringLiteral("adddevice bob01 02:00:00:00:10:%1 %2 1 %3")
                                              .arg(mac++, 2, 16, QLatin1Char('0')).arg(name).arg(sourceGroup),
                                          &rest));
                d.ids << rest.toULongLong();
                d.names << name;
            }
            QCOMPARE(requestTransferDevice(sourceGroup, targetGroup, d.ids), quint8(1));
            pending.insert(it.key(), d);
        }
        // bob applies to join carol's group and invites her into two groups of his.
        QCOMPARE(requestJoinToGroup(targetGroup), quint8(1));
        // Looping over the addresses lets one body create both groups and store each id in its own
        // member. The pointer also picks the name: offerRefused becomes "Bob's lab" and
        // offerAgreed "Bob's yard".
        for (quint64* gid : {&offerRefused, &offerAgreed}) {
            const auto g = createGroup(gid == &offerRefused ? QStringLiteral("Bob's lab") : QStringLiteral("Bob's yard"),
                                       QString());
            QCOMPARE(g.first, quint8(1));
            *gid = g.second;
            QCOMPARE(inviteUserToGroup(*gid, carolId), quint8(1));
        }
        const auto barn = createGroup(QStringLiteral("Bob's barn"), QString());
        QCOMPARE(barn.first, quint8(1));
        inviteOpen = barn.second;
        QCOMPARE(inviteUserToGroup(inviteOpen, carolId), quint8(1));
        userLogout(bobId);
        QCOMPARE(signIn(QStringLiteral("carol01"), QStringLiteral("secret3")), carolId);
        // carol accepts these two invitations, and only then does bob sign in again and offer her
        // the groups. Her invitation to the barn is left out on purpose:
        // secondClickWhileAnswerWaits() needs it unanswered.
        for (quint64 gid : {offerRefused, offerAgreed})
            QCOMPARE(approvalInviteUserToGroup(bobId, carolId, 125, gid, bobId), quint8(1));
        userLogout(carolId);
        QCOMPARE(signIn(QStringLiteral("bob01"), QStringLiteral("secret2")), bobId);
        for (quint64 gid : {offerRefused, offerAgreed})
            QCOMPARE(requestTransferGroup(gid, carolId), quint8(1));
        userLogout(bobId);

        // carol stays signed in from here to cleanupTestCase(), and the cache tables are created
        // for her account. Tests push to carolId and read her rows, so none of them may change the
        // user.
        QCOMPARE(signIn(QStringLiteral("carol01"), QStringLiteral("secret3")), carolId);
        createSummaryNotifyTable(carolId);
        createGroupNotifyTable(carolId);
        createTransferDevNotifyTable(carolId);
        createTransferDevInfoTable(carolId);
    }

    void cleanupTestCase()
    {
        userLogout(carolId);
        enterLocalMode();
    }

    void init()
    {
        // Qt Test runs this before every data row as well. The groups and pending requests from
        // initTestCase() are still needed after the reset.
        QVERIFY(standin.commandOk(QStringLiteral("reset")));
        // Several tests use one notification id for all their rows, such as 610301 or 630000.
        // Without this clearing, a row stored by an earlier run would be found again under the
        // same id.
        NotifySummaryList().removeAllNotify(carolId);
        DGroupJoinNotifyList().removeAllNotify(carolId);
        DeviceTransReqNotifyList().removeAllNotify(carolId);
    }

    void transferReviewShowsRequestAndDevices()
    {
        NotifyPage tab(nullptr, 1);
        tab.show();
        const Devices d{{0x5101, 0x5102, 0x5103}, {QStringLiteral("gate"), QStringLiteral("bell"), QStringLiteral("door")}};
        QVERIFY(openTransfer(tab, 610001, d));
        DeviceTransReviewPage* review = tab.transferReviewPage();
        QVERIFY(!tab.groupReviewPage()->isVisible());
        QVERIFY(!tab.detailsPage()->isVisible());

        QStringList labels;
        for (QLabel* l : review->findChildren<QLabel*>())
            labels << l->text();
        QVERIFY2(labels.contains(QStringLiteral("Device Transfer Request")), qPrintable(labels.join(QLatin1Char('|'))));
        // The text has three lines: who asks and between which groups, the devices, and a last
        // line that this test only counts.
        const QStringList lines = review->contentEdit()->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines.at(0).contains(QStringLiteral("bob01")) && lines.at(0).contains(sourceName)
                     && lines.at(0).contains(targetName),
                 qPrintable(lines.at(0)));
        QVERIFY2(lines.at(1).contains(QStringLiteral("device count: 3")), qPrintable(lines.at(1)));
        // The names are joined with the character U+3001, so the line must contain gate, bell and
        // door in that order with that mark between them.
        QVERIFY2(lines.at(1).contains(d.names.join(QChar(0x3001))), qPrintable(lines.at(1)));
        QVERIFY(review->agreeButton()->isVisible());
        QVERIFY(review->refuseButton()->isVisible());
        QCOMPARE(review->agreeButton()->text(), QStringLiteral("Agree"));
        QCOMPARE(review->refuseButton()->text(), QStringLiteral("Refuse"));

        // The devices the answer will name, in the order the request listed them.
        DeviceTransDvcInfoList stored;
        // Loaded from the cache and not taken from the page. QCOMPARE on two lists also checks the
        // order, so 0x5101, 0x5102, 0x5103 in any other order would fail.
        stored.loadFromDB(carolId, 610001);
        QList<quint64> ids;
        for (const DeviceTransDvcInfo* dev : stored.getDeviceList())
            ids << dev->deviceId;
        QCOMPARE(ids, d.ids);

        auto* bar = review->findChild<NavigationBar*>();
        QVERIFY(bar);
        QCOMPARE(bar->title(), QStringLiteral("Message Details"));
    }

    void answerReachesServiceAndRewritesEntry_data()
    {
        // The first column is a key of pending, the last is the text expected on the entry's
        // second line.
        QTest::addColumn<QString>("set");
        QTest::addColumn<bool>("agree");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("agree") << "agree" << true << "Agreed";
        QTest::newRow("refuse") << "refuse" << false << "Refused";
    }
    void answerReachesServiceAndRewritesEntry()
    {
        QFETCH(QString, set);
        QFETCH(bool, agree);
        QFETCH(QString, outcome);
        const quint64 id = agree ? 610101 : 610102;
        const Devices d = pending.value(set);
        QVERIFY(!d.ids.isEmpty());
        NotifyPage tab(nullptr, 1);
        tab.show();
        // Collects the text of every message panel that comes up during the test. An empty list
        // after the click means the answer went through without one.
        PanelAnswerer answerer;
        QSignalSpy roles(&tab, &NotifyPage::curUserRoleChanged);
        QVERIFY(openTransfer(tab, id, d));
        DeviceTransReviewPage* review = tab.transferReviewPage();
        QSignalSpy deleted(review, &DeviceTransReviewPage::notifyDeleted);
        QVERIFY(deleted.isValid());
        NotifySummary* entry = entryOf(tab, id);
        QVERIFY(entry);
        // Saved before the click, because the answer rewrites the same entry object in place.
        const QString firstLine = entry->notifyContent.section(QLatin1Char('\n'), 0, 0);
        const int before = tcpCount(0x1A22);

        USER_CLICK((agree ? review->agreeButton() : review->refuseButton()));

        QCOMPARE(tcpCount(0x1A22), before + 1);
        QVERIFY2(answerer.texts.isEmpty(), qPrintable(answerer.texts.join(QLatin1Char('|'))));
        QCOMPARE(entry->processStatus, quint8(1));
        // The device line and the closing line are both replaced by the outcome, so three lines
        // become two: the first line, then "Agreed" or "Refused".
        QCOMPARE(entry->notifyContent, firstLine + QLatin1Char('\n') + outcome);
        QCOMPARE(review->contentEdit()->toPlainText(), entry->notifyContent);
        QVERIFY(!review->agreeButton()->isVisible());
        QString content;
        quint8 processed = 0;
        // The memory entry and the stored row are checked separately, since a change made only in
        // memory would be lost at the next start.
        QVERIFY(storedEntry(carolId, id, &content, &processed));
        QCOMPARE(content, entry->notifyContent);
        QCOMPARE(processed, quint8(1));
        QCOMPARE(roles.count(), 0);
        QCOMPARE(deleted.count(), 0);

        // Only an agreement moves the devices into the signed-in user's group.
        const QSet<quint64> inTarget = targetGroupDevices();
        // For the agree row both lamp and fan must now be in carol's group; for the refuse row
        // heater must not be.
        for (quint64 dev : d.ids)
            QCOMPARE(inTarget.contains(dev), agree);

        // Answered: the row now opens the detail page.
        review->hide();
        // The review page stays open after an answer and covers the whole tab, so the row can be
        // clicked only now that the page is hidden.
        USER_CLICK(tab.rowFor(id));
        QTRY_VERIFY(tab.detailsPage()->isVisible());
        QVERIFY(!review->isVisible());
    }

    // The one test here that waits for the link's reply time-out.
    void timedOutAnswerCanBeGivenAgain()
    {
        const quint64 id = 610201;
        const Devices d = pending.value(QStringLiteral("time-out"));
        QVERIFY(!d.ids.isEmpty());
        NotifyPage tab(nullptr, 1);
        tab.show();
        PanelAnswerer answerer;
        QVERIFY(openTransfer(tab, id, d));
        DeviceTransReviewPage* review = tab.transferReviewPage();
        NotifySummary* entry = entryOf(tab, id);
        QVERIFY(entry);
        const QString original = entry->notifyContent;
        const int before = tcpCount(0x1A22);

        QVERIFY(standin.commandOk(QStringLiteral("silent 1a22 on")));
        // Never answered: the time-out is the normal path, so it may be short.
        setRequestTimeoutFor(0x1A22, 200);
        // Called directly and not through the button, because only the return value shows the
        // result code; 255 is the code for a reply that never came.
        QCOMPARE(review->answer(125), quint8(255));
        // Ends the short limit before the second try, which does get a reply and should have the
        // usual time for it.
        setRequestTimeoutFor(0x1A22, -1);
        QCOMPARE(answerer.texts, QStringList(resultCodeText(255)));
        QCOMPARE(entry->processStatus, quint8(0));
        QCOMPARE(entry->notifyContent, original);
        QString content;
        // Preset to a value the entry never has, so the 0 compared below must have come from the
        // stored row.
        quint8 processed = 9;
        QVERIFY(storedEntry(carolId, id, &content, &processed));
        QCOMPARE(processed, quint8(0));
        QCOMPARE(content, original);
        // A time-out leaves the request open everywhere: status 0, text unchanged, request still
        // in the list and buttons still shown. The second answer depends on all of this.
        QVERIFY(tab.transferList()->findNotify(id));
        QVERIFY(review->isVisible());
        QVERIFY(review->agreeButton()->isVisible());

        QVERIFY(standin.commandOk(QStringLiteral("silent 1a22 off")));
        USER_CLICK(review->agreeButton());
        // One for the attempt that timed out and one for this click.
        QCOMPARE(tcpCount(0x1A22), before + 2);
        QCOMPARE(entry->processStatus, quint8(1));
        // Checks the form and not the wording of the outcome: the first line is kept, exactly one
        // line follows it, and the whole differs from the original.
        QVERIFY2(entry->notifyContent.startsWith(original.section(QLatin1Char('\n'), 0, 0) + QLatin1Char('\n')),
                 qPrintable(entry->notifyContent));
        QCOMPARE(entry->notifyContent.count(QLatin1Char('\n')), 1);
        QVERIFY(entry->notifyContent != original);
        QVERIFY(storedEntry(carolId, id, &content, &processed));
        QCOMPARE(processed, quint8(1));
    }

    void requestWithoutDevices_data()
    {
        // listed says whether the push names a device at all, and sent whether the answer is
        // expected to reach the service.
        QTest::addColumn<bool>("listed");
        QTest::addColumn<bool>("agree");
        QTest::addColumn<bool>("sent");
        QTest::newRow("agree, none listed") << false << true << false;
        QTest::newRow("agree, devices gone from the cache") << true << true << false;
        // A refusal moves nothing; it still tells the requester.
        QTest::newRow("refuse, none listed") << false << false << true;
    }
    void requestWithoutDevices()
    {
        QFETCH(bool, listed);
        QFETCH(bool, agree);
        QFETCH(bool, sent);
        const quint64 id = 610301;
        NotifyPage tab(nullptr, 1);
        tab.show();
        PanelAnswerer answerer;
        Devices d;
        if (listed)
            d = Devices{{0x5201}, {QStringLiteral("siren")}};
        QVERIFY(openTransfer(tab, id, d));
        // Removed after the page has opened, so the agreement has to notice at the click that the
        // cache no longer holds a device.
        if (listed)
            deleteTransferDevInfoOfNotify(carolId, id);
        DeviceTransReviewPage* review = tab.transferReviewPage();
        NotifySummary* entry = entryOf(tab, id);
        QVERIFY(entry);
        const QString original = entry->notifyContent;
        const int before = tcpCount(0x1A22);

        USER_CLICK((agree ? review->agreeButton() : review->refuseButton()));

        QCOMPARE(tcpCount(0x1A22), before + (sent ? 1 : 0));
        if (sent) {
            QVERIFY2(answerer.texts.isEmpty(), qPrintable(answerer.texts.join(QLatin1Char('|'))));
            QCOMPARE(entry->processStatus, quint8(1));
            QVERIFY(entry->notifyContent.endsWith(QStringLiteral("\nRefused")));
        } else {
            // This code comes from the client itself: the count above has not moved. The entry
            // stays open with its old text, as after a time-out.
            QCOMPARE(answerer.texts, QStringList(resultCodeText(DeviceTransReqNotifyList::NoDevices)));
            QCOMPARE(entry->processStatus, quint8(0));
            QCOMPARE(entry->notifyContent, original);
            QVERIFY(review->isVisible());
        }
    }

    void serviceRefusalIsShown()
    {
        // Never requested by bob: the service refuses the answer.
        const quint64 id = 610401;
        NotifyPage tab(nullptr, 1);
        tab.show();
        PanelAnswerer answerer;
        QVERIFY(openTransfer(tab, id, Devices{{0x5301}, {QStringLiteral("camera")}}));
        DeviceTransReviewPage* review = tab.transferReviewPage();
        NotifySummary* entry = entryOf(tab, id);
        QVERIFY(entry);
        const QString firstLine = entry->notifyContent.section(QLatin1Char('\n'), 0, 0);
        const quint8 result = review->answer(125);
        // Neither success nor a time-out, so the service did reply and said no.
        QVERIFY(result != 1 && result != 255);
        // Unlike a time-out, a refusal by the service closes the entry: the status becomes 1 and
        // the text for the result code takes the place of "Agreed". The same text is also shown in
        // a panel.
        QCOMPARE(entry->processStatus, quint8(1));
        QCOMPARE(entry->notifyContent, firstLine + QLatin1Char('\n') + resultCodeText(result));
        QCOMPARE(answerer.texts, QStringList(resultCodeText(result)));
    }

    void deleteAsksFirst()
    {
        const quint64 id = 610501;
        NotifyPage tab(nullptr, 1);
        tab.show();
        // Built with false, it turns the question down, so the delete must not go ahead.
        PanelAnswerer answerer(false);
        QVERIFY(openTransfer(tab, id, Devices{{0x5401}, {QStringLiteral("meter")}}));
        DeviceTransReviewPage* review = tab.transferReviewPage();
        QMetaObject::invokeMethod(review, "on_btnDelete_clicked");
        // Lets any queued follow-up of the click run first; otherwise the entry could still be
        // there merely because its removal had not happened yet.
        QCoreApplication::processEvents();
        QCOMPARE(answerer.texts, QStringList(QStringLiteral("Sure to delete the message?")));
        QVERIFY(entryOf(tab, id));
    }

    void trimKeepsNewest200Rows()
    {
        const quint64 base = 620000;
        NotifyPage tab(nullptr, 1);
        tab.show();
        // The bound is inclusive, so this queues 201 pushes, ids 620000 to 620200, one more than
        // the tab keeps.
        for (quint64 i = 0; i <= 200; ++i)
            tab.enqueueNotify(push(base + i, 0x2003, systemMessage(i, QStringLiteral("message %1").arg(i)), 0, carolId));
        QVERIFY(takeInQueued(tab));
        // Rows are made over several turns of the event loop, so counts mean something only once
        // the intake is idle.
        QTRY_VERIFY(tab.isIntakeIdle());
        // The oldest push left the list before its row was made: no row
        // outlives its entry.
        QCOMPARE(tab.rowList()->count(), 200);
        QCOMPARE(tab.summaryList()->getNotifyList().size(), 200);
        QVERIFY(!entryOf(tab, base));
        QVERIFY(!tab.rowFor(base));
        // The newest row is on top: index 0 is 620200 and index 199 is 620001.
        QCOMPARE(qobject_cast<HintMsgButton*>(tab.rowList()->widgetAt(0))->id(), base + 200);
        QCOMPARE(qobject_cast<HintMsgButton*>(tab.rowList()->widgetAt(199))->id(), base + 1);
        // The limit applies to the tab's list only; the dropped entry stays in the local store.
        QVERIFY(isNotifySummaryStored(carolId, base));

        // One more push: its row goes on top, the oldest row goes at once.
        tab.enqueueNotify(push(base + 201, 0x2003, systemMessage(201, QStringLiteral("message 201")), 0, carolId));
        QVERIFY(takeInQueued(tab));
        QTRY_VERIFY(tab.isIntakeIdle());
        QCOMPARE(tab.rowList()->count(), 200);
        QVERIFY(!tab.rowFor(base + 1));
        QCOMPARE(qobject_cast<HintMsgButton*>(tab.rowList()->widgetAt(0))->id(), base + 201);
        // The timed trim finds nothing to take.
        tab.slot_deleteMsg_timeout();
        QCOMPARE(tab.rowList()->count(), 200);
        QCOMPARE(tab.summaryList()->getNotifyList().size(), 200);
    }

    // The review and details pages are made when a notification first needs
    // one; it covers the tab as before.
    void subPagesMadeWhenFirstOpened_data() { subPageTypes(); }
    void subPagesMadeWhenFirstOpened()
    {
        QFETCH(quint16, type);
        const quint64 id = 640000;
        NotifyPage tab(nullptr, 1);
        tab.show();
        PanelAnswerer answerer;
        tab.enqueueNotify(push(id, type, subPagePayload(type), bobId, carolId));
        QVERIFY(takeInQueued(tab));
        // Counts the pages of all three kinds among the tab's children. It must run before any
        // page accessor is called, so that the page it finds is the one the click brought about.
        auto made = [&tab] {
            return tab.findChildren<ViewNotifyDetailsPage*>().size() + tab.findChildren<DGroupReviewPage*>().size()
                + tab.findChildren<DeviceTransReviewPage*>().size();
        };
        QCOMPARE(made(), 0);
        // A language change has to cope with pages that do not exist yet, and must not create
        // them.
        tab.retranslateUi();
        QCOMPARE(made(), 0);
        USER_CLICK(tab.rowFor(id));
        QTRY_COMPARE(made(), 1);
        BasePage* page = type == 0x2003 ? static_cast<BasePage*>(tab.detailsPage())
                         : type == 0x1A04 ? static_cast<BasePage*>(tab.groupReviewPage())
                                          : static_cast<BasePage*>(tab.transferReviewPage());
        QTRY_VERIFY(page->isVisible());
        QCOMPARE(page->geometry(), tab.rect());
        // childAt() returns the innermost widget at that point, so the page itself or something
        // inside it must be found. This shows that the page lies on top, which isVisible() alone
        // does not.
        QWidget* atCentre = tab.childAt(tab.rect().center());
        QVERIFY(atCentre == page || page->isAncestorOf(atCentre));
    }

    void subPageOnDroppedEntry_data() { subPageTypes(); }
    void subPageOnDroppedEntry()
    {
        QFETCH(quint16, type);
        const quint64 id = 630000;
        NotifyPage tab(nullptr, 1);
        tab.show();
        PanelAnswerer answerer;
        tab.enqueueNotify(push(id, type, subPagePayload(type), bobId, carolId));
        // Adds 199 entries to the one under test, which fills the list to exactly 200 with that
        // entry as the oldest, next to be dropped.
        for (quint64 i = 1; i < 200; ++i)
            tab.enqueueNotify(push(id + i, 0x2003, systemMessage(i + 1, QStringLiteral("m")), 0, carolId));
        QVERIFY(takeInQueued(tab));
        QTRY_VERIFY(tab.isIntakeIdle());
        QCOMPARE(tab.summaryList()->getNotifyList().size(), 200);
        QVERIFY(entryOf(tab, id));
        // Copied as a string, because the entry itself will be gone when the stored text is
        // compared.
        const QString original = entryOf(tab, id)->notifyContent;

        BasePage* page = type == 0x2003 ? static_cast<BasePage*>(tab.detailsPage())
                         : type == 0x1A04 ? static_cast<BasePage*>(tab.groupReviewPage())
                                          : static_cast<BasePage*>(tab.transferReviewPage());
        USER_CLICK(tab.rowFor(id));
        QTRY_VERIFY(page->isVisible());

        // The 201st entry drops the one the page shows.
        tab.enqueueNotify(push(id + 200, 0x2003, systemMessage(201, QStringLiteral("m")), 0, carolId));
        QVERIFY(takeInQueued(tab));
        QTRY_VERIFY(tab.isIntakeIdle());
        QVERIFY(!entryOf(tab, id));

        // All three pages are watched, not just the open one, so a delete signal from the wrong
        // page would be caught too.
        QSignalSpy deletedFromDetails(tab.detailsPage(), &ViewNotifyDetailsPage::notifyDeleted);
        QSignalSpy deletedFromGroup(tab.groupReviewPage(), &DGroupReviewPage::notifyDeleted);
        QSignalSpy deletedFromTransfer(tab.transferReviewPage(), &DeviceTransReviewPage::notifyDeleted);
        QVERIFY(deletedFromDetails.isValid() && deletedFromGroup.isValid() && deletedFromTransfer.isValid());
        const int joinAnswers = tcpCount(0x1A05);
        const int transferAnswers = tcpCount(0x1A22);
        // The details page is tried through its delete slot, the two review pages through Agree.
        // With the entry gone, each must close the page without sending a command or reporting a
        // deletion.
        if (type == 0x2003) {
            QMetaObject::invokeMethod(page, "on_btnDelete_clicked");
        } else {
            QPushButton* agree = type == 0x1A04 ? tab.groupReviewPage()->agreeButton()
                                                : tab.transferReviewPage()->agreeButton();
            USER_CLICK(agree);
        }
        QCoreApplication::processEvents();
        QCOMPARE(deletedFromDetails.count() + deletedFromGroup.count() + deletedFromTransfer.count(), 0);
        QCOMPARE(tcpCount(0x1A05), joinAnswers);
        QCOMPARE(tcpCount(0x1A22), transferAnswers);
        QVERIFY(!page->isVisible());
        // The stored entry is untouched.
        QString content;
        quint8 processed = 9;
        // Dropping the entry from the tab and then acting on its page must leave the stored row as
        // it was: same text, status still 0, so the request counts as unanswered.
        QVERIFY(storedEntry(carolId, id, &content, &processed));
        QCOMPARE(content, original);
        QCOMPARE(processed, quint8(0));
        // Its row went with it.
        QCOMPARE(tab.rowList()->count(), 200);
        QVERIFY(!tab.rowFor(id));
    }

    // Group requests: the answer rewrites the entry's second line and stays on
    // the page; only an accepted ownership offer changes the user's role.
    void groupReviewAnswers_data()
    {
        // group selects one of the groups made in initTestCase(). A decision of 125 clicks Agree
        // and any other value clicks Refuse.
        QTest::addColumn<quint16>("type");
        QTest::addColumn<QString>("group");
        QTest::addColumn<quint8>("decision");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<int>("roleChanges");
        QTest::newRow("join request agreed") << quint16(0x1A04) << "target" << quint8(125) << "Agreed" << 0;
        QTest::newRow("ownership offer refused") << quint16(0x1A23) << "refused" << quint8(126) << "Refused" << 0;
        QTest::newRow("ownership offer agreed") << quint16(0x1A23) << "agreed" << quint8(125) << "Agreed" << 1;
    }
    void groupReviewAnswers()
    {
        QFETCH(quint16, type);
        QFETCH(QString, group);
        QFETCH(quint8, decision);
        QFETCH(QString, outcome);
        QFETCH(int, roleChanges);
        const quint64 gid = group == "target" ? targetGroup : group == "refused" ? offerRefused : offerAgreed;
        // Built from the group id, so the three rows get different notification ids.
        const quint64 id = 630000 + gid;
        NotifyPage tab(nullptr, 1);
        tab.show();
        PanelAnswerer answerer;
        QSignalSpy roles(&tab, &NotifyPage::curUserRoleChanged);
        tab.enqueueNotify(push(id, type, NotifyPayloadBuilder().u64(gid).text(QStringLiteral("g")).u64(bobId)
                                             .text(QStringLiteral("bob01")), bobId, carolId));
        QVERIFY(takeInQueued(tab));
        QVERIFY(tab.rowFor(id));
        USER_CLICK(tab.rowFor(id));
        DGroupReviewPage* review = tab.groupReviewPage();
        QTRY_VERIFY(review->isVisible());
        QCOMPARE(review->navigationBar()->title(), QStringLiteral("Message Details"));
        QCOMPARE(review->agreeButton()->text(), QStringLiteral("Agree"));
        QCOMPARE(review->refuseButton()->text(), QStringLiteral("Refuse"));
        QCOMPARE(review->agreeButton()->size(), QSize(172, 47));
        QVERIFY(review->contentEdit()->isReadOnly());
        NotifySummary* entry = entryOf(tab, id);
        QVERIFY(entry);
        const QString firstLine = entry->notifyContent.section(QLatin1Char('\n'), 0, 0);

        USER_CLICK((decision == 125 ? review->agreeButton() : review->refuseButton()));

        QVERIFY2(answerer.texts.isEmpty(), qPrintable(answerer.texts.join(QLatin1Char('|'))));
        QCOMPARE(entry->notifyContent, firstLine + QLatin1Char('\n') + outcome);
        QCOMPARE(entry->processStatus, quint8(1));
        QVERIFY(review->isVisible());
        QCOMPARE(review->contentEdit()->toPlainText(), entry->notifyContent);
        QVERIFY(!review->agreeButton()->isVisible() && !review->refuseButton()->isVisible());
        // The expected number is 0 for the join request and the refused offer and 1 for the
        // accepted offer.
        QCOMPARE(roles.count(), roleChanges);
        if (roleChanges) {
            // The signal carries the group first and the new role second.
            QCOMPARE(roles.at(0).at(0).toULongLong(), gid);
            QCOMPARE(roles.at(0).at(1).toInt(), 1);
        }
    }

    // The answer waits in a loop that still takes clicks: a second click
    // during the wait sends nothing, whichever button it is.
    void secondClickWhileAnswerWaits_data()
    {
        // Every row needs its own request, since the first click of each one is really answered by
        // the service.
        QTest::addColumn<quint16>("type");
        QTest::addColumn<QString>("set");
        QTest::addColumn<bool>("firstAgree");
        QTest::addColumn<bool>("secondAgree");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<quint64>("id");
        QTest::newRow("transfer: Agree, Agree again")
            << quint16(0x1A21) << "twice-aa" << true << true << "Agreed" << quint64(640001);
        QTest::newRow("transfer: Agree, then Refuse")
            << quint16(0x1A21) << "twice-ar" << true << false << "Agreed" << quint64(640002);
        QTest::newRow("transfer: Refuse, then Agree")
            << quint16(0x1A21) << "twice-ra" << false << true << "Refused" << quint64(640003);
        QTest::newRow("invitation: Agree, then Refuse")
            << quint16(0x1A07) << QString() << true << false << "Agreed" << quint64(640004);
    }
    void secondClickWhileAnswerWaits()
    {
        QFETCH(quint16, type);
        QFETCH(QString, set);
        QFETCH(bool, firstAgree);
        QFETCH(bool, secondAgree);
        QFETCH(QString, outcome);
        QFETCH(quint64, id);
        const bool transfer = type == 0x1A21;
        // The answer goes out under a different command for each kind, and both the count and the
        // hold below must name the right one.
        const quint16 answerCmd = transfer ? 0x1A22 : 0x1A08;
        NotifyPage tab(nullptr, 1);
        tab.show();
        PanelAnswerer answerer;
        const Devices d = pending.value(set);
        QPushButton* agree = nullptr;
        QPushButton* refuse = nullptr;
        if (transfer) {
            QVERIFY(!d.ids.isEmpty());
            QVERIFY(openTransfer(tab, id, d));
            agree = tab.transferReviewPage()->agreeButton();
            refuse = tab.transferReviewPage()->refuseButton();
        } else {
            tab.enqueueNotify(push(id, type, NotifyPayloadBuilder().u64(inviteOpen).text(QStringLiteral("Bob's barn"))
                                                 .u64(bobId).text(QStringLiteral("bob01")), bobId, carolId));
            QVERIFY(takeInQueued(tab));
            QVERIFY(tab.rowFor(id));
            USER_CLICK(tab.rowFor(id));
            QTRY_VERIFY(tab.groupReviewPage()->isVisible());
            agree = tab.groupReviewPage()->agreeButton();
            refuse = tab.groupReviewPage()->refuseButton();
        }
        NotifySummary* entry = entryOf(tab, id);
        QVERIFY(entry);
        const int before = tcpCount(answerCmd);
        // The answer is kept until the second click, due at once, has come
        // inside the wait.
        QVERIFY(standin.commandOk(QStringLiteral("hold %1").arg(answerCmd, 0, 16)));

        bool firstReturned = false;
        bool secondDuringWait = false;
        // A zero timer fires only when an event loop runs. The click below blocks in the wait's
        // own loop, so the timer's turn comes there, while firstReturned is still false. Releasing
        // the hold after the second click is what lets the first one finish; without it the wait
        // would run into its time-out.
        QTimer::singleShot(0, &tab, [&] {
            secondDuringWait = !firstReturned;
            USER_CLICK((secondAgree ? agree : refuse));
            standin.commandOk(QStringLiteral("hold %1 off").arg(answerCmd, 0, 16));
        });
        USER_CLICK((firstAgree ? agree : refuse));
        firstReturned = true;

        // Proves the test tested something: had the first click returned without waiting, the
        // second would have come too late and this would be false.
        QVERIFY(secondDuringWait);
        QCOMPARE(tcpCount(answerCmd), before + 1);
        QVERIFY2(answerer.texts.isEmpty(), qPrintable(answerer.texts.join(QLatin1Char('|'))));
        QCOMPARE(entry->processStatus, quint8(1));
        QVERIFY2(entry->notifyContent.endsWith(QLatin1Char('\n') + outcome), qPrintable(entry->notifyContent));
        if (transfer) {
            const QSet<quint64> inTarget = targetGroupDevices();
            // The first click alone decides. After Agree then Refuse the device must be in carol's
            // group; after Refuse then Agree it must not be.
            for (quint64 dev : d.ids)
                QCOMPARE(inTarget.contains(dev), firstAgree);
        }
    }

    void answeredContentKeepsFirstLine_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two lines") << "a asks\nAgree/Refuse?" << "a asks\nAgreed";
        QTest::newRow("three lines") << "a asks\ncount: 2\nAgree/Refuse?" << "a asks\nAgreed";
        // Text without a line break has no first line to keep in front of the outcome, so the
        // outcome replaces all of it. With three lines, "count: 2" goes together with the
        // question.
        QTest::newRow("one line") << "a asks" << "Agreed";
    }
    void answeredContentKeepsFirstLine()
    {
        QFETCH(QString, content);
        QFETCH(QString, expected);
        // A static function, so the rule can be checked without a tab or the service.
        QCOMPARE(NotifyPageFrame::answeredContent(content, QStringLiteral("Agreed")), expected);
    }
};

// Supplies main() with an application object, which the widgets need. The moc file is included
// below because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TstNotifyReviewPages)
#include "tst_NotifyReviewPages.moc"
