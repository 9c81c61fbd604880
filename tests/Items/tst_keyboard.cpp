/*
 * Tests the on-screen keyboard: its three pages, the texts on their keys and what a key press
 * sends out. Tests click the page's keys and read the result from the outputChanged signal, which
 * carries either a character or a command word such as "confirm". One test connects that signal to
 * a string field and follows the typing through to the field's tag, and another installs a
 * translator to see which page takes new texts.
 */
#include "AllKeyboard.h"
#include "ItemRig.h"
#include "Keyboard.h"
#include "NumSymKeyboard.h"
#include "NumberKeyboard.h"
#include "PushButton.h"
#include "StringIOField.h"
#include "TagApi.h"

#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

// The on-screen keyboard item and a string field it edits.
class TestKeyboard : public QObject
{
    Q_OBJECT
private slots:
    void ampersandKey_data();
    void ampersandKey();
    void capsAcrossSwitches();
    void pagesAndProperties();
    void commandKeys();
    void editsABoundField();
    void retranslatesTheVisiblePage();
};

namespace {
// Finds a key by the text it shows now, so the result depends on the page's current character set.
// Gives null if no key shows the text.
PushButton *keyShowing(QWidget *page, const QString &text)
{
    for (PushButton *b : page->findChildren<PushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}
} // namespace

void TestKeyboard::ampersandKey_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("number and symbol page") << 1;
    QTest::newRow("full page") << 2;
}

void TestKeyboard::ampersandKey()
{
    QFETCH(int, page);
    Keyboard k;
    k.setKeyboardType(page);
    QSignalSpy out(&k, SIGNAL(outputChanged(QString)));
    if (page == 1)
        k.numSymPage()->switchKey->click();
    else
        k.allPage()->switchKey->click();
    // Qt button texts use a single & to mark a shortcut, so the key must show "&&" to display one.
    // The cast gives both branches of the choice a common type.
    PushButton *amp = keyShowing(page == 1 ? static_cast<QWidget *>(k.numSymPage()) : k.allPage(), "&&");
    QVERIFY(amp);
    amp->click();
    QCOMPARE(out.count(), 1);
    // The doubled sign is for display; what goes out is the single character.
    QCOMPARE(out.first().first().toString(), QStringLiteral("&"));
}

void TestKeyboard::capsAcrossSwitches()
{
    Keyboard k;
    AllKeyboard *p = k.allPage();
    QCOMPARE(p->keys.first()->text(), QStringLiteral("q"));
    p->capsKey->click();
    QCOMPARE(p->keys.first()->text(), QStringLiteral("Q"));
    p->switchKey->click();
    QCOMPARE(p->keys.first()->text(), QStringLiteral("1"));
    QCOMPARE(p->switchKey->text(), QStringLiteral("abc"));
    // Caps has no meaning for digits and symbols, so its key is disabled there. The state is kept,
    // and the letters return as capitals.
    QVERIFY(!p->capsKey->isEnabled());
    p->switchKey->click();
    QCOMPARE(p->keys.first()->text(), QStringLiteral("Q"));
    QVERIFY(p->capsKey->isEnabled());
    p->capsKey->click();
    // The last of the 26 letter keys, so caps has to reach the whole row set and not just the
    // first key.
    QCOMPARE(p->keys.at(25)->text(), QStringLiteral("m"));
    // The number page switch names the set a press will show.
    NumSymKeyboard *n = k.numSymPage();
    n->switchKey->click();
    QCOMPARE(n->keys.first()->text(), QStringLiteral("!"));
    QCOMPARE(n->switchKey->text(), QStringLiteral("123"));
    n->switchKey->click();
    QCOMPARE(n->keys.first()->text(), QStringLiteral("1"));
}

