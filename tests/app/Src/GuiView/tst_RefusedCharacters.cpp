/*
 * Types text with a refused character into seven fields of the client's pages and checks both what
 * the field keeps and what the notice beside it says. Each data row names a field; open() builds
 * the page that holds it, and announced() types in three steps: up to the refused character, that
 * character alone, then the rest. Between the steps it compares the field's text, the notice's
 * state and the page's other controls. A second test covers accepted text and the notice going
 * away by itself.
 */
#include "DGroupCreatePage.h"
#include "PasswordEdit.h"
#include "RefusedInputNotice.h"
#include "UserAlterPasswordPage.h"
#include "UserAlterSignaturePage.h"
#include "UserLoginPage.h"
#include "UserNewRegisterPage.h"
#include "UserSight.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <functional>
#include <memory>

// Characters the client's fields refuse, typed as a user types them: the
// field keeps refusing them, and the user is told at once which character
// and what the field takes instead.
class TstRefusedCharacters : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    QByteArray oldHome;

    // The pages are built without a parent, so this struct is their owner. The field belongs to
    // the page and must not be used once the Shown is gone.
    struct Shown
    {
        std::unique_ptr<QWidget> page;
        QWidget* field = nullptr;
    };
    // A name that matches no branch gives back two null pointers, which announced() checks before
    // it goes on. A new data row therefore needs its branch here, spelled the same.
    static Shown open(const QString& which)
    {
        Shown s;
        if (which == QLatin1String("register account")) {
            auto* p = new UserNewRegisterPage(nullptr);
            s.page.reset(p);
            s.field = p->accountEdit();
        } else if (which == QLatin1String("register password")) {
            auto* p = new UserNewRegisterPage(nullptr);
            s.page.reset(p);
            s.field = p->pwdEdit();
        } else if (which == QLatin1String("login password")) {
            auto* p = new UserLoginPage(nullptr, nullptr, 1);
            s.page.reset(p);
            s.field = p->passwordEdit();
        } else if (which == QLatin1String("login account")) {
            // Typed into the box, as a user types: the box hands keys on.
            auto* p = new UserLoginPage(nullptr, nullptr, 1);
            s.page.reset(p);
            s.field = p->accountBox();
        } else if (which == QLatin1String("new password")) {
            auto* p = new UserAlterPasswordPage(nullptr);
            s.page.reset(p);
            s.field = p->newPasswordEdit();
        } else if (which == QLatin1String("group name")) {
            auto* p = new DGroupCreatePage(nullptr);
            s.page.reset(p);
            s.field = p->nameEdit();
        } else if (which == QLatin1String("signature")) {
            auto* p = new UserAlterSignaturePage(nullptr);
            s.page.reset(p);
            s.field = p->textEdit();
        }
        return s;
    }
    // Takes a line edit, a combo box or a text edit; whatever is not one of the first two is
    // treated as a text edit.
    static QString fieldText(QWidget* field)
    {
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            return edit->text();
        if (auto* box = qobject_cast<QComboBox*>(field))
            return box->currentText();
        return qobject_cast<QTextEdit*>(field)->toPlainText();
    }

    // The page's fields, buttons and texts a user sees, but the field itself.
    static QList<QWidget*> controlsSeen(QWidget* page, QWidget* field)
    {
        QList<QWidget*> seen;
        for (QWidget* w : page->findChildren<QWidget*>()) {
            const bool control = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w)
                || qobject_cast<QComboBox*>(w) || qobject_cast<QLabel*>(w);
            // The ancestor tests run both ways: one drops the field's own inner parts, such as the
            // line edit inside a combo box, the other drops anything the field sits in. An empty
            // obstacle means the control is seen whole, so a control already covered before the
            // notice comes is not held against it.
            if (!control || w == field || field->isAncestorOf(w) || w->isAncestorOf(field) || !w->isVisible()
                || !UserSight::obstacle(w).isEmpty())
                continue;
            seen << w;
        }
        return seen;
    }
    // Used only to name a control in a failure message. A line edit is named by its placeholder,
    // not its content.
    static QString controlText(QWidget* w)
    {
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            return edit->placeholderText();
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            return button->text();
        if (auto* label = qobject_cast<QLabel*>(w))
            return label->text();
        return w->objectName();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        oldHome = qgetenv("HOME");
        // Set before the first page is built, so that lookups of the home folder during the tests
        // lead to the temporary one.
        qputenv("HOME", home.path().toUtf8());
    }
    void cleanupTestCase() { qputenv("HOME", oldHome); }

    void announced_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("named");  // how the notice names the refused character
        QTest::addColumn<QString>("allowed");
        // This list has no percent sign, which is why the "new password" row loses it from "a%b".
        // The lists for the login account and the signature do have it.
        const QString latin = QStringLiteral("letters, digits and ~ @ # $ ^ & * . _ + -");
        QTest::newRow("group name with a space") << "group name" << "Assembly Hall" << "AssemblyHall" << "A space"
                                                 << latin;
        // Two characters are refused here: the "!" at index 5, which the steps stop at, and the
        // "?" at the end, typed with the rest.
        QTest::newRow("register password") << "register password" << "Tr1al!pass9?" << "Tr1alpass9"
                                           << "This character" << latin;
        QTest::newRow("login password") << "login password" << "Tr1al!pass9?" << "Tr1alpass9"
                                        << "This character" << latin;
        QTest::newRow("login account") << "login account" << "ali ce" << "alice" << "A space"
                                       << "letters, digits, Chinese characters and ~ @ # $ % ^ & * . _ + -";
        QTest::newRow("new password") << "new password" << "a%b" << "ab" << "This character" << latin;
        QTest::newRow("register account") << "register account" << "ab!c" << "abc" << "\"!\""
                                          << "letters, digits, Chinese characters and ~ @ # $ ^ & * . _ + -";
        QTest::newRow("signature") << "signature" << "Hello!" << "Hello" << "\"!\""
                                   << "letters, digits, Chinese characters, spaces, line breaks and "
                                      "~ @ # $ % ^ & * . , _ + -";
    }
    void announced()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(QString, named);
        QFETCH(QString, allowed);
        Shown s = open(field);
        QVERIFY(s.page && s.field);
        s.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.page.get()));
        QVERIFY_USER_SEES(s.field);
        auto* box = qobject_cast<QComboBox*>(s.field);
        // For a combo box the notice is looked up on its inner line edit, though the keys are sent
        // to the box.
        RefusedInputNotice* notice = RefusedInputNotice::of(box ? box->lineEdit() : s.field);
        QVERIFY(notice);
        QVERIFY(!notice->isShown());
        // Up to the first refused character nothing is said.
        int refusedAt = 0;
        // For "ab!c" kept as "abc" this stops at 2, where "!" meets "c". For "Hello!" kept as
        // "Hello" the texts never differ and the size ends it at 5. A row must have a refused
        // character, or the next step would type nothing and wait in vain for the notice.
        while (refusedAt < kept.size() && typed.at(refusedAt) == kept.at(refusedAt))
            ++refusedAt;
        QTest::keyClicks(s.field, typed.left(refusedAt));
        QCOMPARE(fieldText(s.field), typed.left(refusedAt));
        // Delivers what the keys left queued, so a notice about to come up would be caught by the
        // next check.
        QCoreApplication::sendPostedEvents();
        QVERIFY(!notice->isShown());
        // Taken before the notice is up: afterwards a control it covers would be missing from the
        // list and go unnoticed.
        const QList<QWidget*> seen = controlsSeen(s.page.get(), s.field);
        QTest::keyClicks(s.field, typed.mid(refusedAt, 1));
        QCOMPARE(fieldText(s.field), typed.left(refusedAt));
        QTRY_VERIFY(notice->isShown());
        QVERIFY_USER_SEES(notice->label());
        // The line lies over none of the page's other controls: every one a
        // user saw is still seen whole.
        const QRect line(notice->label()->mapTo(s.page.get(), QPoint(0, 0)), notice->label()->size());
        for (QWidget* w : seen) {
            QVERIFY2(UserSight::obstacle(w).isEmpty(), qPrintable(UserSight::obstacle(w)));
            // Both rectangles are in the page's coordinates, as the controls may have different
            // parents.
            const QRect r(w->mapTo(s.page.get(), QPoint(0, 0)), w->size());
            QVERIFY2(!r.intersects(line), qPrintable(QStringLiteral("the notice lies over %1 \"%2\"")
                                                         .arg(QString::fromLatin1(w->metaObject()->className()),
                                                              controlText(w))));
        }
        // Both texts go in with one arg() call, so a percent sign in the allowed list is not read
        // as a place marker.
        QCOMPARE(notice->text(), QStringLiteral("%1 cannot be used here. Allowed: %2.").arg(named, allowed));
        QTest::keyClicks(s.field, typed.mid(refusedAt + 1));
        QCOMPARE(fieldText(s.field), kept);
        QVERIFY(notice->isShown());
        // A password's characters are never put on screen.
        if (named == QLatin1String("This character"))
            QVERIFY(!notice->text().contains(QLatin1Char('!')) && !notice->text().contains(QLatin1Char('%')));
    }

    // Characters the field takes say nothing, and the line goes again.
    void acceptedTextStaysQuiet()
    {
        // Shared by all notices. A short time lets the wait below see the line go well within
        // QTRY_VERIFY's five seconds.
        RefusedInputNotice::showMs = 200;
        Shown s = open(QStringLiteral("group name"));
        s.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.page.get()));
        QTest::keyClicks(s.field, QStringLiteral("Hall_2.b"));
        RefusedInputNotice* notice = RefusedInputNotice::of(s.field);
        QVERIFY(!notice->isShown());
        QTest::keyClicks(s.field, QStringLiteral(" "));
        QTRY_VERIFY(notice->isShown());
        // No key is typed in between: the line has to go by itself.
        QTRY_VERIFY(!notice->isShown());
        QCOMPARE(fieldText(s.field), QStringLiteral("Hall_2.b"));
        RefusedInputNotice::showMs = 5000;
    }
};

QTEST_MAIN(TstRefusedCharacters)
#include "tst_RefusedCharacters.moc"
