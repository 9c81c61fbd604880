#include "PanelAnswerer.h"
#include "../Data/NotifyPayloadBuilder.h"

#include "GroupNotifyRow.h"
#include "SummaryNotifyRow.h"
#include "TransferDevNotifyRow.h"

#include "ClientSession.h"
#include "HintMsgButton.h"
#include "ListWidget.h"
#include "NavigationBar.h"
#include "NotifyInfoIncludeHeader.h"
#include "NotifyPage.h"
#include "NotifySummary.h"
#include "NotifySummaryList.h"
#include "ViewNotifyDetailsPage.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtEndian>
#include <QtTest>

namespace {
NotifyInfoIncludeHeader header(quint64 id, quint16 type, const QByteArray& payload)
{
    QByteArray body(10, '\0');
    qToLittleEndian<quint64>(id, reinterpret_cast<uchar*>(body.data()));
    qToLittleEndian<quint16>(type, reinterpret_cast<uchar*>(body.data()) + 8);
    body += payload;
    return NotifyInfoIncludeHeader(body.constData(), quint16(body.size()), 1);
}

QByteArray systemMessage(quint64 messageId, const QString& text)
{
    QByteArray p(8, '\0');
    qToLittleEndian<quint64>(messageId, reinterpret_cast<uchar*>(p.data()));
    p += text.toUtf8();
    p += '\0';
    return p;
}
}

