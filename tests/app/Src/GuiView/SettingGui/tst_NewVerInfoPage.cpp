/*
 * Shows NewVerInfoPage over a 400 by 640 window and checks the answer its exec() returns, how it
 * survives its window being hidden, and how it is drawn. Since exec() blocks in a loop of its own,
 * the tests arm a timer first and act on the page from there. The answers are 0, 1 and 2 for the
 * update, cancel and never buttons, and 3 when the page is destroyed before anyone answers. The
 * last test shows the page without exec() and measures widgets and pixels.
 */
#include "NewVerInfoPage.h"
#include "UserSight.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

class NewVerInfoPageTest : public QObject
{
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void hiddenWindowKeepsTheQuestion();
    void destroyedWhileAskingAnswersNothing();
    void look();
};

// press: the button to click.
void NewVerInfoPageTest::answers_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("press");
    QTest::addColumn<int>("answer");

    const QStringList three{"Update", "Later", "Never"};
    // With two texts setNeverText is not called, and the comparison of visible buttons then
    // requires the third button to stay hidden.
    const QStringList two{"Update", "Quit"};
    QTest::newRow("Update") << three << 0 << 0;
    QTest::newRow("Later") << three << 1 << 1;
    QTest::newRow("Never") << three << 2 << 2;
    QTest::newRow("two buttons: Update") << two << 0 << 0;
    QTest::newRow("two buttons: Quit") << two << 1 << 1;
}

void NewVerInfoPageTest::answers()
{
    QFETCH(QStringList, texts);
    QFETCH(int, press);
    QFETCH(int, answer);

    QWidget window;
    window.resize(400, 640);
    window.show();
    NewVerInfoPage page(&window);
    page.setTitle("Find a new version");
    page.setUpdateText(texts.at(0));
    page.setCancelText(texts.at(1));
    if (texts.size() > 2)
        page.setNeverText(texts.at(2));

    // The order matches the answer codes, so press indexes the button whose answer is expected.
    QPushButton* buttons[] = {page.updateBtn(), page.cancelBtn(), page.neverBtn()};
    QStringList shown;
    bool focused = false;
    // Armed before exec(), it fires on the first turn of the loop that exec() runs. Armed
    // afterwards it would never be reached, as exec() returns only once there is an answer.
    QTimer::singleShot(0, &page, [&] {
        for (QPushButton* b : buttons)
            if (b->isVisible())
                shown << b->text();
        // Real keyboard focus depends on the window being active, so being the default button is
        // enough.
        focused = page.updateBtn()->hasFocus() || QApplication::focusWidget() == page.updateBtn()
            || page.updateBtn()->isDefault();
        USER_CLICK(buttons[press]);
    });
    QCOMPARE(page.exec(), answer);
    QCOMPARE(shown, texts);
    QVERIFY(focused);
    QVERIFY(!page.isVisible());
    QCOMPARE(page.title()->text(), QString("Find a new version"));
}

// The window going to the tray or being brought forward again (which hides
// and shows it) is no answer: the question is there when it is back.
void NewVerInfoPageTest::hiddenWindowKeepsTheQuestion()
{
    QWidget window;
    window.resize(400, 640);
    window.show();
    NewVerInfoPage page(&window);
    page.setUpdateText("Update");
    page.setCancelText("Later");
    page.setNeverText("Never");

    bool askedAfterHide = false;
    bool shownAgain = false;
    int step = 0;
    QTimer driver;
    // A small state machine, moved on by the timer while exec() blocks. Step 0 waits for the page
    // and hides the window, step 1 brings the window back, and step 2 checks the page and answers
    // it.
    connect(&driver, &QTimer::timeout, &page, [&] {
        switch (step) {
        case 0:
            if (!page.isVisible())
                return;
            window.hide();
            // Changing window flags hides a widget and has its native window made anew, which is
            // why step 1 must call show() after setting them back.
            window.setWindowFlags(window.windowFlags() | Qt::WindowStaysOnTopHint);
            ++step;
            return;
        case 1:
            // Several turns of the loop later the question is still open.
            askedAfterHide = true;
            window.setWindowFlags(window.windowFlags() & ~Qt::WindowStaysOnTopHint);
            window.show();
            ++step;
            return;
        case 2:
            // Waits one millisecond at most and otherwise tries again on the next tick.
            if (!QTest::qWaitForWindowExposed(&window, 1))
                return;
            shownAgain = page.isVisible() && page.cancelBtn()->isVisible();
            // Moved on before the click, so a tick that arrives while the click is handled does
            // nothing.
            ++step;
            USER_CLICK(page.cancelBtn());
            return;
        default:
            return;
        }
    });
    driver.start(20);
    QCOMPARE(page.exec(), 1);
    // If hiding had ended the question, exec() would have returned before step 1 could set this.
    QVERIFY(askedAfterHide);
    QVERIFY(shownAgain);
}

