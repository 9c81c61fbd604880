/*
 * Drives the page that edits a scene's remark or description and compares the editor text, the
 * hint panel and the caller's string after edits and button presses. The title passed to the
 * constructor selects which limit and which set of characters apply. Text goes in through type(),
 * which also runs the event loop, so the page has reacted before the next check. The page works on
 * a pointer to the test's own string, which therefore has to outlive it.
 */
#include "HintMsgPage.h"
#include "NavigationBar.h"
#include "SceneDetailsPage.h"
#include "UserSight.h"

#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>

// The remark and description editor: limits, refused characters, lines.
class TstSceneDetailsPage : public QObject
{
    Q_OBJECT

    // Types text at the cursor as a user would and lets the filter run.
    static void type(SceneDetailsPage& page, const QString& text)
    {
        // The string goes in as one edit, like a paste, not key by key. One refused character
        // therefore costs the whole insertion: typing "abc<def" after "x" leaves "x".
        page.editor()->textCursor().insertText(text);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

private slots:
    void lengthLimit_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("limit");
        QTest::newRow("description") << QStringLiteral("Description") << 96;
        QTest::newRow("remark") << QStringLiteral("Remark") << 32;
    }

    void lengthLimit()
    {
        QFETCH(QString, title);
        QFETCH(int, limit);
        QString text;
        SceneDetailsPage page(nullptr, title, &text, false);
        page.show();
        QCOMPARE(page.maximumLength(), limit);
        QCOMPARE(page.editor()->placeholderText(), QStringLiteral("%1(0~%2 characters)").arg(title).arg(limit));
        type(page, QString(limit, QLatin1Char('a')));
        QCOMPARE(page.editor()->toPlainText().size(), limit);
        QVERIFY(!page.hintPanel()->isVisible());
        // One character past the limit, the 97th or the 33rd, is dropped and the earlier text
        // stays; reaching the limit exactly raised no panel.
        type(page, QStringLiteral("b"));
        QCOMPARE(page.editor()->toPlainText(), QString(limit, QLatin1Char('a')));
        QVERIFY(page.hintPanel()->isVisible());
        QCOMPARE(page.hintPanel()->messageLabel()->text(),
                 QStringLiteral("%1Exceed the limit length: %2.").arg(title).arg(limit));
        // The editor is locked while the panel is up, and OK unlocks it.
        QVERIFY(page.editor()->isReadOnly());
        USER_CLICK(page.hintPanel()->okButton());
        QVERIFY(!page.editor()->isReadOnly());
    }

    void characters_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("kept");
        const QString d = QStringLiteral("Description");
        const QString r = QStringLiteral("Remark");
        // ";" is refused in a description but kept in a remark, while "." is the reverse, so the
        // two sets cannot be merged into one.
        QTest::newRow("description ;") << d << QStringLiteral("ok;") << false;
        QTest::newRow("description Chinese") << d << QStringLiteral("线一二") << true;
        QTest::newRow("description beyond the ideographs") << d << QStringLiteral("\u3042") << false;
        QTest::newRow("description signs") << d << QStringLiteral("a~!?()@#$%^&*.,_+- 9") << true;
        QTest::newRow("description paste with one refused") << d << QStringLiteral("abc<def") << false;
        QTest::newRow("remark point") << r << QStringLiteral("a.b") << false;
        QTest::newRow("remark slash") << r << QStringLiteral("a/b") << false;
        QTest::newRow("remark Chinese and ;") << r << QStringLiteral("线;") << true;
    }

    void characters()
    {
        QFETCH(QString, title);
        QFETCH(QString, typed);
        QFETCH(bool, kept);
        // Starting from "x" shows that a refused insertion restores the earlier text and does not
        // just empty the editor.
        QString text = QStringLiteral("x");
        SceneDetailsPage page(nullptr, title, &text, false);
        page.show();
        type(page, typed);
        QCOMPARE(page.editor()->toPlainText(), kept ? QStringLiteral("x") + typed : QStringLiteral("x"));
    }

    // Five lines are kept; a sixth is undone and the cursor stays.
    void sixthLineUndone()
    {
        QString text = QStringLiteral("1\n2\n3\n4\n5");
        SceneDetailsPage page(nullptr, QStringLiteral("Description"), &text, false);
        page.show();
        type(page, QStringLiteral("6"));
        QCOMPARE(page.editor()->toPlainText(), QStringLiteral("1\n2\n3\n4\n56"));
        type(page, QStringLiteral("\n"));
        QCOMPARE(page.editor()->toPlainText(), QStringLiteral("1\n2\n3\n4\n56"));
        QCOMPARE(page.editor()->document()->blockCount(), 5);
    }

    // Points become "_" at once; Submit trims; back keeps the caller's text.
    void submitAndBack()
    {
        QString text = QStringLiteral("a.b");
        {
            SceneDetailsPage page(nullptr, QStringLiteral("Remark"), &text, false);
            // The constructor writes back through the pointer, so the caller's string has changed
            // before a button is pressed.
            QCOMPARE(text, QStringLiteral("a_b"));
            QCOMPARE(page.editor()->toPlainText(), QStringLiteral("a_b"));
            page.on_btnPrePage_clicked();
        }
        QCOMPARE(text, QStringLiteral("a_b"));
        // On the heap, because Submit ends in the page being deleted; the QPointer turns null once
        // that has happened, which may take a pass of the event loop.
        auto* page = new SceneDetailsPage(nullptr, QStringLiteral("Remark"), &text, false);
        page->editor()->setPlainText(QStringLiteral("   "));
        QPointer<SceneDetailsPage> guard(page);
        page->on_btnSubmit_clicked();
        QCOMPARE(text, QString());
        QTRY_VERIFY(!guard);

        // Read only: no Submit, nothing editable.
        QString other = QStringLiteral("kept");
        SceneDetailsPage shown(nullptr, QStringLiteral("Description"), &other, true);
        QVERIFY(shown.editor()->isReadOnly());
        QVERIFY(shown.titleBar()->rightButton()->text().isEmpty());
    }
};

QTEST_MAIN(TstSceneDetailsPage)
#include "tst_SceneDetailsPage.moc"