// The Notify tab's intake: pushes become rows once, are counted, read and deleted.
class TstNotifyIntake : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        setCurrentUserId(4242);
        setCurrentUserName(QStringLiteral("abcdefghijklm"));
        enterOnlineMode();
        createSummaryNotifyTable(4242);
        createGroupNotifyTable(4242);
        createTransferDevNotifyTable(4242);
        NotifySummaryList().removeAllNotify(4242);
    }

    void signedInTexts()
    {
        NotifyPage page(nullptr, 1);
        QCOMPARE(page.navigationBar()->title(), QStringLiteral("Notify"));
        page.on_loginModeChange();
        QCOMPARE(page.headerLabel()->text(), QStringLiteral("No message yet"));
        QVERIFY(page.readAllButton()->isHidden());
        QCOMPARE(page.readAllButton()->toolTip(), QStringLiteral("Set All to Read"));
        QCOMPARE(page.deleteAllButton()->toolTip(), QStringLiteral("Delete All"));
        enterLocalMode();
        page.on_loginModeChange();
        QCOMPARE(page.navigationBar()->rightButton()->text().isEmpty()
                     ? page.navigationBar()->title() : page.navigationBar()->rightButton()->text(),
                 QStringLiteral("Login"));
    }

    void loginElsewhereNeedsFullPayload_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("emitted");
        QTest::newRow("23 bytes") << 23 << false;
        QTest::newRow("24 bytes") << 24 << true;
    }
    void loginElsewhereNeedsFullPayload()
    {
        QFETCH(int, length);
        QFETCH(bool, emitted);
        NotifyPage page(nullptr, 1);
        QSignalSpy spy(&page, &NotifyPage::userLoginInElse);
        QByteArray payload(length, '\0');
        if (length >= 24)
            qToLittleEndian<quint64>(4242, reinterpret_cast<uchar*>(payload.data()) + 16);
        page.enqueueNotify(header(1, 0x1207, payload));
        page.on_processPackTimer_timeout();
        QCOMPARE(spy.count(), emitted ? 1 : 0);
        if (emitted)
            QCOMPARE(spy.at(0).at(0).toULongLong(), quint64(4242));
        QCOMPARE(page.rowList()->count(), 0);
    }

    void duplicatesAndUnknownTypesAddNothing()
    {
        NotifyPage page(nullptr, 1);
        page.show();
        page.on_loginModeChange();
        QSignalSpy unread(&page, &NotifyPage::getUnreadNotifyNum);
        const QString text = QString(31, QLatin1Char('x'));
        page.enqueueNotify(header(9001, 0x2003, systemMessage(1, text)));
        page.enqueueNotify(header(9001, 0x2003, systemMessage(1, text)));
        page.enqueueNotify(header(9002, 0x1C18, systemMessage(2, text)));
        page.enqueueNotify(header(9003, 0x2003, QByteArray(3, 'a')));
        page.on_processPackTimer_timeout();
        QCOMPARE(page.queuedCount(), 0);
        QCOMPARE(page.rowList()->count(), 1);
        QCOMPARE(page.headerLabel()->text(), QStringLiteral("Message"));
        QVERIFY(!page.readAllButton()->isHidden());
        auto* row = page.rowFor(9001);
        QVERIFY(row);
        QVERIFY2(row->contentLabel()->text().startsWith(QString(30, QLatin1Char('x'))) && !row->contentLabel()->text().contains(QString(31, QLatin1Char('x'))),
                 qPrintable(row->contentLabel()->text()));
        QVERIFY(!unread.isEmpty());
        QCOMPARE(unread.last().at(0).value<quint16>(), quint16(1));
    }

    void openingMarksReadAndDeletingClears()
    {
        NotifyPage page(nullptr, 1);
        page.show();
        page.on_loginModeChange();
        page.enqueueNotify(header(9101, 0x2003, systemMessage(3, QStringLiteral("hello"))));
        page.on_processPackTimer_timeout();
        HintMsgButton* row = page.rowFor(9101);
        QVERIFY(row);
        QSignalSpy unread(&page, &NotifyPage::getUnreadNotifyNum);
        row->click();
        QTRY_VERIFY(page.detailsPage()->isVisibleTo(&page));
        QVERIFY(row->isRead());
        QCOMPARE(unread.last().at(0).value<quint16>(), quint16(0));
        // Deleting from the detail page removes row and entry.
        PanelAnswerer answerer;
        QMetaObject::invokeMethod(page.detailsPage(), "on_btnDelete_clicked");
        QCOMPARE(answerer.texts, QStringList(QStringLiteral("Sure to delete the message?")));
        QCOMPARE(page.rowList()->count(), 0);
        QCOMPARE(page.headerLabel()->text(), QStringLiteral("No message yet"));
        QVERIFY(!isNotifySummaryStored(4242, 9101));
    }

    void deleteAllAfterConfirmation()
    {
        NotifyPage page(nullptr, 1);
        page.show();
        page.on_loginModeChange();
        for (quint64 id = 9201; id < 9204; ++id)
            page.enqueueNotify(header(id, 0x2003, systemMessage(id, QStringLiteral("m"))));
        page.on_processPackTimer_timeout();
        QCOMPARE(page.rowList()->count(), 3);
        auto answer = [&page](bool ok) {
            QTimer::singleShot(50, &page, [&page, ok] {
                for (HintMsgPage* panel : page.findChildren<HintMsgPage*>())
                    if (panel->isVisible())
                        (ok ? panel->okButton() : panel->cancelButton())->click();
            });
        };
        answer(false);
        page.on_btnDeleteAllNotify_clicked();
        QCOMPARE(page.rowList()->count(), 3);
        QSignalSpy unread(&page, &NotifyPage::getUnreadNotifyNum);
        answer(true);
        page.on_btnDeleteAllNotify_clicked();
        QCOMPARE(page.rowList()->count(), 0);
        QCOMPARE(unread.first().at(0).value<quint16>(), quint16(0));
        QVERIFY(!isNotifySummaryStored(4242, 9202));
    }

    void onlineStatesBatchedPerGroup()
    {
        NotifyPage page(nullptr, 1);
        QMap<quint64, QList<QPair<quint64, quint8>>> byGroup;
        int emitted = 0;
        connect(&page, &NotifyPage::dvcListOnlineChanged, this,
                [&](quint64 group, QList<QPair<quint64, quint8>> states) {
                    ++emitted;
                    byGroup.insert(group, states);
                });
        auto state = [](quint64 group, quint64 device, quint8 online) {
            QByteArray p(17, '\0');
            qToLittleEndian<quint64>(group, reinterpret_cast<uchar*>(p.data()));
            qToLittleEndian<quint64>(device, reinterpret_cast<uchar*>(p.data()) + 8);
            p[16] = char(online);
            return p;
        };
        page.enqueueNotify(header(9401, 0x2000, state(7, 100, 1)));
        page.enqueueNotify(header(9402, 0x2000, state(7, 101, 0)));
        page.enqueueNotify(header(9403, 0x2000, state(8, 200, 1)));
        // One byte short: dropped.
        page.enqueueNotify(header(9404, 0x2000, state(7, 102, 1).left(16)));
        page.on_processPackTimer_timeout();
        QCOMPARE(emitted, 0);
        QCOMPARE(page.rowList()->count(), 0);
        page.on_combStatusChangedInfoTimer_timeout();
        QCOMPARE(emitted, 2);
        using P = QPair<quint64, quint8>;
        QCOMPARE(byGroup.value(7), (QList<P>{P(101, 0), P(100, 1)}));
        QCOMPARE(byGroup.value(8), (QList<P>{P(200, 1)}));
    }

    void logoutLimit_data()
    {
        QTest::addColumn<int>("secondsAgo");
        QTest::addColumn<QString>("message");
        QTest::newRow("9 min 30 s ago")
            << 570 << "The logout operation is too frequent,please try again after 30 seconds.";
        QTest::newRow("5 min ago")
            << 300 << "The logout operation is too frequent,please try again after 6 minutes.";
    }
    void logoutLimit()
    {
        QFETCH(int, secondsAgo);
        QFETCH(QString, message);
        NotifyPage page(nullptr, 1);
        page.show();
        page.setLogoutLimited(true, QTime::currentTime().addSecs(-secondsAgo));
        QString shown;
        QTimer::singleShot(50, &page, [&page, &shown] {
            for (HintMsgPage* panel : page.findChildren<HintMsgPage*>())
                if (panel->isVisible()) {
                    shown = panel->messageLabel()->text();
                    panel->okButton()->click();
                }
        });
        QSignalSpy loggedOut(&page, &NotifyPage::notifyLogout);
        page.on_btnLoginInOut_clicked();
        QCOMPARE(shown, message);
        QCOMPARE(loggedOut.count(), 0);
        QVERIFY(isOnlineMode());
    }

    void signOutClosesPanelWithoutConfirming()
    {
        NotifyPage page(nullptr, 1);
        page.show();
        page.on_loginModeChange();
        page.enqueueNotify(header(9301, 0x2003, systemMessage(5, QStringLiteral("m"))));
        page.on_processPackTimer_timeout();
        QSignalSpy unread(&page, &NotifyPage::getUnreadNotifyNum);
        // Sign out while the delete-all question is open: nothing is deleted.
        QTimer::singleShot(50, &page, [&page] {
            enterLocalMode();
            page.on_loginModeChange();
        });
        page.on_btnDeleteAllNotify_clicked();
        QVERIFY(isNotifySummaryStored(4242, 9301));
        enterOnlineMode();
        page.on_loginModeChange();
        QCOMPARE(page.rowList()->count(), 1);
        page.summaryList()->removeAllNotify(4242);
    }

    // Scene, alarm-monitor and authorisation pushes: one entry each, with
    // the signal the scene and device tabs wait for.
    void sceneAlarmAndAuthorisationPushes_data()
    {
        QTest::addColumn<quint16>("type");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QVariantList>("args");
        using B = NotifyPayloadBuilder;
        const QByteArray share = B().u64(5).text("ann").u64(77).text("Line 1").u8(2);
        const QByteArray scene = B().u64(5).text("ann").u64(78).text("Line 2");
        const QString when = QDateTime::fromSecsSinceEpoch(1700000000).toString("yyyy.MM.dd hh:mm:ss ddd");
        QTest::newRow("share") << quint16(0x1C12) << share << "Scene Share" << "" << "sceneAccessInfoChanged"
                               << QVariantList{77ULL, 0x1C12, 2};
        QTest::newRow("unshare: permission 0") << quint16(0x1C13) << share << "Scene Unshare" << ""
                                               << "sceneAccessInfoChanged" << QVariantList{77ULL, 0x1C13, 0};
        QTest::newRow("permission changed") << quint16(0x1C16) << share << "Scene Share Permission Modified" << ""
                                            << "sceneAccessInfoChanged" << QVariantList{77ULL, 0x1C16, 2};
        QTest::newRow("scene deleted") << quint16(0x1C14) << scene << "Scene delete"
                                       << "ann deletes scene: Line 2 from the server." << "sceneAccessInfoChanged"
                                       << QVariantList{78ULL, 0x1C14, 0};
        QTest::newRow("ownership handed over") << quint16(0x1C15) << scene << "Transfer Scene Ownership"
                                               << "ann transfers ownership of the scene: Line 2 to you."
                                               << "updateSceneListByTransfer" << QVariantList{78ULL};
        QTest::newRow("monitor started") << quint16(0x1C08) << QByteArray(B().u64(78).text("Line 2"))
                                         << "Start alarm monitor" << "The scene: Line 2 has been started alarm monitor."
                                         << "" << QVariantList{};
        QTest::newRow("monitor stopped") << quint16(0x1C09) << QByteArray(B().u64(78).text("Line 2"))
                                         << "Stop alarm monitor" << "The scene: Line 2 has been stoped alarm monitor."
                                         << "" << QVariantList{};
        QTest::newRow("alarm raised")
            << quint16(0x1C0A) << QByteArray(B().u64(78).text("Line 2").text("Overheat").u8(1).u64(1700000000))
            << "Alarm generation" << QString("The alarm: Overheat of scene: Line 2 has been generated at %1.").arg(when)
            << "" << QVariantList{};
        QTest::newRow("alarm released")
            << quint16(0x1C0A) << QByteArray(B().u64(78).text("Line 2").text("Overheat").u8(0).u64(1700000000))
            << "Alarm release" << QString("The alarm: Overheat of scene: Line 2 has been released at %1.").arg(when)
            << "" << QVariantList{};
        QTest::newRow("one device authorised")
            << quint16(0x1A35) << QByteArray(B().u64(5).text("ann").u64(12).text("press shop").u64(300).text("PLC-A"))
            << "Device Authorize" << "" << "deviceAuthChanged" << QVariantList{0x1A35, 12ULL, 4242ULL};
        QTest::newRow("transfer approved")
            << quint16(0x1A22)
            << QByteArray(B().u8(125).u64(12).text("press shop").u64(13).text("paint shop").u16(1).u64(300).text("PLC-A"))
            << "Device Transfer" << "" << "" << QVariantList{};
    }
    void sceneAlarmAndAuthorisationPushes()
    {
        QFETCH(quint16, type);
        QFETCH(QByteArray, payload);
        QFETCH(QString, title);
        QFETCH(QString, content);
        QFETCH(QString, signal);
        QFETCH(QVariantList, args);
        NotifyPage page(nullptr, 1);
        page.on_loginModeChange();
        QSignalSpy access(&page, &NotifyPage::sceneAccessInfoChanged);
        QSignalSpy transferred(&page, &NotifyPage::updateSceneListByTransfer);
        QSignalSpy auth(&page, &NotifyPage::deviceAuthChanged);
        const quint64 id = 9500 + type;
        page.enqueueNotify(header(id, type, payload));
        // Cut short by one byte: dropped without an entry or a signal.
        page.enqueueNotify(header(id + 1, type, payload.left(payload.size() - 1)));
        page.on_processPackTimer_timeout();
        QCOMPARE(page.rowList()->count(), 1);
        NotifySummary* entry = nullptr;
        for (NotifySummary* e : page.summaryList()->getNotifyList())
            if (e->notifyId == id)
                entry = e;
        QVERIFY(entry);
        QCOMPARE(entry->notifyTitle, title);
        if (!content.isEmpty())
            QCOMPARE(entry->notifyContent, content);
        QCOMPARE(entry->needProcessFlag, quint8(0));
        if (signal == "sceneAccessInfoChanged") {
            QCOMPARE(access.count(), 1);
            QCOMPARE(access.at(0).at(0).toULongLong(), args.at(0).toULongLong());
            QCOMPARE(access.at(0).at(1).toInt(), args.at(1).toInt());
            QCOMPARE(access.at(0).at(2).toInt(), args.at(2).toInt());
        } else if (signal == "updateSceneListByTransfer") {
            QCOMPARE(transferred.count(), 1);
            QCOMPARE(transferred.at(0).at(0).toULongLong(), args.at(0).toULongLong());
            // Handed-over scenes also count as an access change, after the list update.
            QCOMPARE(access.count(), 1);
            QCOMPARE(access.at(0).at(1).toInt(), int(type));
            QCOMPARE(access.at(0).at(2).toInt(), 0);
        } else if (signal == "deviceAuthChanged") {
            QCOMPARE(auth.count(), 1);
            QCOMPARE(auth.at(0).at(0).toInt(), args.at(0).toInt());
            QCOMPARE(auth.at(0).at(1).toULongLong(), args.at(1).toULongLong());
            QCOMPARE(auth.at(0).at(2).toULongLong(), args.at(2).toULongLong());
            QCOMPARE(auth.at(0).at(3).value<QList<quint64>>(), QList<quint64>{300});
        } else {
            QCOMPARE(access.count() + transferred.count() + auth.count(), 0);
        }
        page.summaryList()->removeAllNotify(4242);
    }

    void deviceMovesBatchedPerKey()
    {
        NotifyPage page(nullptr, 1);
        page.on_loginModeChange();
        struct Move { quint64 first, second; QList<quint64> ids; quint8 in; };
        QList<Move> moves;
        connect(&page, &NotifyPage::dvcListInOutGroup, this,
                [&](quint64 first, quint64 second, QList<quint64> ids, quint8 in) {
                    moves.append({first, second, ids, in});
                });
        QSignalSpy stops(&page, &NotifyPage::stopAlarmSceneIdList);
        auto move = [](quint64 group, quint64 other, QList<quint64> ids, bool out, QList<quint64> scenes) {
            NotifyPayloadBuilder b;
            b.u64(group).text("g").u64(other).text("o").u16(quint16(ids.size()));
            for (quint64 id : ids)
                b.u64(id);
            if (out) {
                b.u16(quint16(scenes.size()));
                for (quint64 s : scenes)
                    b.u64(s);
            }
            return QByteArray(b);
        };
        page.enqueueNotify(header(9601, 0x1A0A, move(7, 1, {100, 101}, false, {})));
        page.enqueueNotify(header(9602, 0x1A0A, move(7, 1, {102}, false, {})));
        page.enqueueNotify(header(9603, 0x1A0A, move(8, 1, {200}, false, {})));
        page.enqueueNotify(header(9604, 0x1A0D, move(7, 1, {101}, true, {})));
        page.enqueueNotify(header(9605, 0x1A38, move(7, 1, {100}, true, {55, 56})));
        page.on_processPackTimer_timeout();
        QCOMPARE(page.rowList()->count(), 5);
        QVERIFY(moves.isEmpty());
        // Only the out move that named alarm scenes stops them.
        QCOMPARE(stops.count(), 1);
        QCOMPARE(stops.at(0).at(0).value<QList<quint64>>(), (QList<quint64>{55, 56}));
        page.on_combDvcInOutGroupInfoTimer_timeout();
        QCOMPARE(moves.size(), 3);
        QMap<quint64, QList<quint64>> in;
        QList<quint64> out;
        for (const Move& m : moves) {
            if (m.in == 1)
                in.insert(m.first, m.ids);
            else
                out = m.ids;
        }
        // Per key one list, the latest arrival first.
        QCOMPARE(in.value(7), (QList<quint64>{102, 100, 101}));
        QCOMPARE(in.value(8), (QList<quint64>{200}));
        QCOMPARE(out, (QList<quint64>{100, 101}));
        moves.clear();
        page.on_combDvcInOutGroupInfoTimer_timeout();
        QVERIFY(moves.isEmpty());
        page.summaryList()->removeAllNotify(4242);
    }
};

QTEST_MAIN(TstNotifyIntake)
#include "tst_NotifyIntake.moc"