// The page going away while it asks ends the question without an answer,
// and without touching the page.
void NewVerInfoPageTest::destroyedWhileAskingAnswersNothing()
{
    QWidget window;
    window.resize(400, 640);
    window.show();
    // On the heap because it is deleted while its own exec() is still on the stack. Deleting it
    // also takes it off the window's list of children, so the window does not delete it again.
    auto* page = new NewVerInfoPage(&window);
    page->setUpdateText("Update");
    page->setCancelText("Later");
    QTimer::singleShot(0, &window, [page] { delete page; });
    QCOMPARE(page->exec(), 3);
}

void NewVerInfoPageTest::look()
{
    QWidget window;
    window.resize(400, 640);
    window.show();
    NewVerInfoPage page(&window);
    page.setTitle("Find a new version");
    page.setDescription("Faster start\nFixed the tray icon\n");
    page.setUpdateText("Update");
    page.setCancelText("Later");
    page.setNeverText("Never");
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The page has to cover the whole window, though nothing here sizes it.
    QCOMPARE(page.size(), QSize(400, 640));
    QVERIFY(page.description()->isVisible());
    QVERIFY(page.description()->isReadOnly());
    QCOMPARE(page.description()->contextMenuPolicy(), Qt::NoContextMenu);
    // The line break at the end of the description is gone, so no empty last line is shown.
    QCOMPARE(page.description()->toPlainText(), QString("Faster start\nFixed the tray icon"));
    QCOMPARE(page.title()->width(), 320);
    QCOMPARE(page.title()->height(), 44);
    QCOMPARE(page.updateBtn()->height(), 44);

    const QImage shot = page.grab().toImage();
    QCOMPARE(shot.size(), QSize(400, 640));
    // The layer: the dark translucent wash; the panel: near-white.
    const QColor corner = shot.pixelColor(2, 2);
    QCOMPARE(corner.alpha(), 31);
    // At so low an alpha, premultiplied colours lose precision: 47 at alpha 31 is stored as 6 and
    // reads back as about 49. Hence the tolerance of 2.
    QVERIFY(qAbs(corner.red() - 47) <= 2);
    // Samples 106 pixels right of the centre, since a dark glyph of the title under the sample
    // would fail the lightness test.
    const QPoint titleCentre = page.title()->geometry().center() + QPoint(page.title()->width() / 3, 0);
    QVERIFY(shot.pixelColor(titleCentre).lightness() > 200);
    QVERIFY(shot.pixelColor(titleCentre).alpha() >= 230);
    // The picture is kept for a person to look at only when this variable names a folder.
    const QString out = qEnvironmentVariable("ORVO_SCREENSHOT_DIR");
    if (!out.isEmpty())
        shot.save(out + "/new-version-dialog.png");

    // Without a description the area stays away.
    page.setDescription(QString());
    QVERIFY(!page.description()->isVisible());
}

QTEST_MAIN(NewVerInfoPageTest)
#include "tst_NewVerInfoPage.moc"
