#include "GroupStandinFixture.h"

#include "AddDGroupPage.h"
#include "DGroupAddManagerPage.h"
#include "DGroupAlterDescribePage.h"
#include "DGroupAlterRemarksPage.h"
#include "DGroupCreatePage.h"
#include "DGroupCreateSuccessedPage.h"
#include "DGroupDeleteVerifyPage.h"
#include "DGroupInfo.h"
#include "DGroupInviteUserPage.h"
#include "DGroupJoinPage.h"
#include "DGroupListFrame.h"
#include "DGroupManagementPage.h"
#include "DGroupSearchPage.h"
#include "DGroupSearchResultPage.h"
#include "DGroupSearchUserPage.h"
#include "DGroupSetManagerPage.h"
#include "DGroupUserInfo.h"
#include "DGroupUserInfoList.h"
#include "DGroupUserListWidget.h"
#include "DGroupUserModel.h"
#include "DevicePage.h"
#include "MyDGroupListWidget.h"
#include "MyDGroupModel.h"
#include "GroupButton.h"
#include "HintMsgPage.h"
#include "KitUtils.h"
#include "NavigationBar.h"
#include "NetworkState.h"
#include "RequestWait.h"
#include "SearchBar.h"
#include "UserSight.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListView>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTimer>

#include <functional>

namespace {
const int kRefused = 24;
// The stand-in never answers a silenced command: its local time-out is the
// normal path, so it need not take the usual ten seconds. Nothing else
// waits on that command meanwhile, so a short one races nothing.
const int kSilentTimeoutMs = 50;

// Gives an empty string for a null hint page and for a hidden one alike, so comparing with an
// empty string means that no message is showing.
QString hintText(HintMsgPage* hint)
{
    // The label may still hold an earlier message after the hint is hidden, which is why
    // visibility is checked before the text.
    return hint && hint->isVisible() ? hint->messageLabel()->text() : QString();
}

// Ends a blocking question with OK as soon as it shows.
void answerOkSoon(QWidget* under)
{
    // The question holds up the code that raised it, so the test's next statement can't answer it.
    // The timer must therefore be started before the action that asks. It has the page as parent
    // and as connection context, so it ends with the page if no question comes.
    auto* timer = new QTimer(under);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, under, [under, timer] {
        // Looks the hint pages up again at each tick, so one created after the timer was started
        // is found too.
        for (HintMsgPage* p : under->findChildren<HintMsgPage*>()) {
            // A visible cancel button is what tells a question from a plain message, which has
            // just OK. Without this test the timer could click away the result message that the
            // caller wants to read.
            if (p->isVisible() && p->cancelButton() && p->cancelButton()->isVisible()) {
                // The timer is given up before the click, since the click lets the blocked code go
                // on. The return then leaves the loop, so a single question is answered per call.
                timer->deleteLater();
                USER_CLICK(p->okButton());
                return;
            }
        }
    });
    timer->start();
}
} // namespace

// Tests share one running service and one signed-in account, so a test that signs in as somebody
// else has to sign in as alice again before it goes on, as the join case does.
class TestGroupPages : public QObject
{
    Q_OBJECT

    GroupStandinFixture fx;

    // Loads the row afresh from the local database, so the result shows what was stored and not
    // what a page still holds in memory.
    QString cachedRemark(quint64 gid)
    {
        DGroupInfo g;
        g.loadFromDB(gid);
        return g.remarks;
    }

private slots:
    void initTestCase()
    {
        // Signal arguments are looked up by type name, so the types must be registered before a
        // QSignalSpy or a queued connection can copy them. The reference spelling of QString is
        // registered as a name of its own.
        qRegisterMetaType<QString>("QString&");
        qRegisterMetaType<QAction*>();
        qRegisterMetaType<DGroupUserInfo*>();
        // The fourth account's name holds markup on purpose: transferNamesAreEscaped needs it to
        // show that names are not rendered as rich text.
        QVERIFY2(fx.start({QStringLiteral("alice"), QStringLiteral("bob"), QStringLiteral("carol"),
                           QStringLiteral("<b>dan</b>")}),
                 qPrintable(fx.standin.errorString()));
        // Tests begin as alice, so groups they create with newGroup belong to her, and lookups
        // such as "groupof alice ..." find them.
        QVERIFY(fx.signIn(QStringLiteral("alice")));
    }
    void init()
    {
        // Groups left by the previous row would upset tests that count or search them; grabs, for
        // one, expects exactly two in the list.
        QVERIFY(fx.standin.commandOk(QStringLiteral("groupreset")));
        // Clears every answer and silence rule too.
        QVERIFY(fx.standin.commandOk(QStringLiteral("reset")));
        clearRequestTimeouts();
        // Cached rows change what pages do: a cached group turns the join button into "Return",
        // and a cached member can't be invited. Both caches therefore start empty.
        deleteAllGroupInfo();
        deleteAllGroupUserInfo();
        enterOnlineMode();
    }

    // --- guards ------------------------------------------------------------

