/*
 * Drives a NotifyPage with hand-built push buffers or ready list entries and checks the rows,
 * header, unread signal, stored entries and panels that follow. A push goes through header() into
 * enqueueNotify() and takes effect when takeInQueued() works off the queue, while listEntry()
 * skips that route and fills the summary list and the rows directly. Qt Test runs init() before
 * every test function and data row, so a test starts signed in as 4242 with its three stored lists
 * emptied. A question panel blocks its caller in a nested event loop, so the answer must be
 * arranged beforehand by a PanelAnswerer or a single-shot timer. The batching and trim slots are
 * called directly instead of waiting for their timers.
 */
#include "IntakeTurn.h"
#include "PanelAnswerer.h"
#include "../Data/NotifyPayloadBuilder.h"

#include "GroupNotifyRow.h"
#include "SummaryNotifyRow.h"
#include "TransferDevNotifyRow.h"

#include "ClientSession.h"
#include "CppSQLite3Query.h"
#include "HintMsgButton.h"
#include "ListWidget.h"
#include "NavigationBar.h"
#include "NotifyInfoIncludeHeader.h"
#include "NotifyPage.h"
#include "PushIntake.h"
#include "NotifySummary.h"
#include "NotifySummaryList.h"
#include "DGroupJoinNotifyList.h"
#include "DeviceTransReqNotifyList.h"
#include "DGroupReviewPage.h"
#include "DeviceTransReviewPage.h"
#include "LocalDBOperator.h"
#include "LocalMsgCode.h"
#include "UserSight.h"
#include "ViewNotifyDetailsPage.h"

#include <QFontMetrics>
#include <QScopeGuard>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtEndian>
#include <QtTest>

namespace {
// What memory lists of the newest entries, written out: the checks do not
// follow the constant they guard.
constexpr int kListed = 200;
// Puts a 10-byte head before the payload: the id in bytes 0 to 7 and the type in bytes 8 and 9,
// both little-endian whatever the host. Id 9001 with type 0x2003 starts with 29 23, then six zero
// bytes, then 03 20.
NotifyInfoIncludeHeader header(quint64 id, quint16 type, const QByteArray& payload)
{
    QByteArray body(10, '\0');
    qToLittleEndian<quint64>(id, reinterpret_cast<uchar*>(body.data()));
    qToLittleEndian<quint16>(type, reinterpret_cast<uchar*>(body.data()) + 8);
    body += payload;
    // The size is narrowed to 16 bits, so head and payload together must stay within 65535 bytes,
    // which leaves 65525 for the payload. A longer one would wrap to a small length.
    return NotifyInfoIncludeHeader(body.constData(), quint16(body.size()), 1);
}

// Payload of a 0x2003 push: the 8-byte message id, then the text as UTF-8 with a closing zero
// byte. "hello" gives 8 + 5 + 1 = 14 bytes; text outside ASCII takes more bytes than it has
// characters.
QByteArray systemMessage(quint64 messageId, const QString& text)
{
    QByteArray p(8, '\0');
    qToLittleEndian<quint64>(messageId, reinterpret_cast<uchar*>(p.data()));
    p += text.toUtf8();
    p += '\0';
    return p;
}

// An entry as the intake would list it, with a time of the caller's choice.
NotifySummary* listEntry(NotifyPage& page, quint64 id, quint16 type, const QString& time,
                         const QString& content = QStringLiteral("c"), quint8 processed = 0)
{
    // The pointer goes back to the caller, so a test can change the entry and show it again, as
    // rowsLatestFirst() does. Adding it to the summary list also stores it:
    // readAllAfterConfirmation() reads such entries back through a second list. No pending join or
    // transfer record is made here, which openingEntries() relies on for its cases without a
    // record.
    auto* e = new NotifySummary(nullptr);
    e->notifyId = id;
    e->notifyType = type;
    e->notifyTitle = QStringLiteral("title %1").arg(id);
    e->notifyContent = content;
    e->notifyTime = time;
    // The flag marks the four request types that openingEntries() expects to need a pending
    // record; a system message of type 0x2003 gets 0.
    e->needProcessFlag = (type == 0x1A04 || type == 0x1A07 || type == 0x1A23 || type == 0x1A21) ? 1 : 0;
    e->processStatus = processed;
    page.summaryList()->addNotify(e);
    page.addOrUpdateRow(e);
    return e;
}

// Reads the ids from the row widgets, top to bottom, so a test compares the order on screen and
// not that of the summary list. The cast is used unchecked, so the row list must hold nothing but
// HintMsgButton widgets.
QList<quint64> rowIds(NotifyPage& page)
{
    QList<quint64> ids;
    for (int i = 0; i < page.rowList()->count(); ++i)
        ids << qobject_cast<HintMsgButton*>(page.rowList()->widgetAt(i))->id();
    return ids;
}

// Returns the first panel that is on screen, or null. The search goes through children of children
// too, so a panel opened on a sub-page is found, and hidden panels that still exist are passed
// over.
HintMsgPage* visiblePanel(QWidget* page)
{
    for (HintMsgPage* panel : page->findChildren<HintMsgPage*>())
        if (panel->isVisible())
            return panel;
    return nullptr;
}

// The timer is recognised by its interval of 10000 ms, so changing that interval in the page means
// changing it here. With no match the result is null, which signOutEmptiesTheTab() tests before
// using it.
QTimer* trimTimer(NotifyPage& page)
{
    for (QTimer* t : page.findChildren<QTimer*>())
        if (t->interval() == 10000)
            return t;
    return nullptr;
}
}

// The Notify tab's intake: pushes become rows once, are counted, read and deleted.
class TstNotifyIntake : public QObject
{
    Q_OBJECT
private slots:
    // Mode, user id and user name are set outside the page and outlive a test, and several tests
    // sign out or change the name. Setting them again here keeps one test's end state from
    // reaching the next.
    void init()
    {
        // One opening of the cache file for the tables below.
        const LocalDBOperator::Hold cacheOpen;
        setCurrentUserId(4242);
        // Thirteen letters, one more than the 12 the navigation bar shows whole; see
        // longTextsAreCut().
        setCurrentUserName(QStringLiteral("abcdefghijklm"));
        enterOnlineMode();
        createSummaryNotifyTable(4242);
        createGroupNotifyTable(4242);
        createTransferDevNotifyTable(4242);
        // The tables have to exist before they are emptied. Entries left from an earlier test
        // would be loaded at the next sign-in and upset the row counts and unread numbers.
        NotifySummaryList().removeAllNotify(4242);
        DGroupJoinNotifyList().removeAllNotify(4242);
        DeviceTransReqNotifyList().removeAllNotify(4242);
    }

