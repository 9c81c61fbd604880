#include "NotifyPayloadBuilder.h"

#include "ClientSession.h"
#include "DGroupDeleteNotify.h"
#include "DGroupJoinNotify.h"
#include "DeviceAuthorizeNotify.h"
#include "DeviceInOutGroupNotify.h"
#include "DeviceTransApprovNotify.h"
#include "GroupSetAdminNotify.h"
#include "NotifyInfoIncludeHeader.h"
#include "RequestWait.h"
#include "SceneShareNotify.h"
#include "SceneTransferNotify.h"
#include "SystemPushMessage.h"
#include "UserInOutGroupNotify.h"
#include "UserOrDvcStateChangedNotify.h"

#include <QtEndian>
#include <QtTest>

namespace {
const quint64 OwnId = 77;
const QString Comma = QString(QChar(0x3001));

struct Parsed
{
    bool ok = false;
    QString title;
    QString text;
};

// Runs the record class of the kind over a payload.
Parsed parseKind(quint16 type, quint8 result, const QByteArray& payload)
{
    const char* d = payload.constData();
    const int n = payload.size();
    Parsed p;
    switch (type) {
    case 0x1A01: case 0x1A09: {
        DGroupDeleteNotify r;
        p.ok = r.parse(d, type, n);
        p.title = r.title;
        p.text = r.text;
        break;
    }
    case 0x1A30: {
        GroupSetAdminNotify r;
        p.ok = r.parse(d, n);
        p.title = r.title;
        p.text = r.text;
        break;
    }
    case 0x1A06: case 0x1A0B: case 0x1A0C: {
        UserInOutGroupNotify r;
        p.ok = r.parse(d, type, n);
        p.title = r.title;
        p.text = r.text;
        break;
    }
    case 0x1A33: case 0x1A34: case 0x1A35: case 0x1A36: {
        DeviceAuthorizeNotify r;
        p.ok = r.parse(d, type, n);
        p.title = r.title;
        p.text = r.text;
        break;
    }
    case 0x1A0A: case 0x1A0D: case 0x1A38: {
        DeviceInOutGroupNotify r;
        p.ok = r.parse(d, type, n);
        p.title = r.title;
        p.text = r.text;
        break;
    }
    case 0x1A04: case 0x1A05: case 0x1A07: case 0x1A08: case 0x1A23: case 0x1A24: {
        DGroupJoinNotify r;
        p.ok = r.parse(d, type, result, n);
        p.title = r.title;
        p.text = r.text;
        break;
    }
    case 0x1A22: {
        DeviceTransApprovNotify r;
        p.ok = r.parse(d, result, n);
        p.title = r.notifyTitle;
        p.text = r.notifyContent;
        break;
    }
    case 0x1C12: case 0x1C13: case 0x1C16: case 0x1C18: {
        SceneShareNotify r;
        p.ok = r.parse(d, type, n);
        p.title = r.title;
        p.text = r.text;
        break;
    }
    case 0x1C14: case 0x1C15: case 0x1C29: {
        SceneTransferNotify r;
        p.ok = r.parse(d, type, n);
        p.title = r.title;
        p.text = r.text;
        break;
    }
    case 0x2000: case 0x2001: case 0x2002: {
        UserOrDvcStateChangedNotify r;
        p.ok = r.parse(d, type, n);
        break;
    }
    case 0x2003: {
        SystemPushMessage r;
        p.ok = r.parse(d, n);
        p.title = r.title;
        p.text = r.text;
        break;
    }
    default:
        break;
    }
    return p;
}

NotifyPayloadBuilder groupUser(quint64 g, const QString& gn, quint64 u, const QString& un)
{
    NotifyPayloadBuilder b;
    b.u64(g).text(gn).u64(u).text(un);
    return b;
}
}