    void createNameGuard_data()
    {
        // The rows sit on both sides of the two limits: 4 characters are refused and 5 sent, 15
        // are sent and a 16th never gets into the field.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("sent");
        QTest::newRow("4 characters refused") << "abcd" << "abcd" << false;
        QTest::newRow("5 characters sent") << "abcde" << "abcde" << true;
        QTest::newRow("15 characters sent") << "abcdefghijklmno" << "abcdefghijklmno" << true;
        QTest::newRow("no 16th character") << "abcdefghijklmnop" << "abcdefghijklmno" << true;
        // Eight characters are typed and three dropped, which leaves "abcde". That is exactly the
        // minimum of five, so the name is still sent.
        QTest::newRow("space, % and , are not typed") << "ab c%d,e" << "abcde" << true;
    }
    void createNameGuard()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, sent);
        QWidget host;
        host.resize(400, 640);
        auto* page = new DGroupCreatePage(&host);
        host.show();
        page->show();
        QSignalSpy created(page, &DGroupCreatePage::signal_createGroupSuccessed);
        // Sends real key presses, because QLineEdit::setText doesn't apply a validator and could
        // let in characters a user can't type.
        QTest::keyClicks(page->nameEdit(), typed);
        QCOMPARE(page->nameEdit()->text(), shown);
        page->on_btnSubmitPage_clicked();
        if (!sent) {
            // The refusal has to come from the page itself: the message shows and no success
            // signal is emitted.
            QCOMPARE(hintText(page->hintPage()), QStringLiteral("Group name length must be between 5 and 15."));
            QCOMPARE(created.count(), 0);
            return;
        }
        QCOMPARE(created.count(), 1);
        QString rest;
        // Asks the service which id alice's group of this name has, and compares it with the id in
        // the signal. This shows that the page passes on the real id, and that the name was stored
        // as shown.
        QVERIFY(fx.standin.commandOk(QStringLiteral("groupof alice %1").arg(shown), &rest));
        QCOMPARE(rest.toULongLong(), created.first().first().toULongLong());
        QVERIFY(page->successPage());
        QCOMPARE(page->successPage()->headerRow()->title(), shown);
    }

    void createDescribeGuard_data()
    {
        // Columns: the text already there, what is added, whether it arrives in one piece, the
        // text that must remain, and the hint. An empty message means that no hint may show.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("message");
        const QString d96(96, QLatin1Char('d'));
        QTest::newRow("96 characters") << QString(95, 'd') << "d" << false << d96 << "";
        // The 96 characters already there are at the limit, so the 97th is removed again and the
        // hint names the limit.
        QTest::newRow("97th character taken back") << d96 << "e" << false << d96 << "Exceed the limit length: 96.";
        QTest::newRow("five lines") << "1\n2\n3\n4" << "\n5" << false << "1\n2\n3\n4\n5" << "";
        // A line too many is taken back silently, unlike a character too many, which brings up a
        // hint.
        QTest::newRow("sixth line taken back") << "1\n2\n3\n4\n5" << "\n" << false << "1\n2\n3\n4\n5" << "";
        // The paste has 50 + 6 + 50 = 106 characters and six line breaks, so it breaks both limits
        // at once. The length message must win, and the whole paste goes, leaving "ok" and not a
        // shortened text.
        QTest::newRow("paste over 96 and 5 lines: length first")
            << "ok" << (QString(50, 'x') + "\n\n\n\n\n\n" + QString(50, 'y')) << true << "ok"
            << "Exceed the limit length: 96.";
    }
    void createDescribeGuard()
    {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(bool, paste);
        QFETCH(QString, kept);
        QFETCH(QString, message);
        QWidget host;
        host.resize(400, 640);
        DGroupCreatePage page(&host);
        host.show();
        page.show();
        QTextEdit* edit = page.describeEdit();
        edit->setPlainText(before);
        QTRY_COMPARE(edit->toPlainText(), before);
        // Lets queued work from setting the text finish, so that the next change is judged against
        // the preset text as the last accepted one.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        // setPlainText leaves the cursor at the start; without this move the added text would go
        // in front of the preset text.
        edit->moveCursor(QTextCursor::End);
        // A paste reaches the editor as one change, whereas key clicks come one character at a
        // time. Line breaks are turned into carriage returns because those are sent as the Return
        // key.
        if (paste)
            edit->insertPlainText(typed);
        else
            QTest::keyClicks(edit, typed.replace('\n', '\r'));
        QTRY_COMPARE(edit->toPlainText(), kept);
        QCOMPARE(hintText(page.hintPage()), message);
    }

    // The description's placeholder starts where the name's does, as the
    // page shows them.
    void createPlaceholdersLineUp()
    {
        QWidget host;
        host.resize(400, 640);
        DGroupCreatePage page(&host);
        host.show();
        page.show();
        QVERIFY_USER_SEES(page.nameEdit());
        QVERIFY_USER_SEES(page.describeEdit());
        QVERIFY(page.nameEdit()->text().isEmpty() && page.describeEdit()->toPlainText().isEmpty());
        // An editor with the focus may draw its caret, which the scan below would take for the
        // first ink of the text.
        page.nameEdit()->clearFocus();
        page.describeEdit()->clearFocus();
        QCoreApplication::processEvents();
        // The scan uses widget coordinates as pixel positions in this image, which holds at a
        // device pixel ratio of 1.
        const QImage seen = page.grab().toImage();
        // The first inked column of a widget's rows, leaving out lines that
        // cross it whole (its frame); -1 when nothing is drawn.
        const auto firstInk = [&seen, &page](QWidget* w, int rows) {
            // Limits the scan to the given number of rows, or to the widget's height if that is
            // smaller, so that the taller description editor is judged by its first line.
            const QRect band(w->mapTo(&page, QPoint(0, 0)), QSize(w->width(), qMin(rows, w->height())));
            int first = -1;
            for (int y = band.top() + 2; y < band.bottom() - 1; ++y) {
                // The background is sampled afresh for each row near the right edge, where a short
                // placeholder doesn't reach. Any pixel of another colour in that row counts as
                // ink.
                const QRgb ground = seen.pixel(band.right() - 2, y);
                int a = -1, b = -1;
                for (int x = band.left() + 2; x < band.right() - 2; ++x)
                    if (seen.pixel(x, y) != ground) {
                        if (a < 0)
                            a = x;
                        b = x;
                    }
                // A row whose ink spans nine tenths of the width or more is taken for a frame line
                // and skipped: in a band 300 wide, a span of 270. Of the remaining rows the
                // leftmost ink wins.
                if (a >= 0 && b - a < band.width() * 9 / 10 && (first < 0 || a < first))
                    first = a;
            }
            return first;
        };
        const int name = firstInk(page.nameEdit(), page.nameEdit()->height());
        // Uses the name field's height here too, so that both scans cover a band of the same
        // height.
        const int describe = firstInk(page.describeEdit(), page.nameEdit()->height());
        QVERIFY2(name > 0 && describe > 0, "a placeholder shows no text");
        // Two pixels of difference are allowed, since the first letters of the two placeholders
        // needn't begin at the same point within their own width.
        QVERIFY2(qAbs(name - describe) <= 2,
                 qPrintable(QStringLiteral("name placeholder at x = %1, description's at x = %2").arg(name).arg(describe)));
    }

    void editorGuard_data()
    {
        // The describe column picks the page and also the cached field that gets the preset text.
        // The limits differ: 32 characters for a remark, 96 for a description, each with its own
        // message.
        QTest::addColumn<bool>("describe");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("message");
        QTest::newRow("exclamation mark") << false << "ab" << "!" << "ab" << "";
        // The full-width comma is refused while the next row accepts the ordinary one, so the
        // filter goes by the exact character and not by its look.
        QTest::newRow("full-width comma") << false << "ab" << QString::fromUtf8("，") << "ab" << "";
        QTest::newRow("CJK and , are allowed") << false << "ab" << QString::fromUtf8("中,") << QString::fromUtf8("ab中,")
                                               << "";
        QTest::newRow("sixth line") << false << "1\n2\n3\n4\n5" << "\r" << "1\n2\n3\n4\n5" << "";
        QTest::newRow("33 characters") << false << QString(32, 'r') << "r" << QString(32, 'r')
                                       << "Exceed the limit length: 32.";
        QTest::newRow("97 description characters") << true << QString(96, 'd') << "d" << QString(96, 'd')
                                                    << "Group description length must less than 96.";
    }
    void editorGuard()
    {
        QFETCH(bool, describe);
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(QString, message);
        const quint64 gid = fx.newGroup(QStringLiteral("guarded"));
        // The service is given just the group's name, so the text the page opens with has to come
        // from this cached row. It must be saved before the page is built.
        DGroupInfo row(gid);
        row.groupName = QStringLiteral("guarded");
        row.userRole = GroupRoleAdmin;
        row.remarks = describe ? QString() : before;
        row.describe = describe ? before : QString();
        row.saveToDB();
        QWidget host;
        host.resize(400, 640);
        host.show();
        host.resize(400, 640);
        // The two branches create different classes, and a conditional expression needs a common
        // type, so one side is cast to the shared base class.
        DGroupAlterTextPage* page = describe ? static_cast<DGroupAlterTextPage*>(new DGroupAlterDescribePage(&host, gid, false))
                                             : new DGroupAlterRemarksPage(&host, gid);
        host.show();
        page->show();
        QTRY_COMPARE(page->editor()->toPlainText(), before);
        QCoreApplication::processEvents();
        page->editor()->moveCursor(QTextCursor::End);
        // Typed through the editor, as an input method commits text.
        page->editor()->insertPlainText(QString(typed).replace('\r', '\n'));
        QTRY_COMPARE(page->editor()->toPlainText(), kept);
        QCOMPARE(hintText(page->hintPage()), message);
        // When a character is refused silently, the caret must stay at the end: after "!" on "ab"
        // it is at position 2. Putting the old text back with setPlainText alone would send it to
        // 0. Rows with a hint, an accepted character or a line break are left out of this check.
        if (message.isEmpty() && kept == before && !typed.contains('\r'))
            QCOMPARE(page->editor()->textCursor().position(), kept.size());
        delete page;
    }

    void remarkStoredAsSent()
    {
        // Sent trimmed and without line breaks; the cached row takes exactly that.
        const quint64 gid = fx.newGroup(QStringLiteral("remarked"));
        DGroupInfo row(gid);
        row.groupName = QStringLiteral("remarked");
        row.userRole = GroupRoleAdmin;
        row.saveToDB();
        QWidget host;
        host.resize(400, 640);
        // A QPointer turns null when the page is destroyed, which is how the test sees that the
        // page has closed itself.
        QPointer<DGroupAlterRemarksPage> page = new DGroupAlterRemarksPage(&host, gid);
        host.show();
        page->show();
        // The outer spaces go and the line break is removed without a space in its place, so "one"
        // and "line" run together as "oneline".
        page->editor()->setPlainText(QStringLiteral("  line one\nline two  "));
        QCoreApplication::processEvents();
        page->on_btnSubmitPage_clicked();
        QCOMPARE(hintText(page->hintPage()), QStringLiteral("Modify group remark successfully"));
        // In the list groupInfo returns, index 1 is the description and index 2 the remark as
        // alice sees it.
        QCOMPARE(fx.groupInfo(gid, "alice").value(2), QStringLiteral("line oneline two"));
        QCOMPARE(cachedRemark(gid), QStringLiteral("line oneline two"));
        // The page stays open behind its success message and goes away once OK is clicked. The
        // next line waits, because that needn't happen within the click itself.
        USER_CLICK(page->hintPage()->okButton());
        QTRY_VERIFY(!page);
    }

    void readOnlyDescriptionKeepsLongText()
    {
        const quint64 gid = fx.newGroup(QStringLiteral("longtext"));
        DGroupInfo row(gid);
        row.groupName = QStringLiteral("longtext");
        row.userRole = GroupRoleManager;
        // One hundred characters are over the limit of 96 that applies when editing. A read-only
        // page has to show them uncut and without the limit's hint.
        row.describe = QString(100, QLatin1Char('z'));
        row.saveToDB();
        QWidget host;
        host.resize(400, 640);
        DGroupAlterDescribePage page(&host, gid, true);
        host.show();
        page.show();
        QCoreApplication::processEvents();
        QCOMPARE(page.editor()->toPlainText(), row.describe);
        QVERIFY(page.editor()->isReadOnly());
        // Without text on the right-hand button there is no submit action on offer in the
        // read-only page.
        QVERIFY(page.navigation()->rightButton()->text().isEmpty());
        QCOMPARE(hintText(page.hintPage()), QString());
    }

    void verifyCodes_data()
    {
        // The code is the value modulo 0xEFFF plus 0x1000, written in hexadecimal. Results run
        // from 0x1000 to 0xFFFE, so there are always four digits and padding is never needed.
        QTest::addColumn<quint32>("value");
        QTest::addColumn<QString>("code");
        QTest::newRow("0") << 0u << "1000";
        // 0xEFFE is the largest remainder, and 0xEFFE + 0x1000 = 0xFFFE. The next value, 0xEFFF,
        // has remainder 0 and starts again at 1000.
        QTest::newRow("largest remainder") << 0xEFFEu << "fffe";
        QTest::newRow("wraps") << 0xEFFFu << "1000";
        QTest::newRow("high values") << 0xFFFFFFFFu << QString::number(0xFFFFFFFFu % 0xEFFF + 0x1000, 16);
        // 0xAB0 + 0x1000 = 0x1AB0, whose letters must come out in lower case.
        QTest::newRow("lowercase digits") << 0xAB0u << "1ab0";
    }
    void verifyCodes()
    {
        QFETCH(quint32, value);
        QFETCH(QString, code);
        QCOMPARE(DGroupDeleteVerifyPage::codeFromValue(value), code);
    }

    void dissolveWithTheCode()
    {
        const quint64 gid = fx.newGroup(QStringLiteral("doomed"));
        QWidget host;
        host.resize(400, 640);
        QPointer<DGroupDeleteVerifyPage> page = new DGroupDeleteVerifyPage(&host, gid);
        host.show();
        page->show();
        const QRegularExpression fourHex(QStringLiteral("^[0-9a-f]{4}$"));
        // Repeated many times because a code of the wrong shape might turn up just now and then.
        // The button has to show the very code that will be compared.
        for (int i = 0; i < 200; ++i) {
            page->on_btnVerifyCode_clicked();
            QVERIFY2(fourHex.match(page->verifyCode()).hasMatch(), qPrintable(page->verifyCode()));
            QCOMPARE(page->codeButton()->text(), page->verifyCode());
        }
        // Capitals and a trailing space are refused, each with a new code.
        for (const QString& wrong : {page->verifyCode().toUpper() + QStringLiteral("X"), page->verifyCode() + " "}) {
            const QString before = page->verifyCode();
            // Both wrong entries have five characters, so neither can equal a four-digit code,
            // whichever code is showing when it is submitted.
            page->codeEdit()->setText(wrong);
            page->on_btnSubmit_clicked();
            QCOMPARE(hintText(page->hintPage()), QStringLiteral("Verify code error."));
            USER_CLICK(page->hintPage()->okButton());
            QTRY_VERIFY(!page->hintPage()->isVisible());
            Q_UNUSED(before);
        }
        // Counted after the wrong entries, so the later comparison shows that submitting the right
        // code sends exactly one dissolve request.
        const int sentBefore = fx.count("1a01");
        QVERIFY(fx.standin.commandOk(QStringLiteral("answer 1a01 %1").arg(kRefused)));
        const QString refusedCode = page->verifyCode();
        page->codeEdit()->setText(refusedCode);
        page->on_btnSubmit_clicked();
        QCOMPARE(hintText(page->hintPage()), resultCodeText(kRefused));
        QCOMPARE(fx.count("1a01"), sentBefore + 1);
        USER_CLICK(page->hintPage()->okButton());
        // Lifts the forced answer, so that the service itself handles the next attempt.
        QVERIFY(fx.standin.commandOk(QStringLiteral("answer 1a01 off")));
        // A refused code is never valid again (a new one is shown).
        page->codeEdit()->setText(page->verifyCode());
        QSignalSpy deleted(page.data(), &DGroupDeleteVerifyPage::signal_DeleteGroup);
        page->on_btnSubmit_clicked();
        QCOMPARE(hintText(page->hintPage()), QStringLiteral("Delete the group successfully."));
        QString rest;
        // The lookup must now fail, which shows that the service dropped the group and that the
        // page didn't merely say so.
        QVERIFY(!fx.standin.commandOk(QStringLiteral("groupof alice doomed"), &rest));
        USER_CLICK(page->hintPage()->okButton());
        QTRY_VERIFY(!page);
        // The spy keeps what it recorded after the page is destroyed, so the signal can still be
        // checked here.
        QCOMPARE(deleted.count(), 1);
        QCOMPARE(deleted.first().first().toULongLong(), gid);
    }

    void informationPage_data()
    {
        QTest::addColumn<QString>("remark");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("remarkRow");
        // A remark replaces the name as title, and the name moves to the line below as
        // "Group:infopage". Texts over twelve characters are cut to the first twelve plus "...".
        QTest::newRow("14-letter remark") << "abcdefghijklmn" << "abcdefghijkl..." << "Group:infopage"
                                          << "abcdefghijkl...";
        QTest::newRow("12-letter remark") << "abcdefghijkl" << "abcdefghijkl" << "Group:infopage" << "abcdefghijkl";
        // A remark of nothing but spaces doesn't count for the title, so the name returns there
        // and the line below is empty. The remark row still shows the three spaces as stored.
        QTest::newRow("spaces count as empty") << "   " << "infopage" << "" << "   ";
    }
    void informationPage()
    {
        QFETCH(QString, remark);
        QFETCH(QString, title);
        QFETCH(QString, description);
        QFETCH(QString, remarkRow);
        const quint64 gid = fx.newGroup(QStringLiteral("infopage"), QStringLiteral("a long description here"));
        // A return value of 1 means success. The remark is set at the service, so the page can
        // learn it just by fetching.
        QCOMPARE(modifyGroupNote(gid, remark), quint8(1));
        QWidget host;
        host.resize(400, 640);
        DGroupManagementPage page(&host, gid);
        host.show();
        page.fetchGroupInfo();
        QCOMPARE(page.headerRow()->title(), title);
        QCOMPARE(page.headerRow()->description(), description);
        QCOMPARE(page.headerRow()->rightTextLabel()->text(), QStringLiteral("ID: ") + idToString(gid));
        QCOMPARE(page.remarkRow()->rightTextLabel()->text(), remarkRow);
        QCOMPARE(page.describeRow()->rightTextLabel()->text(), QStringLiteral("a long descr..."));
        // Role 1 is the group's creator, here alice; 2 is a manager and 3 an ordinary member.
        QCOMPARE(page.viewerRole(), 1);
        // The fetched record went into the cache.
        QCOMPARE(cachedRemark(gid), remark);
        // The creator edits the description; others only read it.
        page.on_btnGroupDescribe_clicked();
        QVERIFY(page.describePage());
        QVERIFY(!page.describePage()->isReadOnly());
    }

    void informationWithoutServiceOrCache()
    {
        // The fetch gets no answer and the cache has no row for this id, so the page has nothing
        // but the id it was given.
        QVERIFY(fx.standin.commandOk(QStringLiteral("silent 1a10")));
        setRequestTimeoutFor(0x1A10, kSilentTimeoutMs);
        QWidget host;
        host.resize(400, 640);
        host.show();
        // The id is made up from the group tag and a number, and no group is created for it.
        DGroupManagementPage page(&host, kGroupTag | 4242);
        page.fetchGroupInfo();
        QCOMPARE(page.headerRow()->rightTextLabel()->text(), QStringLiteral("ID: ") + idToString(kGroupTag | 4242));
        QCOMPARE(page.remarkRow()->rightTextLabel()->text(), QString());
        // Role 0 means the role isn't known. The page then gives no right to edit, so the
        // description opens read-only.
        QCOMPARE(page.viewerRole(), 0);
        page.on_btnGroupDescribe_clicked();
        QVERIFY(page.describePage()->isReadOnly());
    }

    // --- every request: success, refusal, no answer ------------------------

    void requests_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cmd");
        QTest::addColumn<QString>("outcome"); // ok, refused, silent
        QTest::addColumn<QString>("message");
        // Each entry holds the kind, its command in hexadecimal and the success message. The
        // message is empty where success opens another page instead of a hint. Ten kinds with
        // three outcomes, plus two for the user search, make 32 rows.
        const QList<QStringList> kinds{
            {"create", "1a00", ""},
            {"remark", "1a31", "Modify group remark successfully"},
            {"describe", "1a32", "Modify the group description successfully."},
            {"dissolve", "1a01", "Delete the group successfully."},
            {"setmanager", "1a30", "Set manager successfully."},
            {"remove", "1a09", "Remove the users successfully"},
            {"transfer", "1a23",
             "The group ownership transfer request is sent successfully, please waiting for approval."},
            {"invite", "1a07", "The invitation was sent successfully."},
            {"searchgroup", "1a03", ""},
            {"join", "1a04", "Operation succeeded."},
        };
        for (const QStringList& k : kinds) {
            QTest::newRow(qPrintable(k[0] + " ok")) << k[0] << k[1] << "ok" << k[2];
            QTest::newRow(qPrintable(k[0] + " refused")) << k[0] << k[1] << "refused" << resultCodeText(kRefused);
            // Code 255 is what the client reports when no answer arrives in time, so a silent row
            // expects that code's text.
            QTest::newRow(qPrintable(k[0] + " silent")) << k[0] << k[1] << "silent" << resultCodeText(255);
        }
        // The user search has failure rows only; its success is covered by the invite rows, which
        // must find bob first.
        QTest::newRow("searchuser refused") << "searchuser" << "2200" << "refused" << resultCodeText(kRefused);
        QTest::newRow("searchuser silent") << "searchuser" << "2200" << "silent" << resultCodeText(255);
    }
    void requests()
    {
        QFETCH(QString, kind);
        QFETCH(QString, cmd);
        QFETCH(QString, outcome);
        QFETCH(QString, message);
        // With alice as creator, bob as member and carol as manager, the group has one person of
        // each role. The counts of three rows, and of one candidate for a transfer, rest on this.
        const quint64 gid = fx.newGroup(QStringLiteral("requests"));
        QVERIFY(fx.addMember(gid, QStringLiteral("bob"), 3));
        QVERIFY(fx.addMember(gid, QStringLiteral("carol"), 2));
        const quint64 bob = fx.ids.value("bob");
        const quint64 carol = fx.ids.value("carol");
        DGroupInfo row(gid);
        row.groupName = QStringLiteral("requests");
        row.userRole = GroupRoleAdmin;
        row.saveToDB();
        if (kind == "join")
            deleteGroupInfo(gid); // not yet the account's, as far as the cache knows
        // Rules are set after the group and its members are in place, so they can't disturb that
        // preparation.
        if (outcome == "refused")
            QVERIFY(fx.standin.commandOk(QStringLiteral("answer %1 %2").arg(cmd).arg(kRefused)));
        if (outcome == "silent") {
            QVERIFY(fx.standin.commandOk(QStringLiteral("silent %1").arg(cmd)));
            // Reads the command's text as hexadecimal, so "1a07" becomes 0x1A07.
            setRequestTimeoutFor(quint16(cmd.toUInt(nullptr, 16)), kSilentTimeoutMs);
        }
        const bool ok = outcome == "ok";
        // A silent service still carries the request out; only the answer is lost.
        const bool applied = outcome != "refused";
        // The client gives up on a silenced request before the stand-in may
        // have taken it: wait until it has, before reading its state.
        const int seen = fx.count(cmd);
        // True at once unless the row is silent; then it waits for the service's count of this
        // command to rise above the value noted before the page acted.
        auto taken = [&] { return outcome != "silent" || fx.count(cmd) > seen; };
        QWidget host;
        host.resize(400, 640);
        host.show();
        QString shown;
        if (kind == "create") {
            DGroupCreatePage page(&host);
            page.show();
            page.nameEdit()->setText(QStringLiteral("created1"));
            page.on_btnSubmitPage_clicked();
            shown = hintText(page.hintPage());
            QCOMPARE(bool(page.successPage()), ok);
        } else if (kind == "remark" || kind == "describe") {
            DGroupAlterTextPage* page = kind == "remark"
                ? static_cast<DGroupAlterTextPage*>(new DGroupAlterRemarksPage(&host, gid))
                : new DGroupAlterDescribePage(&host, gid, false);
            page->show();
            page->editor()->setPlainText(QStringLiteral("new text"));
            QCoreApplication::processEvents();
            page->on_btnSubmitPage_clicked();
            shown = hintText(page->hintPage());
            QTRY_VERIFY(taken());
            const QStringList info = fx.groupInfo(gid, "alice");
            DGroupInfo cached;
            cached.loadFromDB(gid);
            const QString stored = kind == "remark" ? cached.remarks : cached.describe;
            // The service and the cache are judged apart. After a silent request the service has
            // the new text but the cache keeps the old one, as the client changes its copy only on
            // a confirmed success.
            QCOMPARE(info.value(kind == "remark" ? 2 : 1) == "new text", applied);
            QCOMPARE(stored == "new text", ok);
            delete page;
        } else if (kind == "dissolve") {
            DGroupDeleteVerifyPage page(&host, gid);
            page.show();
            page.codeEdit()->setText(page.verifyCode());
            page.on_btnSubmit_clicked();
            shown = hintText(page.hintPage());
            QString rest;
            QTRY_VERIFY(taken());
            // The lookup succeeds as long as the group exists, so its result is the reverse of
            // whether the request was carried out.
            QCOMPARE(fx.standin.commandOk(QStringLiteral("groupof alice requests"), &rest), !applied);
        } else if (kind == "setmanager" || kind == "remove") {
            DGroupSetManagerPage page(&host, gid, 1);
            page.show();
            DGroupUserListWidget* list = page.userList();
            // The page loads its members after it is shown, so the test waits for alice, bob and
            // carol before it looks for bob's row.
            QVERIFY(QTest::qWaitFor([&] { return list->rows().size() == 3; }, 15000));
            QModelIndex bobRow;
            for (int i = 0; i < list->model()->rowCount(); ++i) {
                if (list->model()->list().at(i)->userId == bob)
                    bobRow = list->model()->index(i);
            }
            // Opens the menu through its slot, which fills it with the actions for that row; the
            // wanted one is then found by its text.
            list->on_listItem_showMenu(bobRow);
            QAction* chosen = nullptr;
            for (QAction* a : list->contextMenu()->actions())
                chosen = a->text() == (kind == "remove" ? "Remove From Group" : "Set Manager") ? a : chosen;
            QVERIFY(chosen);
            QSignalSpy updates(&page, &DGroupSetManagerPage::userUpdateFromGroup);
            // Removal asks for confirmation first and setting a manager doesn't, so the timer is
            // armed just for removal, and before the action is triggered.
            if (kind == "remove")
                answerOkSoon(&page);
            emit list->contextMenu()->triggered(chosen);
            QTRY_VERIFY_WITH_TIMEOUT(page.hintPage()->isVisible(), 15000);
            shown = hintText(page.hintPage());
            QCOMPARE(updates.count(), ok ? 1 : 0);
            QTRY_VERIFY(taken());
            const QHash<quint64, int> members = fx.members(gid);
            if (kind == "remove") {
                // Silence again splits the two sides: the service no longer lists bob, yet the
                // cache and the visible list keep him because no success was reported.
                QCOMPARE(members.contains(bob), !applied);
                QCOMPARE(isGroupUserInCache(gid, bob), !ok);
                QCOMPARE(list->rows().size(), ok ? 2 : 3);
            } else {
                QCOMPARE(members.value(bob), applied ? 2 : 3);
                DGroupUserInfo cached;
                cached.loadFromDB(gid, bob);
                QCOMPARE(int(cached.userRole), ok ? 2 : 3);
            }
        } else if (kind == "transfer") {
            DGroupAddManagerPage page(&host, gid);
            page.show();
            DGroupUserListWidget* list = page.userList();
            // Only managers are offered as new owner, which leaves carol alone. The list must be
            // idle as well, so that loading is over before her row is used.
            QVERIFY(QTest::qWaitFor([&] { return list->rows().size() == 1 && list->memberList()->isIdle(); }, 15000));
            QCOMPARE(list->rows().first()->userId, carol);
            answerOkSoon(&page);
            page.on_userListBtn_clicked(list->rows().first());
            // The question and the result use the same hint page. A visible page without a cancel
            // button is the result, so this doesn't stop at the question.
            QTRY_VERIFY_WITH_TIMEOUT(page.hintPage()->isVisible() && !page.hintPage()->cancelButton()->isVisible(),
                                     15000);
            shown = hintText(page.hintPage());
        } else if (kind == "invite" || kind == "searchuser") {
            // Somebody who is already a member can't be invited, so bob is taken out of both the
            // cache and the service's group first.
            deleteGroupUserInfo(gid, bob);
            QCOMPARE(removeUserFromGroup(gid, {bob}), quint8(1));
            QPointer<DGroupSearchUserPage> search = new DGroupSearchUserPage(&host, gid);
            search->show();
            QString name = QStringLiteral("bob");
            search->on_searchBar(name);
            if (kind == "searchuser") {
                shown = hintText(search->hintPage());
                QVERIFY(!search->invitePage());
            } else {
                QPointer<DGroupInviteUserPage> invite = search->invitePage();
                QVERIFY(invite);
                QCOMPARE(invite->headerRow()->tipLabel()->text(), QStringLiteral("bob"));
                invite->on_btnInviteMember_clicked();
                shown = hintText(invite->hintPage());
                USER_CLICK(invite->hintPage()->okButton());
                // Success closes both pages (local message 9); otherwise both stay.
                QTRY_COMPARE(bool(search), !ok);
                QCOMPARE(bool(invite), !ok);
            }
            // If the page has already closed itself the pointer is null, and deleting null does
            // nothing.
            delete search.data();
        } else if (kind == "searchgroup" || kind == "join") {
            QPointer<DGroupSearchPage> search = new DGroupSearchPage(&host);
            search->show();
            QString text = QStringLiteral("requests");
            quint64 other = 0;
            if (kind == "join") {
                // A group of someone else's to join.
                QVERIFY(fx.signIn(QStringLiteral("bob")));
                other = fx.newGroup(QStringLiteral("bobsgroup"));
                QVERIFY(fx.signIn(QStringLiteral("alice")));
                text = QStringLiteral("bobsgroup");
            }
            search->on_searchBar(text);
            if (kind == "searchgroup") {
                shown = hintText(search->hintPage());
                QCOMPARE(bool(search->resultPage()), ok);
                if (ok)
                    shown = QString(); // no message; the join page shows
            } else {
                QPointer<DGroupSearchResultPage> result = search->resultPage();
                QVERIFY(result);
                DGroupJoinPage* join = result->joinPage();
                QVERIFY(join->isVisible());
                QCOMPARE(join->button()->text(), QStringLiteral("Join"));
                // The id as the create and management pages show it: the
                // service's ids carry a tag above the 48 bits shown.
                QVERIFY(other >> 48);
                // Masking with 48 one-bits removes the tag, so the label has to show just the
                // lower part of the id.
                QCOMPARE(join->groupRow()->tipLabel()->text(),
                         QStringLiteral("ID: %1").arg(other & Q_UINT64_C(0xFFFFFFFFFFFF)));
                join->on_btnJoinDevGroup_clicked();
                shown = hintText(join->hintPage());
                USER_CLICK(join->hintPage()->okButton());
                // Every answer but 22 closes the join and result pages.
                QTRY_VERIFY(!result);
                QVERIFY(search);
            }
            delete search.data();
        }
        // For the kinds that haven't waited yet, this keeps a late request from reaching the
        // service after the next row has reset it.
        QTRY_VERIFY(taken());
        QCOMPARE(shown, message);
    }

    void joinResult22KeepsThePage()
    {
        const quint64 gid = fx.newGroup(QStringLiteral("joinable"));
        QWidget host;
        host.resize(400, 640);
        host.show();
        DGroupSearchPage search(&host);
        search.show();
        QString text = QStringLiteral("joinable");
        search.on_searchBar(text);
        QPointer<DGroupSearchResultPage> result = search.resultPage();
        QVERIFY(result);
        DGroupJoinPage* join = result->joinPage();
        QCOMPARE(join->button()->text(), QStringLiteral("Join"));
        QVERIFY(fx.standin.commandOk(QStringLiteral("answer 1a04 22")));
        join->on_btnJoinDevGroup_clicked();
        QCOMPARE(hintText(join->hintPage()), QStringLiteral("Send the request failed, please retry."));
        USER_CLICK(join->hintPage()->okButton());
        // Gives a pending close the chance to happen, so that the check below can't pass merely
        // because it came too early.
        QCoreApplication::processEvents();
        QVERIFY(result);
        QVERIFY(join->isVisible());
        // A group the cache holds shows "Return", which closes without a request.
        DGroupInfo row(gid);
        row.groupName = QStringLiteral("joinable");
        row.saveToDB();
        // Passing the page its own record makes it look at the cache again, which now has the
        // group, and choose its button text anew.
        join->setGroupInfo(&join->groupInfo());
        QCOMPARE(join->button()->text(), QStringLiteral("Return"));
        const int joins = fx.count("1a04");
        USER_CLICK(join->button());
        QTRY_VERIFY(!result);
        QCOMPARE(fx.count("1a04"), joins);
    }

    // The join page shows a description whole where it fits its row's
    // twelve characters, with "..." only where some is left out.
    void joinPageDescription_data()
    {
        QTest::addColumn<QString>("describe");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << "" << "";
        QTest::newRow("three characters") << "abc" << "abc";
        // Exactly twelve characters, the longest text that is shown without dots.
        QTest::newRow("twelve characters") << "Line 7 press" << "Line 7 press";
        QTest::newRow("thirteen characters") << "Line 7 presses" << "Line 7 press...";
    }
    void joinPageDescription()
    {
        QFETCH(QString, describe);
        // The length is part of the name, so each row searches for a group of its own, such as
        // "joindesc12".
        const QString name = QStringLiteral("joindesc%1").arg(describe.size());
        fx.newGroup(name, describe);
        QWidget host;
        host.resize(400, 640);
        host.show();
        DGroupSearchPage search(&host);
        search.show();
        QString text = name;
        search.on_searchBar(text);
        QPointer<DGroupSearchResultPage> result = search.resultPage();
        QVERIFY(result);
        GroupButton* row = result->joinPage()->describeRow();
        QVERIFY_USER_SEES(row);
        // QTEST compares with the current row's value in the column "shown", which is why that
        // column isn't fetched above.
        QTEST(row->rightTextLabel()->text(), "shown");
    }

    void searchFailures_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("answer"); // 0: the service's own
        QTest::addColumn<QString>("message");
        // A success that lists no group found none, like the result 4; it is
        // no failure to report.
        QTest::newRow("nothing listed") << "nosuchgroup" << 0 << "No groups were searched.";
        QTest::newRow("success without a list") << "nosuchgroup" << 1 << "No groups were searched.";
        QTest::newRow("not found") << "nosuchgroup" << 4 << "No groups were searched.";
        QTest::newRow("refused") << "nosuchgroup" << 21 << "Operation failed. No permissions.";
        QTest::newRow("empty text is sent") << "" << 0 << "No groups were searched.";
    }
    void searchFailures()
    {
        QFETCH(QString, text);
        QFETCH(int, answer);
        QFETCH(QString, message);
        // With 0 no rule is set and the service gives its own answer; any other value is forced as
        // the result code.
        if (answer)
            QVERIFY(fx.standin.commandOk(QStringLiteral("answer 1a03 %1").arg(answer)));
        const int sent = fx.count("1a03");
        QWidget host;
        host.resize(400, 640);
        host.show();
        DGroupSearchPage search(&host);
        search.show();
        search.on_searchBar(text);
        QCOMPARE(hintText(search.hintPage()), message);
        QVERIFY(!search.resultPage());
        // One request goes out in every row, even for an empty text. The user search differs:
        // there an empty name is stopped with a hint.
        QCOMPARE(fx.count("1a03"), sent + 1);
    }

    void inviteChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("already a member") << "carol" << 0 << "The user has been a member of this group.";
        QTest::newRow("empty, nothing sent") << "" << 0 << "Please input user account.";
    }
    void inviteChecks()
    {
        QFETCH(QString, name);
        QFETCH(int, answer);
        QFETCH(QString, message);
        if (answer)
            QVERIFY(fx.standin.commandOk(QStringLiteral("answer 2200 %1").arg(answer)));
        const quint64 gid = fx.newGroup(QStringLiteral("inviting"));
        QVERIFY(fx.addMember(gid, QStringLiteral("carol"), 3));
        // Makes carol a member on the client's side as well; addMember did so at the service.
        DGroupUserInfo carol(gid);
        carol.userId = fx.ids.value("carol");
        carol.userName = QStringLiteral("carol");
        saveGroupUserToDB(&carol);
        QWidget host;
        host.resize(400, 640);
        host.show();
        DGroupSearchUserPage search(&host, gid);
        search.show();
        search.on_searchBar(name);
        QCOMPARE(hintText(search.hintPage()), message);
        QVERIFY(!search.invitePage());
    }

    void grabs()
    {
        // The group list, the information page and the authority page as
        // drawn offscreen, with their texts and sizes.
        const quint64 assembly = fx.newGroup(QStringLiteral("Assembly"), QStringLiteral("Line 1 and 2"));
        QVERIFY(fx.newGroup(QStringLiteral("packaging")));
        QVERIFY(fx.addMember(assembly, QStringLiteral("bob"), 2));
        QVERIFY(fx.addMember(assembly, QStringLiteral("carol"), 3));
        // When the variable isn't set this is empty and no picture is saved; the checks on texts
        // and sizes run either way.
        const QString shots = qEnvironmentVariable("ORVO_SCREENSHOT_DIR");
        DevicePage tab(nullptr, 1);
        tab.resize(400, 640);
        tab.show();
        tab.on_loginModeChange();
        tab.on_groupToolBtn_clicked();
        // The list is reached through a static function and not through this tab, so it has to be
        // read after the tab has opened its group view.
        MyDGroupListWidget* groups = DevicePage::myGroupList();
        QTRY_COMPARE(groups->groups().size(), 2);
        QCOMPARE(groups->titleLabel()->text(), QStringLiteral("My Groups(2)"));
        QCOMPARE(groups->titleLabel()->size(), QSize(400, 32));
        QCOMPARE(groups->addButton()->size(), QSize(60, 32));
        QCOMPARE(groups->searchButton()->size(), QSize(60, 32));
        for (int row = 0; row < 2; ++row)
            QCOMPARE(groups->listView()->visualRect(groups->model()->index(row)).height(), groups->rowHeight());
        QImage image = tab.grab().toImage();
        QCOMPARE(image.size(), QSize(400, 640));
        if (!shots.isEmpty())
            image.save(QDir(shots).filePath(QStringLiteral("my-groups-offscreen.png")));

        tab.on_btnGroupManagementPage_clicked(assembly);
        DGroupManagementPage* info = tab.openGroupManagementPage();
        QVERIFY(info);
        QTRY_COMPARE(info->headerRow()->title(), QStringLiteral("Assembly"));
        QCOMPARE(info->headerRow()->rightTextLabel()->text(), QStringLiteral("ID: ") + idToString(assembly));
        QCOMPARE(info->describeRow()->rightTextLabel()->text(), QStringLiteral("Line 1 and 2"));
        QCOMPARE(info->headerRow()->size(), QSize(400, 76));
        QCOMPARE(info->remarkRow()->height(), 49);
        QCOMPARE(info->size(), QSize(400, 640));
        image = info->grab().toImage();
        QCOMPARE(image.size(), QSize(400, 640));
        if (!shots.isEmpty())
            image.save(QDir(shots).filePath(QStringLiteral("group-information.png")));
        // Removes the information page before the authority page is opened on the same tab, so the
        // two don't overlap in the next picture.
        delete info;

        DGroupSetManagerPage authority(&tab, assembly, 1);
        authority.show();
        QVERIFY(QTest::qWaitFor([&] { return authority.userList()->rows().size() == 3; }, 15000));
        QCOMPARE(authority.findChild<NavigationBar*>()->title(), QStringLiteral(" Authority Management"));
        QCOMPARE(authority.userList()->frame()->titleLabel()->text(), QStringLiteral("Users(1/3)"));
        QVERIFY(!authority.userList()->addButton()->isVisible());
        QCOMPARE(authority.userList()->frame()->titleLabel()->size(), QSize(400, 32));
        image = authority.grab().toImage();
        QCOMPARE(image.size(), QSize(400, 640));
        if (!shots.isEmpty())
            image.save(QDir(shots).filePath(QStringLiteral("authority-management.png")));
    }

    void transferNamesAreEscaped()
    {
        const quint64 gid = fx.newGroup(QStringLiteral("escaped"));
        // Role 2 is needed here, because the transfer page lists managers only.
        QVERIFY(fx.addMember(gid, QStringLiteral("<b>dan</b>"), 2));
        QWidget host;
        host.resize(400, 640);
        host.show();
        DGroupAddManagerPage page(&host, gid);
        page.show();
        DGroupUserListWidget* list = page.userList();
        QVERIFY(QTest::qWaitFor([&] { return list->rows().size() == 1 && list->memberList()->isIdle(); }, 15000));
        QString asked;
        // The slot called below waits for the question to be answered, so this timer reads the
        // text and clicks Cancel meanwhile. It can use the test's variables by reference because
        // it stops before the test function ends.
        auto* timer = new QTimer(&page);
        timer->setInterval(10);
        connect(timer, &QTimer::timeout, &page, [&] {
            if (!page.hintPage()->isVisible())
                return;
            asked = page.hintPage()->messageLabel()->text();
            timer->stop();
            USER_CLICK(page.hintPage()->cancelButton());
        });
        timer->start();
        const int sent = fx.count("1a23");
        page.on_userListBtn_clicked(list->rows().first());
        // The name must appear with its angle brackets as entities, so that a label showing rich
        // text prints "<b>" instead of making the name bold.
        QCOMPARE(asked, QStringLiteral("Confirm to transfer ownership of the group to the manager: "
                                       "&lt;b&gt;dan&lt;/b&gt;?"));
        QCoreApplication::processEvents();
        // Cancelling must send nothing, so the count of transfer requests is the same as before
        // the question.
        QCOMPARE(fx.count("1a23"), sent);
    }
};

// Supplies main with an application object and runs the private slots as tests. The moc output is
// included below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestGroupPages)
#include "tst_GroupPages.moc"