    // Checks the empty page signed in, then switches to local mode. The page takes up a new mode
    // when on_loginModeChange() is called, so each mode switch in these tests is followed by that
    // call.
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
        // Takes the text of the right button, or the bar's title when the button has none, so
        // "Login" passes in either place.
        QCOMPARE(page.navigationBar()->rightButton()->text().isEmpty()
                     ? page.navigationBar()->title() : page.navigationBar()->rightButton()->text(),
                 QStringLiteral("Login"));
    }

    // The user id fills bytes 16 to 23 of the payload, so 24 bytes is the shortest length that
    // holds it whole. With 23 its last byte is missing and no signal may come.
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
        QSignalSpy spy(page.intake(), &PushIntake::userLoginInElse);
        QByteArray payload(length, '\0');
        // The id is written when there is room for it; at 23 bytes the write would run past the
        // end of the array. 4242 is the account init() signs in.
        if (length >= 24)
            qToLittleEndian<quint64>(4242, reinterpret_cast<uchar*>(payload.data()) + 16);
        page.enqueueNotify(header(1, 0x1207, payload));
        QVERIFY(takeInQueued(page));
        QCOMPARE(spy.count(), emitted ? 1 : 0);
        if (emitted)
            QCOMPARE(spy.at(0).at(0).toULongLong(), quint64(4242));
        QCOMPARE(page.rowList()->count(), 0);
    }

    // Four pushes leave one row. The second repeats id 9001, the third has a type that adds no
    // entry, and the fourth carries 3 bytes where the message id alone takes 8.
    void duplicatesAndUnknownTypesAddNothing()
    {
        NotifyPage page(nullptr, 1);
        page.show();
        page.on_loginModeChange();
        QSignalSpy unread(&page, &NotifyPage::getUnreadNotifyNum);
        // 31 characters are one more than a row keeps, so the check below looks for 30 of them at
        // the start and for no run of 31.
        const QString text = QString(31, QLatin1Char('x'));
        page.enqueueNotify(header(9001, 0x2003, systemMessage(1, text)));
        page.enqueueNotify(header(9001, 0x2003, systemMessage(1, text)));
        page.enqueueNotify(header(9002, 0x1C18, systemMessage(2, text)));
        page.enqueueNotify(header(9003, 0x2003, QByteArray(3, 'a')));
        QVERIFY(takeInQueued(page));
        QCOMPARE(page.queuedCount(), 0);
        QCOMPARE(page.rowList()->count(), 1);
        QCOMPARE(page.headerLabel()->text(), QStringLiteral("Message"));
        QVERIFY(!page.readAllButton()->isHidden());
        auto* row = page.rowFor(9001);
        QVERIFY(row);
        // The line takes its final cut once the list has laid the row out.
        QTRY_VERIFY2(row->contentLabel()->text().startsWith(QString(30, QLatin1Char('x'))) && !row->contentLabel()->text().contains(QString(31, QLatin1Char('x'))),
                     qPrintable(row->contentLabel()->text()));
        QVERIFY(!unread.isEmpty());
        // The last unread number is 1, so the repeated push was not counted a second time.
        QCOMPARE(unread.last().at(0).value<quint16>(), quint16(1));
    }

    // Follows one entry from push to deletion: a click opens the details page, marks the row read
    // and brings the unread number from 1 to 0, and deleting there removes the row, the entry and
    // its stored copy.
    void openingMarksReadAndDeletingClears()
    {
        NotifyPage page(nullptr, 1);
        page.show();
        page.on_loginModeChange();
        page.enqueueNotify(header(9101, 0x2003, systemMessage(3, QStringLiteral("hello"))));
        QVERIFY(takeInQueued(page));
        HintMsgButton* row = page.rowFor(9101);
        QVERIFY(row);
        QSignalSpy unread(&page, &NotifyPage::getUnreadNotifyNum);
        USER_CLICK(row);
        QTRY_VERIFY(page.detailsPage()->isVisibleTo(&page));
        QVERIFY(row->isRead());
        QCOMPARE(unread.last().at(0).value<quint16>(), quint16(0));
        // Deleting from the detail page removes row and entry.
        PanelAnswerer answerer;
        // The slot is called by name and, as page and test share a thread, runs at once. It asks
        // its question inside this call, so the answerer has to exist already, and the checks
        // after it need no waiting.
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
        QVERIFY(takeInQueued(page));
        QCOMPARE(page.rowList()->count(), 3);
        // Sets up the click before the question exists: 50 ms later, inside the question's own
        // loop, the timer presses OK or Cancel on the visible panel. It must be called before the
        // slot, because the slot does not return until the panel is answered. The page is the
        // timer's context, so the click is dropped if the page goes first.
        auto answer = [&page](bool ok) {
            QTimer::singleShot(50, &page, [&page, ok] {
                for (HintMsgPage* panel : page.findChildren<HintMsgPage*>())
                    if (panel->isVisible())
                        USER_CLICK((ok ? panel->okButton() : panel->cancelButton()));
            });
        };
        // Cancel comes first and must leave the three rows in place. The unread spy is made after
        // that, so its first signal belongs to the confirmed deletion.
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

    void headerAndRowLook()
    {
        NotifyPage page(nullptr, 1);
        page.on_loginModeChange();
        // 0.08 of 640 is 51; buttons at 400 - 2.2 h and 400 - h.
        QCOMPARE(page.headerLabel()->size(), QSize(400, 51));
        QCOMPARE(page.headerLabel()->contentsMargins().left(), 12);
        const QString sheet = page.headerLabel()->styleSheet();
        QVERIFY2(sheet.contains("color:#505050") && sheet.contains("border-top:1px solid #e4e4e4")
                     && sheet.contains("font-size:13px") && sheet.contains("Microsoft YaHei"),
                 qPrintable(sheet));
        // With h = 51, 2.2 h is 112.2 and 400 - 112.2 = 287.8 is cut to 287. The second button
        // starts at 349 and ends at the label's right edge, 349 + 51 = 400.
        QCOMPARE(page.readAllButton()->geometry(), QRect(287, 0, 51, 51));
        QCOMPARE(page.deleteAllButton()->geometry(), QRect(349, 0, 51, 51));
        for (QPushButton* b : {page.readAllButton(), page.deleteAllButton()}) {
            QCOMPARE(b->iconSize(), QSize(45, 45));
            QCOMPARE(b->focusPolicy(), Qt::NoFocus);
            QVERIFY(b->isFlat());
        }
        listEntry(page, 9701, 0x2003, QStringLiteral("2026-03-01 10:00:00"));
        // listEntry() makes no updateHeader() call of its own, so the test makes it before looking
        // at the two buttons, which stay hidden while the list is empty.
        page.updateHeader();
        HintMsgButton* row = page.rowFor(9701);
        QCOMPARE(row->height(), 70);
        QCOMPARE(row->notifyType, quint16(0x2003));
        QVERIFY(row->testAttribute(Qt::WA_LayoutUsesWidgetRect));
        QCOMPARE(row->timeLabel()->text(), QStringLiteral("2026-03-01 10:00:00"));
        QVERIFY(!row->isRead());
        // The list is as high as its rows: 70 for one row, and 0 once it is empty, as
        // deleteAllLeavesEmptyHeader() checks.
        QCOMPARE(page.rowList()->height(), 70);
        QVERIFY(!page.readAllButton()->isHidden() && !page.deleteAllButton()->isHidden());
    }

    // Rows go by entry time, not by arrival. Entry 2 is an hour older than 1 and lands below it, 3
    // is an hour newer and goes on top, and 4 ties with 1 and is put above it, which gives 3, 4,
    // 1, 2.
    void rowsLatestFirst()
    {
        NotifyPage page(nullptr, 1);
        page.on_loginModeChange();
        listEntry(page, 1, 0x2003, QStringLiteral("2026-03-01 10:00:00"));
        listEntry(page, 2, 0x2003, QStringLiteral("2026-03-01 09:00:00"));
        listEntry(page, 3, 0x2003, QStringLiteral("2026-03-01 11:00:00"));
        // Same time as 1: the one shown later stands above.
        NotifySummary* fourth = listEntry(page, 4, 0x2003, QStringLiteral("2026-03-01 10:00:00"));
        QCOMPARE(rowIds(page), (QList<quint64>{3, 4, 1, 2}));
        // Shown again: filled in place.
        fourth->notifyTitle = QStringLiteral("again");
        // The same id passed again must reuse its row: the order and the number of rows stay, and
        // the title changes.
        page.addOrUpdateRow(fourth);
        QCOMPARE(rowIds(page), (QList<quint64>{3, 4, 1, 2}));
        QCOMPARE(page.rowFor(4)->titleLabel()->text(), QStringLiteral("again"));
    }

    // On screen a line of wide characters that the 30-character cut leaves
    // wider than its row ends in "..." as a cut Latin line does, not at the
    // row's edge.
    void wideLinesEndInDots_data()
    {
        // One plain line, one of wide characters and one that mixes both. The first is held to the
        // exact character cut; the other two are held to the width of the row.
        QTest::addColumn<QString>("content");
        QTest::newRow("latin") << QString(40, QLatin1Char('y'));
        QTest::newRow("chinese") << QString(40, QChar(0x4E2D));
        QTest::newRow("chinese and latin") << QString::fromUtf8("告警：压机二号线液压站油温过高，请立即检查冷却水阀门是否打开 code 17");
    }
    void wideLinesEndInDots()
    {
        QFETCH(QString, content);
        setCurrentUserName(QStringLiteral("alice"));
        NotifyPage page(nullptr, 1);
        page.show();
        // Real widths exist once the window is on screen, and the check below measures the text
        // against them.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.on_loginModeChange();
        listEntry(page, 9712, 0x2003, QStringLiteral("2026-03-01 10:00:00"), content);
        HintMsgButton* row = page.rowFor(9712);
        QVERIFY(row);
        const QLabel* line = row->contentLabel();
        QTRY_VERIFY(line->isVisible());
        // The list lays new rows out from the event loop; the line is cut
        // to the width the row then gives it.
        const bool latin = content.at(0) == QLatin1Char('y');
        // The line passes when it ends in dots, fits the label's inner width and the label stays
        // inside the row. Latin text must then be exactly 30 characters and the dots. Wide text
        // may be shorter, but must be the start of the content with at least two characters left,
        // since a length above 4 means 2 or more before the three dots.
        const auto cutRight = [&] {
            const QString shown = line->text();
            if (!shown.endsWith(QStringLiteral("...")) ||
                QFontMetrics(line->font()).horizontalAdvance(shown) > line->contentsRect().width() ||
                line->geometry().right() >= row->width())
                return false;
            return latin ? shown == content.left(30) + QStringLiteral("...")
                         : content.startsWith(shown.chopped(3)) && shown.size() > 4;
        };
        QTRY_VERIFY2(cutRight(), qPrintable(line->text()));
    }

    // The two rows sit on either side of both limits: 30 characters of content and 12 of the name
    // are shown whole, and one more of each brings the cut.
    void longTextsAreCut_data()
    {
        QTest::addColumn<int>("contentLength");
        QTest::addColumn<int>("nameLength");
        QTest::addColumn<bool>("cut");
        QTest::newRow("30 and 12 characters: whole") << 30 << 12 << false;
        QTest::newRow("31 and 13 characters: cut") << 31 << 13 << true;
    }
    void longTextsAreCut()
    {
        QFETCH(int, contentLength);
        QFETCH(int, nameLength);
        QFETCH(bool, cut);
        // The letters run on from 'a', so it shows which end was cut: 13 letters give
        // "abcdefghijklm", shown as "abcdefghijkl...".
        QString name;
        for (int i = 0; i < nameLength; ++i)
            name += QChar('a' + i);
        setCurrentUserName(name);
        NotifyPage page(nullptr, 1);
        page.on_loginModeChange();
        const QString content = QString(contentLength, QLatin1Char('y'));
        listEntry(page, 9711, 0x2003, QStringLiteral("2026-03-01 10:00:00"), content);
        // The event loop has not run since the entry was listed, so the text is as the character
        // cut left it, before the row is laid out and the line fitted to its width.
        QCOMPARE(page.rowFor(9711)->contentLabel()->text(),
                 cut ? content.left(30) + QStringLiteral("...") : content);
        QCOMPARE(page.navigationBar()->leftTextLabel()->text(), cut ? name.left(12) + QStringLiteral("...") : name);
        QCOMPARE(page.navigationBar()->rightButton()->text(), QStringLiteral("Logout"));
        // A language change keeps the signed-in texts.
        page.retranslateUi();
        QCOMPARE(page.navigationBar()->leftTextLabel()->text(), cut ? name.left(12) + QStringLiteral("...") : name);
        QCOMPARE(page.navigationBar()->rightButton()->text(), QStringLiteral("Logout"));
    }

    // Cancelling must leave the rows unread and send no signal; confirming marks the three rows
    // read, in the table as well.
    void readAllAfterConfirmation()
    {
        NotifyPage page(nullptr, 1);
        page.show();
        page.on_loginModeChange();
        for (quint64 id = 9721; id < 9724; ++id)
            listEntry(page, id, 0x2003, QStringLiteral("2026-03-01 10:00:0%1").arg(id - 9720));
        QSignalSpy unread(&page, &NotifyPage::getUnreadNotifyNum);
        {
            // The braces end the cancelling answerer before the confirming one is made, so that
            // two of them do not wait for the same panel.
            PanelAnswerer cancel(false);
            page.on_btnAllReadNotify_clicked();
            QCOMPARE(cancel.texts, QStringList(QStringLiteral("Are all messages marked as read?")));
        }
        QCOMPARE(unread.count(), 0);
        QVERIFY(!page.rowFor(9722)->isRead());
        {
            PanelAnswerer ok(true);
            page.on_btnAllReadNotify_clicked();
        }
        // One signal with 0 covers the whole action, not one for each row.
        QCOMPARE(unread.count(), 1);
        QCOMPARE(unread.at(0).at(0).value<quint16>(), quint16(0));
        for (quint64 id = 9721; id < 9724; ++id)
            QVERIFY(page.rowFor(id)->isRead());
        // Stored too.
        NotifySummaryList stored;
        // This list reads the table on its own, so the check is about what was stored and not
        // about the objects the page holds.
        stored.loadFromDB(4242);
        QCOMPARE(stored.getNotifyList().size(), 3);
        // After marking as read the stored unreadStatus is 1, so here 1 stands for read in spite
        // of the field's name.
        for (NotifySummary* e : stored.getNotifyList())
            QCOMPARE(e->unreadStatus, quint8(1));
    }

    void deleteAllLeavesEmptyHeader()
    {
        NotifyPage page(nullptr, 1);
        page.show();
        page.on_loginModeChange();
        listEntry(page, 9731, 0x2003, QStringLiteral("2026-03-01 10:00:00"));
        listEntry(page, 9732, 0x2003, QStringLiteral("2026-03-01 10:00:01"));
        page.updateHeader();
        QSignalSpy unread(&page, &NotifyPage::getUnreadNotifyNum);
        PanelAnswerer ok(true);
        page.on_btnDeleteAllNotify_clicked();
        QCOMPARE(ok.texts, QStringList(QStringLiteral("Sure to delete all message?")));
        QCOMPARE(page.rowList()->count(), 0);
        QCOMPARE(page.rowList()->height(), 0);
        QCOMPARE(page.headerLabel()->text(), QStringLiteral("No message yet"));
        QVERIFY(page.readAllButton()->isHidden() && page.deleteAllButton()->isHidden());
        QCOMPARE(unread.first().at(0).value<quint16>(), quint16(0));
        QVERIFY(page.summaryList()->getNotifyList().isEmpty());
        QVERIFY(!isNotifySummaryStored(4242, 9731));
    }

    // Which page an entry opens, or the notice for a request whose pending
    // record is gone (the row and entry then go too).
    void openingEntries_data()
    {
        // "processed" becomes the entry's process status, "withRecord" says whether a real push
        // creates the pending join record, and "opens" names the expected result. A processed
        // request opens the details page even without a record; a pending one needs its record to
        // reach the review page.
        QTest::addColumn<quint16>("type");
        QTest::addColumn<int>("processed");
        QTest::addColumn<bool>("withRecord");
        QTest::addColumn<QString>("opens");
        QTest::newRow("system message") << quint16(0x2003) << 0 << false << "details";
        QTest::newRow("processed join request") << quint16(0x1A04) << 1 << true << "details";
        QTest::newRow("processed transfer request") << quint16(0x1A21) << 1 << false << "details";
        QTest::newRow("pending join request") << quint16(0x1A04) << 0 << true << "group";
        QTest::newRow("pending invitation") << quint16(0x1A07) << 0 << true << "group";
        QTest::newRow("join request without record") << quint16(0x1A04) << 0 << false << "deleted";
        QTest::newRow("ownership offer without record") << quint16(0x1A23) << 0 << false << "deleted";
        QTest::newRow("transfer request without record") << quint16(0x1A21) << 0 << false << "deleted";
    }
    void openingEntries()
    {
        QFETCH(quint16, type);
        QFETCH(int, processed);
        QFETCH(bool, withRecord);
        QFETCH(QString, opens);
        NotifyPage page(nullptr, 1);
        page.show();
        page.on_loginModeChange();
        const quint64 id = 9741;
        // A pending record comes from taking in a real join push, which findNotify() confirms. The
        // other branch lists the entry alone, and that is the state in which the record is gone.
        if (withRecord) {
            const QByteArray join = NotifyPayloadBuilder().u64(31).text("press shop").u64(77).text("bob");
            page.enqueueNotify(header(id, type, join));
            QVERIFY(takeInQueued(page));
            QVERIFY(page.joinList()->findNotify(id));
            // The push is listed as not yet processed, so a processed case is set afterwards.
            // first() is the right entry because the list was emptied by init() and this is the
            // one push so far.
            if (processed)
                page.summaryList()->getNotifyList().first()->setProcessStatus(quint8(processed));
        } else {
            listEntry(page, id, type, QStringLiteral("2026-03-01 10:00:00"), QStringLiteral("c"), quint8(processed));
        }
        // A second entry, one hour older, is left alone. Whether the clicked entry is read or
        // removed, this one remains unread, so the first unread number is 1 in every case.
        listEntry(page, id + 1, 0x2003, QStringLiteral("2026-03-01 09:00:00"));
        page.updateHeader();
        QSignalSpy unread(&page, &NotifyPage::getUnreadNotifyNum);
        PanelAnswerer answerer;
        USER_CLICK(page.rowFor(id));
        if (opens == "deleted") {
            QTRY_COMPARE(answerer.texts, QStringList(QStringLiteral("The message has been deleted and can not be check.")));
            QTRY_VERIFY(!page.rowFor(id));
            QVERIFY(!isNotifySummaryStored(4242, id));
            QCOMPARE(page.rowList()->count(), 1);
            QCOMPARE(page.rowList()->height(), 70);
            QVERIFY(!page.detailsPage()->isVisible() && !page.groupReviewPage()->isVisible()
                    && !page.transferReviewPage()->isVisible());
        } else {
            // Both sides are cast to BasePage because the conditional operator needs one common
            // pointer type.
            BasePage* expected = opens == "details" ? static_cast<BasePage*>(page.detailsPage())
                                                    : static_cast<BasePage*>(page.groupReviewPage());
            QTRY_VERIFY(expected->isVisible());
            QVERIFY(answerer.texts.isEmpty());
            QVERIFY(page.rowFor(id)->isRead());
            QVERIFY(isNotifySummaryStored(4242, id));
            // The three bools are added as 0 or 1, so a sum of 1 means that exactly one of the
            // sub-pages is open.
            QVERIFY(page.detailsPage()->isVisible() + page.groupReviewPage()->isVisible()
                        + page.transferReviewPage()->isVisible() == 1);
        }
        // The other entry is still unread.
        QCOMPARE(unread.first().at(0).value<quint16>(), quint16(1));
    }

    // A queued click that arrives after its row was taken away and deleted
    // does nothing.
    void clickAfterRowIsGone_data()
    {
        // Three ways for a row to disappear between the click and its delivery; in each the click
        // must open neither the details page nor a panel.
        QTest::addColumn<QString>("how");
        QTest::newRow("deleted from a sub-page") << "one";
        QTest::newRow("trimmed") << "trim";
        QTest::newRow("signed out") << "signout";
    }
    void clickAfterRowIsGone()
    {
        QFETCH(QString, how);
        NotifyPage page(nullptr, 1);
        page.show();
        page.on_loginModeChange();
        NotifySummary* entry = nullptr;
        // One commit for the whole list, not a synced file write per entry.
        QCOMPARE(LocalDBOperator::getInstance()->beginTransaction(), 1);
        // Makes 201 entries, one more than the trim leaves. The first has id 10000 and the time
        // field 200, the last has id 9800 and 000; padding to three digits gives the texts the
        // same order as the numbers. After the loop "entry" is the one with id 9800, the earliest,
        // whose row is clicked below.
        for (int i = 0; i <= 200; ++i)
            entry = listEntry(page, 9800 + quint64(200 - i), 0x2003,
                              QStringLiteral("2026-03-01 10:%1:00").arg(200 - i, 3, 10, QLatin1Char('0')));
        QCOMPARE(LocalDBOperator::getInstance()->commitTransaction(), 1);
        // The row at index 200 is the earliest one.
        HintMsgButton* row = how == "trim" ? qobject_cast<HintMsgButton*>(page.rowList()->widgetAt(200))
                                           : page.rowFor(9800);
        QVERIFY(row);
        USER_CLICK(row);
        if (how == "one") {
            page.on_btnDeleteOneNotify_clicked(entry);
        } else if (how == "trim") {
            // The trim takes 201 rows down to 200 and so removes index 200, the row just clicked.
            page.slot_deleteMsg_timeout();
            QCOMPARE(page.rowList()->count(), 200);
        } else {
            enterLocalMode();
            page.on_loginModeChange();
        }
        // Rows waiting for deferred deletion are destroyed first, and then the remaining queued
        // events run. The other way round, the click could reach a row that is still alive and the
        // case would not be tested.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QVERIFY(!page.detailsPage()->isVisible());
        QVERIFY(!visiblePanel(&page));
    }

    // The notice for a removed request waits in a nested loop; a sign-out
    // meanwhile takes the row away and ends the notice, and nothing is removed.
    void signOutDuringDeletedNotice()
    {
        NotifyPage page(nullptr, 1);
        page.show();
        page.on_loginModeChange();
        // A join request listed without its pending record, so the click leads to the notice.
        listEntry(page, 9751, 0x1A04, QStringLiteral("2026-03-01 10:00:00"));
        QString shown;
        // Runs inside the notice's nested loop: it keeps the text, signs out and forces the
        // deferred deletions. The code that opened the notice therefore continues with its row
        // already destroyed, and must not touch it.
        QTimer::singleShot(50, &page, [&page, &shown] {
            if (HintMsgPage* panel = visiblePanel(&page))
                shown = panel->messageLabel()->text();
            enterLocalMode();
            page.on_loginModeChange();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
        USER_CLICK(page.rowFor(9751));
        QTRY_COMPARE(shown, QStringLiteral("The message has been deleted and can not be check."));
        QTRY_VERIFY(!visiblePanel(&page));
        QCoreApplication::processEvents();
        QCOMPARE(page.rowList()->count(), 0);
        // The entry is still stored, although the same notice removes it when it is answered in
        // openingEntries().
        QVERIFY(isNotifySummaryStored(4242, 9751));
    }

    void loginButton_data()
    {
        // "ok" is the button the answerer presses. In the signed-out case no question is expected,
        // so its value has no effect there.
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("localMsgs");
        QTest::addColumn<bool>("loggedOut");
        QTest::newRow("signed out: login page") << false << true << QStringList() << QList<int>{ShowLoginPage} << false;
        QTest::newRow("logout cancelled") << true << false << QStringList{"Logout?"} << QList<int>{} << false;
        QTest::newRow("logout confirmed") << true << true << QStringList{"Logout?"} << QList<int>{Logout} << true;
    }
    void loginButton()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, ok);
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, localMsgs);
        QFETCH(bool, loggedOut);
        // The mode is changed before the page is made, so the page's refresh below sees the
        // signed-out state.
        if (!signedIn)
            enterLocalMode();
        NotifyPage page(nullptr, 1);
        page.show();
        page.on_loginModeChange();
        QList<int> codes;
        connect(&page, &BasePage::sendLocalMsg, this, [&codes](quint16 code, const QByteArray& data) {
            QVERIFY(data.isEmpty());
            codes << code;
        });
        QSignalSpy logout(&page, &NotifyPage::notifyLogout);
        PanelAnswerer answerer(ok);
        QVERIFY(page.navigationBar()->rightButton()->isVisible());
        page.navigationBar()->rightButton()->click();
        QTRY_COMPARE(codes, localMsgs);
        QCOMPARE(answerer.texts, texts);
        QCOMPARE(logout.count(), loggedOut ? 1 : 0);
        // Local mode is expected in two cases: the test began signed out, or the logout was
        // confirmed. A cancelled logout leaves the session online.
        QCOMPARE(isLocalMode(), !signedIn || loggedOut);
    }

    // Calls the login slot again while its own question is open, then cancels that question.
    void secondClickWhileAskingIsIgnored()
    {
        NotifyPage page(nullptr, 1);
        page.show();
        page.on_loginModeChange();
        int panelsSeen = 0;
        bool innerReturned = false;
        // The timer fires in the first question's loop. A second question would hold the inner
        // call until someone answered it, so reaching the line that sets innerReturned shows that
        // the slot came straight back.
        QTimer::singleShot(50, &page, [&] {
            HintMsgPage* panel = visiblePanel(&page);
            if (panel) {
                ++panelsSeen;
                // Returns at once, without a panel of its own.
                page.on_btnLoginInOut_clicked();
                innerReturned = true;
                USER_CLICK(panel->cancelButton());
            }
        });
        page.on_btnLoginInOut_clicked();
        QCOMPARE(panelsSeen, 1);
        QVERIFY(innerReturned);
        QVERIFY(isOnlineMode());
        // Free again afterwards.
        PanelAnswerer answerer(false);
        page.on_btnLoginInOut_clicked();
        QCOMPARE(answerer.texts, QStringList(QStringLiteral("Logout?")));
    }

    // Sets the logout limit and lifts it again. The slot must then ask its usual question and not
    // show the waiting message checked in logoutLimit().
    void liftedLimitAsksAgain()
    {
        NotifyPage page(nullptr, 1);
        page.show();
        page.setLogoutLimited(true, QTime::currentTime());
        page.setLogoutLimited(false, QTime());
        PanelAnswerer answerer(false);
        page.on_btnLoginInOut_clicked();
        QCOMPARE(answerer.texts, QStringList(QStringLiteral("Logout?")));
    }

    // Stores an entry for a second account, then changes accounts under a live page. The page must
    // load the rows of the new account and drop those of the old one.
    void signInShowsOnlyCurrentAccount()
    {
        createSummaryNotifyTable(4343);
        setCurrentUserId(4343);
        {
            // This list is gone before the page is made, so entry 9761 can reach the page through
            // the table alone. The table is emptied first because init() clears the lists of 4242,
            // not of 4343.
            NotifySummaryList other;
            other.removeAllNotify(4343);
            auto* e = new NotifySummary(nullptr);
            e->notifyId = 9761;
            e->notifyType = 0x2003;
            e->notifyTime = QStringLiteral("2026-03-01 10:00:00");
            other.addNotify(e);
        }
        setCurrentUserId(4242);
        createSummaryNotifyTable(4242);
        NotifyPage page(nullptr, 1);
        page.on_loginModeChange();
        listEntry(page, 9762, 0x2003, QStringLiteral("2026-03-01 10:00:00"));
        QCOMPARE(rowIds(page), QList<quint64>{9762});
        // Another account signs in without the sign-out having been seen.
        setCurrentUserId(4343);
        createSummaryNotifyTable(4343);
        page.on_loginModeChange();
        QCOMPARE(rowIds(page), QList<quint64>{9761});
        // Removes the entry of the second account, which init() would leave behind, and goes back
        // to 4242.
        page.summaryList()->removeAllNotify(4343);
        setCurrentUserId(4242);
        createSummaryNotifyTable(4242);
    }

    // Signing out with a sub-page open has to clear the rows, send an unread number of 0, close
    // the sub-page and stop the trim timer. The entries themselves stay in the summary list, which
    // is why rows and entries are counted separately.
    void signOutEmptiesTheTab()
    {
        NotifyPage page(nullptr, 1);
        page.show();
        page.on_loginModeChange();
        QVERIFY(trimTimer(page) && trimTimer(page)->isActive());
        listEntry(page, 9771, 0x2003, QStringLiteral("2026-03-01 10:00:00"));
        listEntry(page, 9772, 0x2003, QStringLiteral("2026-03-01 10:00:01"));
        page.updateHeader();
        USER_CLICK(page.rowFor(9771));
        QTRY_VERIFY(page.detailsPage()->isVisible());
        QSignalSpy unread(&page, &NotifyPage::getUnreadNotifyNum);
        enterLocalMode();
        page.on_loginModeChange();
        QCoreApplication::processEvents();
        QCOMPARE(page.rowList()->count(), 0);
        QCOMPARE(unread.last().at(0).value<quint16>(), quint16(0));
        QCOMPARE(page.headerLabel()->text(), QStringLiteral("No message yet"));
        QVERIFY(page.readAllButton()->isHidden());
        QVERIFY(!page.detailsPage()->isVisible());
        QVERIFY(!trimTimer(page)->isActive());
        QCOMPARE(page.navigationBar()->leftTextLabel()->text(), QStringLiteral("Hello\uff5e"));
        QCOMPARE(page.navigationBar()->rightButton()->text(), QStringLiteral("Login"));
        // The entries stay until the next load.
        QCOMPARE(page.summaryList()->getNotifyList().size(), 2);
        // A push handled after the sign-out shows no row and no badge.
        unread.clear();
        // The queue is still worked off after the sign-out, but the push must not change what the
        // tab shows. The spy was cleared just before, so a signal found in it would come from this
        // push.
        page.enqueueNotify(header(9773, 0x2003, systemMessage(9773, QStringLiteral("late"))));
        QVERIFY(takeInQueued(page));
        QCOMPARE(page.rowList()->count(), 0);
        QVERIFY(unread.isEmpty());
        QCOMPARE(page.headerLabel()->text(), QStringLiteral("No message yet"));
    }

    // Online states are collected during intake and sent as one signal for each group when the
    // timer slot runs. They add no rows.
    void onlineStatesBatchedPerGroup()
    {
        NotifyPage page(nullptr, 1);
        QMap<quint64, QList<QPair<quint64, quint8>>> byGroup;
        int emitted = 0;
        connect(page.intake(), &PushIntake::dvcListOnlineChanged, this,
                [&](quint64 group, QList<QPair<quint64, quint8>> states) {
                    ++emitted;
                    byGroup.insert(group, states);
                });
        // The payload has 17 bytes: the group in 0 to 7, the device in 8 to 15 and the online
        // state in byte 16. Keeping the first 16 loses just the state.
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
        QVERIFY(takeInQueued(page));
        QCOMPARE(emitted, 0);
        QCOMPARE(page.rowList()->count(), 0);
        page.on_combStatusChangedInfoTimer_timeout();
        QCOMPARE(emitted, 2);
        using P = QPair<quint64, quint8>;
        // The latest arrival comes first, so device 101 stands before 100. Device 102 is absent
        // because its push was one byte short.
        QCOMPARE(byGroup.value(7), (QList<P>{P(101, 0), P(100, 1)}));
        QCOMPARE(byGroup.value(8), (QList<P>{P(200, 1)}));
    }

    // The texts follow from a limit of 600 seconds. After 570 seconds 30 are left and shown as
    // seconds. After 300 the remaining 5 minutes read as 6, and at the start 10 minutes read as
    // 11, one more than the whole minutes left. After 700 the rest would be negative and is shown
    // as 0.
    void logoutLimit_data()
    {
        QTest::addColumn<int>("secondsAgo");
        QTest::addColumn<QString>("message");
        QTest::newRow("9 min 30 s ago")
            << 570 << "The logout operation is too frequent,please try again after 30 seconds.";
        QTest::newRow("5 min ago")
            << 300 << "The logout operation is too frequent,please try again after 6 minutes.";
        QTest::newRow("just begun")
            << 0 << "The logout operation is too frequent,please try again after 11 minutes.";
        // Still limited until the scene tab lifts it.
        QTest::newRow("ran out, not lifted yet")
            << 700 << "The logout operation is too frequent,please try again after 0 seconds.";
    }
    void logoutLimit()
    {
        QFETCH(int, secondsAgo);
        QFETCH(QString, message);
        NotifyPage page(nullptr, 1);
        page.show();
        page.setLogoutLimited(true, QTime::currentTime().addSecs(-secondsAgo));
        QString shown;
        // The text is read before OK is pressed, while the panel is still on screen. OK here just
        // closes the message: no logout signal may follow and the session stays online.
        QTimer::singleShot(50, &page, [&page, &shown] {
            for (HintMsgPage* panel : page.findChildren<HintMsgPage*>())
                if (panel->isVisible()) {
                    shown = panel->messageLabel()->text();
                    USER_CLICK(panel->okButton());
                }
        });
        QSignalSpy loggedOut(&page, &NotifyPage::notifyLogout);
        page.on_btnLoginInOut_clicked();
        QCOMPARE(shown, message);
        QCOMPARE(loggedOut.count(), 0);
        QVERIFY(isOnlineMode());
    }

    // A sign-out must end an open question as if it had been refused.
    void signOutClosesPanelWithoutConfirming()
    {
        NotifyPage page(nullptr, 1);
        page.show();
        page.on_loginModeChange();
        page.enqueueNotify(header(9301, 0x2003, systemMessage(5, QStringLiteral("m"))));
        QVERIFY(takeInQueued(page));
        QSignalSpy unread(&page, &NotifyPage::getUnreadNotifyNum);
        // Sign out while the delete-all question is open: nothing is deleted.
        QTimer::singleShot(50, &page, [&page] {
            enterLocalMode();
            page.on_loginModeChange();
        });
        page.on_btnDeleteAllNotify_clicked();
        QVERIFY(isNotifySummaryStored(4242, 9301));
        // Signing in again brings the row back from the table, which shows that the entry was kept
        // and not just that the call returned.
        enterOnlineMode();
        page.on_loginModeChange();
        QCOMPARE(page.rowList()->count(), 1);
        page.summaryList()->removeAllNotify(4242);
    }

    // Scene, alarm-monitor and authorisation pushes: one entry each, with
    // the signal the scene and device tabs wait for.
    void sceneAlarmAndAuthorisationPushes_data()
    {
        // Cells must have exactly the type of their column, hence the explicit quint16 and
        // QByteArray. An empty "content" means the text is not compared, and an empty "signal"
        // means that none of the three watched signals may come.
        QTest::addColumn<quint16>("type");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QVariantList>("args");
        using B = NotifyPayloadBuilder;
        // The last byte is the permission, 2. It comes back as the third signal argument for a
        // share and for a changed permission, while an unshare must report 0 although its payload
        // carries the same 2.
        const QByteArray share = B().u64(5).text("ann").u64(77).text("Line 1").u8(2);
        const QByteArray scene = B().u64(5).text("ann").u64(78).text("Line 2");
        // The expected time is formatted here in local time, so the comparison does not depend on
        // the time zone of the machine.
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
        // The byte between the time and the scene name selects the text: 0 gives "generated" and
        // 1, in the next case, "released". The rest of the two payloads is the same.
        QTest::newRow("alarm raised")
            << quint16(0x1C0A) << QByteArray(B().u64(78).u16(12).text("Overheat").u64(1700000000).u8(0).text("Line 2"))
            << "Alarm generation" << QString("The alarm: Overheat of scene: Line 2 has been generated at %1.").arg(when)
            << "" << QVariantList{};
        QTest::newRow("alarm released")
            << quint16(0x1C0A) << QByteArray(B().u64(78).u16(12).text("Overheat").u64(1700000000).u8(1).text("Line 2"))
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
        QSignalSpy access(page.intake(), &PushIntake::sceneAccessInfoChanged);
        QSignalSpy transferred(page.intake(), &PushIntake::updateSceneListByTransfer);
        QSignalSpy auth(page.intake(), &PushIntake::deviceAuthChanged);
        // Type 0x1C12 is 7186, so that case uses ids 16686 and 16687. The shortened copy needs an
        // id of its own, or it could be dropped as a duplicate and its length would not be tested.
        const quint64 id = 9500 + type;
        page.enqueueNotify(header(id, type, payload));
        // Cut short by one byte: dropped without an entry or a signal.
        page.enqueueNotify(header(id + 1, type, payload.left(payload.size() - 1)));
        QVERIFY(takeInQueued(page));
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
            // Counts cannot be negative, so a sum of 0 means that none of the three signals came.
            QCOMPARE(access.count() + transferred.count() + auth.count(), 0);
        }
        page.summaryList()->removeAllNotify(4242);
    }

    // A burst far past a day's pushes is taken in over many turns of the
    // event loop: every push is stored, none is dropped, and the newest
    // rows show.
    void burstIsTakenInSlices_data()
    {
        // For 10,000 pushes it is left open whether one turn is enough; for 100,000 something must
        // remain queued after the first turn.
        QTest::addColumn<int>("pushes");
        QTest::addColumn<bool>("severalTurns");
        QTest::newRow("10,000") << 10000 << false;
        QTest::newRow("100,000") << 100000 << true;
    }
    void burstIsTakenInSlices()
    {
        QFETCH(int, pushes);
        QFETCH(bool, severalTurns);
        NotifyPage page(nullptr, 1);
        page.show();
        page.on_loginModeChange();
        // The message handler is a plain function pointer, so its lambda can capture nothing and
        // needs a static list to write to. The list outlives a data row and is therefore cleared
        // at the start of each run.
        static QStringList dropped;
        dropped.clear();
        // While this handler is installed it keeps warnings that contain "dropped" or
        // "unacknowledged" and passes no other message on.
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext&, const QString& text) {
                if (type == QtWarningMsg && (text.contains(QLatin1String("dropped"))
                                             || text.contains(QLatin1String("unacknowledged"))))
                    dropped << text;
            });
        // A failed check returns from the function at once, so a guard puts the previous handler
        // back on every way out.
        auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
        const quint64 base = 7000000;
        for (int i = 0; i < pushes; ++i)
            page.enqueueNotify(header(base + i, 0x2003, systemMessage(i, QStringLiteral("burst %1").arg(i))));
        // Nothing has run the event loop since the first push, so the whole burst must still be
        // queued.
        QCOMPARE(page.queuedCount(), pushes);

        // One turn takes a slice, not the whole queue.
        page.on_processPackTimer_timeout();
        if (severalTurns)
            QVERIFY(page.queuedCount() > 0);
        QTRY_VERIFY_WITH_TIMEOUT(page.isIntakeIdle(), 300000);

        // For 10,000 pushes the ids run from 7000000 to 7009999.
        const quint64 last = base + quint64(pushes) - 1;
        QSet<quint64> stored;
        {
            // Reads the ids from the table itself, because the list in memory holds just the
            // newest 200. A set counts a repeated id once, so its size equals the number of pushes
            // when none of the ids is missing.
            CppSQLite3Query query;
            querySummaryNotify(query, 4242, false);
            while (!query.eof()) {
                SummaryNotifyRow row;
                readSummaryNotifyRow(query, row);
                stored.insert(row.notifyId);
                LocalDBOperator::nextRow(query);
            }
            // The query is finalized before the database operator is told that reading has ended,
            // and both happen before the checks, which could leave the function early.
            query.finalize();
            LocalDBOperator::getInstance()->finishQuery();
        }
        QCOMPARE(stored.size(), pushes);
        QVERIFY(stored.contains(base));
        QVERIFY(stored.contains(last));

        // The list in memory ends with the newest entry while the rows begin with it. For 10,000
        // pushes row 0 is 7009999 and row 199 is 7009800.
        QCOMPARE(page.summaryList()->getNotifyList().size(), kListed);
        QCOMPARE(page.summaryList()->getNotifyList().last()->notifyId, last);
        QCOMPARE(page.rowList()->count(), 200);
        const QList<quint64> ids = rowIds(page);
        for (int i = 0; i < ids.size(); ++i)
            QCOMPARE(ids.at(i), last - quint64(i));
        QCOMPARE(page.headerLabel()->text(), QStringLiteral("Message"));
        QVERIFY2(dropped.isEmpty(), qPrintable(dropped.join(QLatin1Char('\n'))));
    }

    // Device moves are collected by group and direction and sent when the timer slot runs. Their
    // rows appear at once, one for each of the five pushes.
    void deviceMovesBatchedPerKey()
    {
        NotifyPage page(nullptr, 1);
        page.on_loginModeChange();
        struct Move { quint64 first, second; QList<quint64> ids; quint8 in; };
        QList<Move> moves;
        connect(page.intake(), &PushIntake::dvcListInOutGroup, this,
                [&](quint64 first, quint64 second, QList<quint64> ids, quint8 in) {
                    moves.append({first, second, ids, in});
                });
        QSignalSpy stops(page.intake(), &PushIntake::stopAlarmSceneIdList);
        // Writes group, other group, a count and that many device ids. An out move adds a second
        // count with scene ids, which is 0 for an empty list; an in move has no such part.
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
        QVERIFY(takeInQueued(page));
        QCOMPARE(page.rowList()->count(), 5);
        QVERIFY(moves.isEmpty());
        // Only the out move that named alarm scenes stops them.
        QCOMPARE(stops.count(), 1);
        QCOMPARE(stops.at(0).at(0).value<QList<quint64>>(), (QList<quint64>{55, 56}));
        page.on_combDvcInOutGroupInfoTimer_timeout();
        // Five pushes make three batches: into group 7, into group 8, and out of group 7. The last
        // joins types 0x1A0D and 0x1A38, so both count as the same direction.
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
        // A second run sends nothing, so the slot empties its batches once they are sent.
        page.on_combDvcInOutGroupInfoTimer_timeout();
        QVERIFY(moves.isEmpty());
        page.summaryList()->removeAllNotify(4242);
    }
};

// Supplies main() with the application object that widgets need and runs the test class. The moc
// file is included below because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TstNotifyIntake)
#include "tst_NotifyIntake.moc"