// Every pushed notification kind, read from its payload into its record.
class TstNotifyRecords : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setCurrentUserId(OwnId); }

    void kinds_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");

        auto row = [](const char* name, int type, int result, const QByteArray& payload,
                      const QString& title, const QString& text) {
            QTest::newRow(name) << type << result << payload << title << text;
        };
        const QByteArray dissolve = NotifyPayloadBuilder().u64(5).text("Line A").u64(9).text("boss");
        row("1A01 dissolved", 0x1A01, 1, dissolve, "Dissolve Group",
            "Group Line A has been dissolved by administrator boss.");
        row("1A09 removed names the admin in %1", 0x1A09, 1,
            NotifyPayloadBuilder().u64(5).text("Line A").u64(9).text("boss").u16(2).u64(31).u64(32),
            "Remove From Group", "You have been removed from group Line A by administrator boss.");
        row("1A30 manager", 0x1A30, 1, NotifyPayloadBuilder().u64(5).text("Line A").u8(2),
            "Set Manager", "You have been the manager of the group Line A.");
        row("1A30 revoked", 0x1A30, 1, NotifyPayloadBuilder().u64(5).text("Line A").u8(3),
            "Revoke Manager", "Your manager permissions of the group Line A have been canceled.");
        row("1A30 role 1 has no text", 0x1A30, 1, NotifyPayloadBuilder().u64(5).text("Line A").u8(1),
            QString(), QString());
        row("1A06 other user", 0x1A06, 1, groupUser(5, "Line A", 12, "bob"), "Quit the Group",
            "The user: bob has quit the group: Line A.");
        row("1A06 own account", 0x1A06, 1, groupUser(5, "Line A", OwnId, "me"), "Quit the Group",
            "You has quit the Line A group.");
        row("1A0B joined", 0x1A0B, 1, groupUser(5, "Line A", 12, "bob"), "Join the Group",
            "The user: bob has already joined the group: Line A.");
        row("1A0C removed", 0x1A0C, 1, groupUser(5, "Line A", 12, "bob"), "Remove From the Group",
            "The user: bob has been removed from the group: Line A.");
        row("1A33 three devices", 0x1A33, 1,
            NotifyPayloadBuilder().u64(12).text("bob").u64(5).text("Line A").u16(3)
                .u64(1).text("P1").u64(2).text("P2").u64(3).text("P3"),
            "Device Authorize",
            "The user bob authorizes 3 devices to you.\nGroup name: Line A\nDevice name: P1" + Comma
                + "P2" + Comma + "P3.");
        row("1A34 with stop-alarm ids", 0x1A34, 1,
            NotifyPayloadBuilder().u64(12).text("bob").u64(5).text("Line A").u16(1).u64(1).text("P1")
                .u16(2).u64(40).u64(41),
            "Device Deauthorize",
            "The user bob canceled your authorized of 1 devices.\nGroup name: Line A\nDevice name: P1.");
        row("1A34 no devices", 0x1A34, 1,
            NotifyPayloadBuilder().u64(12).text("bob").u64(5).text("Line A").u16(0).u16(0),
            "Device Deauthorize",
            "The user bob canceled your authorized of 0 devices.\nGroup name: Line A\nDevice name: .");
        row("1A35 one device", 0x1A35, 1,
            NotifyPayloadBuilder().u64(12).text("bob").u64(5).text("Line A").u64(1).text("P1"),
            "Device Authorize",
            "The user bob authorizes 1 device to you.\nGroup name: Line A\nDevice name: P1.");
        row("1A36 one device", 0x1A36, 1,
            NotifyPayloadBuilder().u64(12).text("bob").u64(5).text("Line A").u64(1).text("P1").u16(0),
            "Device Deauthorize",
            "The user bob canceled your authorized of 1 device.\nGroup name: Line A\nDevice name: P1.");
        row("1A0A ids by their low 48 bits", 0x1A0A, 1,
            NotifyPayloadBuilder().u64(5).text("Src").u64(6).text("Dst").u16(2)
                .u64(Q_UINT64_C(0xABCD000000000010)).u64(17),
            "Devices into Group",
            "Some devices's ownership is transfered into the group Dst.\nDevice count: 2, Device ID: 16,17.");
        row("1A0D out", 0x1A0D, 1,
            NotifyPayloadBuilder().u64(5).text("Src").u64(6).text("Dst").u16(1).u64(16).u16(1).u64(50),
            "Devices out of Group",
            "Some devices's ownership is transfered out of the group Src.\nDevice count: 1, Device ID: 16.");
        row("1A38 by owner", 0x1A38, 1,
            NotifyPayloadBuilder().u64(5).text("Line A").u64(6).text("owner").u16(0).u16(0),
            "Devices out of Group",
            "Some devices are removed from the group Line A by group-owner owner.\nDevice count: 0, Device ID: .");
        row("1A04 application", 0x1A04, 1, groupUser(5, "Line A", 12, "bob"), "Apply to Join the Group",
            "The user: bob applies to join the group: Line A. \nAgree/Refuse?");
        row("1A07 invitation", 0x1A07, 1, groupUser(5, "Line A", 12, "bob"), "Invited to Join the Group",
            "The user: bob invited you to join the group: Line A. \nAgree/Refuse?");
        row("1A23 ownership", 0x1A23, 1, groupUser(5, "Line A", 12, "bob"), "Transfer Group Ownership",
            "The user: bob applies to transfer ownership of the group Line A to you. \nAgree/Refuse?");
        const QByteArray joinAnswer125 = NotifyPayloadBuilder().u8(0x7D).u64(5).text("Line A");
        row("1A05 approved", 0x1A05, 1, joinAnswer125, "Apply to Join Group",
            "Your request to join the group: Line A was approved.");
        row("1A05 refused", 0x1A05, 1, NotifyPayloadBuilder().u8(0x7E).u64(5).text("Line A"),
            "Apply to Join Group", "Your request to join the group: Line A was refused.");
        row("1A05 other approval", 0x1A05, 1, NotifyPayloadBuilder().u8(0x10).u64(5).text("Line A"),
            "Apply to Join Group", QString());
        row("1A05 failed", 0x1A05, 3, joinAnswer125, "Apply to Join Group",
            "The approval of your request to join the group Line A failed.\n\nError details: "
                + resultCodeText(3) + ".");
        const QByteArray answer = NotifyPayloadBuilder().u8(0x7D).u64(5).text("Line A").u64(12).text("bob");
        row("1A08 agreed", 0x1A08, 1, answer, "Invited to Join the Group",
            "The user bob agrees your invitation to join the group Line A.");
        row("1A08 failed names the user first", 0x1A08, 20, answer, "Invited to Join the Group",
            "The approval of your invitation to user bob to join the group Line A failed.\n\nError details: "
                + resultCodeText(20) + ".");
        row("1A24 refused", 0x1A24, 1,
            NotifyPayloadBuilder().u8(0x7E).u64(5).text("Line A").u64(12).text("bob"),
            "Transfer Group Ownership", "The user bob refused your request to transfer ownership of the group Line A.");
        row("1A24 failed names the group first", 0x1A24, 20, answer, "Transfer Group Ownership",
            "The approval of your request to transfer ownership of the group Line A to user bob failed.\n\nError details: "
                + resultCodeText(20) + ".");
        const auto transAnswer = [](quint8 decision) {
            return NotifyPayloadBuilder().u8(decision).u64(5).text("Src").u64(6).text("Dst").u16(2)
                .u64(1).text("P1").u64(2).text("P2").bytes();
        };
        const QString transTail = "Source group: Src, \nDestination group: Dst, \nDevice count: 2, \nDevice name: P1"
                                  + Comma + "P2.";
        row("1A22 approved", 0x1A22, 1, transAnswer(125), "Device Transfer",
            "Your device transfer request has been approved. \n" + transTail);
        row("1A22 refused", 0x1A22, 1, transAnswer(126), "Device Transfer",
            "Your device transfer request has been refused. \n" + transTail);
        row("1A22 decision 0", 0x1A22, 1, transAnswer(0), "Device Transfer", QString());
        row("1A22 timed out", 0x1A22, 255, transAnswer(125), "Device Transfer",
            "The approval of your device transfer request failed. \n" + transTail + " \n\nError details: "
                + resultCodeText(255) + ".");
        const auto share = [](quint8 permission) {
            return NotifyPayloadBuilder().u64(12).text("bob").u64(300).text("Press").u8(permission).bytes();
        };
        row("1C12 read only", 0x1C12, 1, share(1), "Scene Share",
            "bobThe scene is shared for you. Scene name: Press; Permission: ReadOnly.");
        row("1C12 unknown permission", 0x1C12, 1, share(3), "Scene Share",
            "bobThe scene is shared for you. Scene name: Press; Permission: .");
        row("1C13 unshared", 0x1C13, 1, share(0), "Scene Unshare",
            "bobThe scene is unshared for you. Scene name: Press.");
        row("1C16 modified", 0x1C16, 1, share(2), "Scene Share Permission Modified",
            "bobYour scene share permissions have been modified. Scene name: Press; Permission: ReadWrite.");
        row("1C18 without permission", 0x1C18, 1,
            NotifyPayloadBuilder().u64(12).text("bob").u64(300).text("Press"), QString(), QString());
        const QByteArray sceneUser = NotifyPayloadBuilder().u64(12).text("bob").u64(300).text("Press");
        row("1C14 deleted", 0x1C14, 1, sceneUser, "Scene delete", "bob deletes scene: Press from the server.");
        row("1C15 transferred", 0x1C15, 1, sceneUser, "Transfer Scene Ownership",
            "bob transfers ownership of the scene: Press to you.");
        row("1C29 scene id only", 0x1C29, 1, NotifyPayloadBuilder().u64(300), QString(), QString());
        row("2000 member state", 0x2000, 1, NotifyPayloadBuilder().u64(5).u64(12).u8(1), QString(), QString());
        row("2001 device state", 0x2001, 1, NotifyPayloadBuilder().u64(5).u64(16).u8(0), QString(), QString());
        row("2002 device name", 0x2002, 1, NotifyPayloadBuilder().u64(5).u64(16).text("P9"), QString(), QString());
        row("2003 message", 0x2003, 1, NotifyPayloadBuilder().u64(88).text("Maintenance at 22:00"),
            "System Message", "Maintenance at 22:00");
        row("names with place markers stay as sent", 0x1A04, 1, groupUser(5, "%1 group", 12, "%2"),
            "Apply to Join the Group", "The user: %2 applies to join the group: %1 group. \nAgree/Refuse?");
    }

    void kinds()
    {
        QFETCH(int, type);
        QFETCH(int, result);
        QFETCH(QByteArray, payload);
        QFETCH(QString, title);
        QFETCH(QString, text);

        Parsed p = parseKind(quint16(type), quint8(result), payload);
        QVERIFY(p.ok);
        QCOMPARE(p.title, title);
        QCOMPARE(p.text, text);

        // Bytes after the last field are ignored.
        p = parseKind(quint16(type), quint8(result), payload + QByteArray(5, '\x7f'));
        QVERIFY(p.ok);
        QCOMPARE(p.text, text);

        // Any shorter payload is rejected with nothing to list.
        for (int n = 0; n < payload.size(); ++n) {
            const QByteArray cut = payload.left(n);
            p = parseKind(quint16(type), quint8(result), cut);
            QVERIFY2(!p.ok, qPrintable(QStringLiteral("accepted %1 of %2 bytes").arg(n).arg(payload.size())));
            QVERIFY(p.title.isEmpty());
            QVERIFY(p.text.isEmpty());
        }
    }

    void oversizeFieldsAreRejected_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("device count beyond the payload")
            << 0x1A33 << NotifyPayloadBuilder().u64(12).text("bob").u64(5).text("G").u16(0xFFFF)
                   .u64(1).text("P1").bytes();
        QTest::newRow("id count beyond the payload")
            << 0x1A0A << NotifyPayloadBuilder().u64(5).text("S").u64(6).text("D").u16(40000).u64(1).bytes();
        QTest::newRow("stop-alarm count beyond the payload")
            << 0x1A09 << NotifyPayloadBuilder().u64(5).text("G").u64(9).text("boss").u16(9).u64(1).bytes();
        QTest::newRow("unterminated message")
            << 0x2003 << NotifyPayloadBuilder().u64(1).bytes() + QByteArray(60000, 'm');
    }

    void oversizeFieldsAreRejected()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, payload);
        const Parsed p = parseKind(quint16(type), 1, payload);
        QVERIFY(!p.ok);
        QVERIFY(p.title.isEmpty());
        QVERIFY(p.text.isEmpty());
    }

    // A text is read to its NUL wherever that lies in the payload: the
    // payload's length bounds it, not the 1,024 bytes of a reply's field.
    void longTextsAreReadWhole_data()
    {
        QTest::addColumn<int>("length");
        for (int n : {0, 1023, 1024, 1100, 60000})
            QTest::addRow("%d bytes", n) << n;
    }
    void longTextsAreReadWhole()
    {
        QFETCH(int, length);
        const QString name(length, QLatin1Char('n'));
        GroupSetAdminNotify r;
        const QByteArray payload = NotifyPayloadBuilder().u64(5).text(name).u8(2);
        QVERIFY(r.parse(payload.constData(), payload.size()));
        QCOMPARE(r.groupName, name);
        QCOMPARE(r.role, quint8(2));

        // A message of that length, in two-byte characters so a cut one
        // would show.
        const QString message(length / 2, QChar(0x00e9));
        QByteArray raw(8, '\0');
        qToLittleEndian<quint64>(88, reinterpret_cast<uchar*>(raw.data()));
        raw += message.toUtf8() + '\0';
        SystemPushMessage m;
        QVERIFY(m.parse(raw.constData(), raw.size()));
        QCOMPARE(m.messageId, quint64(88));
        QCOMPARE(m.text, message);
        // Cut before its NUL, the same message is damaged, not shortened.
        SystemPushMessage cut;
        QVERIFY(!cut.parse(raw.constData(), raw.size() - 1));
    }

    void nullPayloadLeavesTheRecordAsConstructed()
    {
        DGroupJoinNotify join;
        QVERIFY(!join.parse(nullptr, 0x1A04, 1, 20));
        QCOMPARE(join.groupId, quint64(0));
        QVERIFY(join.title.isEmpty());
        SystemPushMessage msg;
        QVERIFY(!msg.parse(nullptr, 20));
        QVERIFY(msg.title.isEmpty());
    }

    void fieldsAreRead()
    {
        const QByteArray removed = NotifyPayloadBuilder().u64(5).text("Line A").u64(9).text("boss")
                                       .u16(2).u64(31).u64(32);
        DGroupDeleteNotify del;
        QVERIFY(del.parse(removed.constData(), 0x1A09, removed.size()));
        QCOMPARE(del.groupId, quint64(5));
        QCOMPARE(del.adminId, quint64(9));
        QCOMPARE(del.stopAlarmSceneIds, (QList<quint64>{31, 32}));

        const QByteArray auth = NotifyPayloadBuilder().u64(12).text("bob").u64(5).text("Line A").u16(2)
                                    .u64(1).text("P1").u64(2).text("P2").u16(1).u64(40);
        DeviceAuthorizeNotify a;
        QVERIFY(a.parse(auth.constData(), 0x1A34, auth.size()));
        QCOMPARE(a.deviceCount, quint16(2));
        QCOMPARE(a.deviceIds, (QList<quint64>{1, 2}));
        QCOMPARE(a.deviceNames, (QStringList{"P1", "P2"}));
        QCOMPARE(a.stopAlarmIds, QList<quint64>{40});

        const QByteArray moved = NotifyPayloadBuilder().u64(5).text("Src").u64(6).text("Dst").u16(1).u64(16)
                                     .u16(1).u64(50);
        DeviceInOutGroupNotify io;
        QVERIFY(io.parse(moved.constData(), 0x1A0D, moved.size()));
        QCOMPARE(io.firstId, quint64(5));
        QCOMPARE(io.secondName, QStringLiteral("Dst"));
        QCOMPARE(io.deviceIds, QList<quint64>{16});
        QCOMPARE(io.stopAlarmSceneIds, QList<quint64>{50});

        const QByteArray ans = NotifyPayloadBuilder().u8(0x7D).u64(5).text("Line A").u64(12).text("bob");
        DGroupJoinNotify j;
        QVERIFY(j.parse(ans.constData(), 0x1A24, 1, ans.size()));
        QCOMPARE(j.approval, quint8(0x7D));
        QCOMPARE(j.groupId, quint64(5));
        QCOMPARE(j.userId, quint64(12));

        const QByteArray state = NotifyPayloadBuilder().u64(5).u64(16).text("P9");
        UserOrDvcStateChangedNotify s;
        QVERIFY(s.parse(state.constData(), 0x2002, state.size()));
        QCOMPARE(s.groupId, quint64(5));
        QCOMPARE(s.memberId, quint64(16));
        QCOMPARE(s.newName, QStringLiteral("P9"));

        const QByteArray scene = NotifyPayloadBuilder().u64(12).text("bob").u64(300).text("Press");
        SceneShareNotify sh;
        QVERIFY(sh.parse(scene.constData(), 0x1C18, scene.size()));
        QCOMPARE(sh.sceneId, quint64(300));
        QCOMPARE(sh.permission, quint8(0));

        const QByteArray msg = NotifyPayloadBuilder().u64(88).text("hi");
        SystemPushMessage m;
        QVERIFY(m.parse(msg.constData(), msg.size()));
        QCOMPARE(m.messageId, quint64(88));
    }

    void header_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<quint64>("id");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("length");
        const QByteArray ten = NotifyPayloadBuilder().u64(4242).u16(0x1A04);
        QTest::newRow("empty") << QByteArray() << quint64(0) << 0 << 0;
        QTest::newRow("short of id and type") << ten.left(7) << quint64(0) << 0 << 0;
        QTest::newRow("id and type only") << ten << quint64(4242) << 0x1A04 << 0;
        QTest::newRow("with payload") << ten + QByteArray(3, 'p') << quint64(4242) << 0x1A04 << 3;
    }

    void header()
    {
        QFETCH(QByteArray, body);
        QFETCH(quint64, id);
        QFETCH(int, type);
        QFETCH(int, length);
        const NotifyInfoIncludeHeader h(body.isEmpty() ? nullptr : body.constData(), quint16(body.size()), 7);
        QCOMPARE(h.getNotifyID(), id);
        QCOMPARE(int(h.getNotifyType()), type);
        QCOMPARE(int(h.getDataLength()), length);
        QVERIFY(h.getData() != nullptr);
        QCOMPARE(h.getResult(), quint8(7));
        QCOMPARE(QByteArray(h.getData(), h.getDataLength()), body.mid(10));
    }
};

QTEST_GUILESS_MAIN(TstNotifyRecords)
#include "tst_NotifyRecords.moc"