void TestKeyboard::pagesAndProperties()
{
    Keyboard k;
    // isVisible() is true for a page when the keyboard around it is shown as well, hence the
    // show() first.
    k.show();
    QVERIFY(k.numberPage()->isVisible());
    QVERIFY(!k.numberPage()->hexKeys.first()->isEnabled());
    k.enableHexKeys();
    QVERIFY(k.numberPage()->hexKeys.last()->isEnabled());
    QCOMPARE(k.numberPage()->hexKeys.at(4)->text(), QStringLiteral("E"));
    k.setProperty("keyboardType", 2);
    QVERIFY(k.allPage()->isVisible());
    QVERIFY(!k.numberPage()->isVisible());
    k.setProperty("keyboardType", 3);
    // A type without a page of its own is stored and read back, while the page shown before stays.
    QCOMPARE(k.property("keyboardType").toInt(), 3);
    QVERIFY(k.allPage()->isVisible());
    QFont f(QStringLiteral("Other"));
    k.setProperty("buttonFont", f);
    QVERIFY(k.property("hasDefaultFont").toBool());
    // Read from a page that is hidden at this point, so the font must reach all pages and not just
    // the one shown.
    QCOMPARE(k.numberPage()->okKey->font().family(), QStringLiteral("Other"));
    k.slot_hide();
    QVERIFY(k.isHidden());
    k.slot_show();
    QVERIFY(!k.isHidden());
}

void TestKeyboard::commandKeys()
{
    Keyboard k;
    // click() works on hidden keys too, so both pages can be used without showing the keyboard.
    QSignalSpy out(&k, SIGNAL(outputChanged(QString)));
    k.allPage()->okKey->click();
    k.allPage()->spaceKey->click();
    k.allPage()->deleteKey->click();
    k.allPage()->clearKey->click();
    k.allPage()->pointKey->click();
    k.numberPage()->deleteKey->click();
    QStringList got;
    for (const auto &a : out)
        got << a.first().toString();
    // Space and point send their character, the other keys a command word. Delete sends the same
    // word from either page.
    QCOMPARE(got, (QStringList{"confirm", " ", "delete", "clear", ".", "delete"}));
}

void TestKeyboard::editsABoundField()
{
    ItemRig rig;
    rig.addTag(901, 10, 0, QString(), 20);
    QVERIFY(rig.start());
    auto *field = new StringIOField;
    field->setGeometry(QRectF(0, 0, 120, 30));
    field->setTagId(901);
    field->setProperty("useKeyboard", true);
    field->setProperty("keyboardId", 3);
    QCOMPARE(field->keyboardId(), 3);
    // The scene takes ownership of the field, so the test does not delete it.
    rig.scene.addItem(field);
    Keyboard k;
    k.setKeyboardType(2);
    connect(&k, SIGNAL(outputChanged(QString)), field, SLOT(slot_startEditting(QString)));
    // Without the focus the keys do nothing.
    keyShowing(k.allPage(), "a")->click();
    QVERIFY(field->text().isEmpty());
    // The view gets the widget focus and the field the item focus inside the scene.
    rig.view->setFocus();
    field->setFocus();
    for (const char *t : {"a", "b"})
        keyShowing(k.allPage(), t)->click();
    k.allPage()->deleteKey->click();
    keyShowing(k.allPage(), "c")->click();
    k.allPage()->okKey->click();
    // The text goes "a", "ab", "a", "ac", and "confirm" then writes it to the tag.
    QCOMPARE(getTagValue(901).toString(), QStringLiteral("ac"));
}

namespace {
// Marks every text of the keyboard pages it translates.
class MarkingTranslator : public QTranslator
{
public:
    // Nothing is loaded into this translator, so the base class would call it empty and Qt could
    // skip it when it is installed.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (QByteArray(context).endsWith("Keyboard"))
            return QStringLiteral("<%1>").arg(QString::fromUtf8(source));
        // A null string means "no translation", so other texts keep their source wording.
        return QString();
    }
};
} // namespace

void TestKeyboard::retranslatesTheVisiblePage()
{
    Keyboard k;
    k.show();
    MarkingTranslator t;
    QCoreApplication::installTranslator(&t);
    // The language change arrives as an event, so the check waits for it.
    QTRY_COMPARE(k.numberPage()->okKey->text(), QStringLiteral("<OK>"));
    // Compared after the wait, when the change has been handled: a hidden page does not take new
    // texts.
    QCOMPARE(k.numSymPage()->okKey->text(), QStringLiteral("OK"));
    // A page shown later keeps the texts it last had.
    k.setKeyboardType(1);
    QCOMPARE(k.numSymPage()->okKey->text(), QStringLiteral("OK"));
    // Switch labels are never translated.
    QCOMPARE(k.numSymPage()->switchKey->text(), QStringLiteral("!@#"));
    QCoreApplication::removeTranslator(&t);
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
