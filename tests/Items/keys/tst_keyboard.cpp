#include "AllKeyboard.h"
#include "GraphicsProxyWidget.h"
#include "ItemRig.h"
#include "Keyboard.h"
#include "NumSymKeyboard.h"
#include "NumberKeyboard.h"
#include "PushButton.h"
#include "StringIOField.h"
#include "TagApi.h"
#include "UserSight.h"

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
PushButton *keyShowing(QWidget *page, const QString &text)
{
    for (PushButton *b : page->findChildren<PushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Puts `k` on `scene` below its top band, as a screen holds a keyboard item
// (a screen's scene keeps the focus where a click lands on no field).
void embed(QGraphicsScene &scene, Keyboard *k)
{
    scene.setStickyFocus(true);
    auto *holder = new GraphicsProxyWidget;
    scene.addItem(holder);
    holder->setWidget(k);
    holder->setGeometry(QRectF(0, 100, 640, 260));
}

// A keyboard item on a shown screen.
struct ShownKeyboard
{
    QGraphicsScene scene{0, 0, 800, 480};
    QGraphicsView view{&scene};
    Keyboard *k = new Keyboard;

    ShownKeyboard()
    {
        embed(scene, k);
        view.resize(820, 500);
        view.show();
    }
};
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
    ShownKeyboard shown;
    Keyboard &k = *shown.k;
    k.setKeyboardType(page);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.view));
    QSignalSpy out(&k, SIGNAL(outputChanged(QString)));
    if (page == 1)
        USER_CLICK(k.numSymPage()->switchKey);
    else
        USER_CLICK(k.allPage()->switchKey);
    PushButton *amp = keyShowing(page == 1 ? static_cast<QWidget *>(k.numSymPage()) : k.allPage(), "&&");
    QVERIFY(amp);
    USER_CLICK(amp);
    QCOMPARE(out.count(), 1);
    QCOMPARE(out.first().first().toString(), QStringLiteral("&"));
}

void TestKeyboard::capsAcrossSwitches()
{
    ShownKeyboard shown;
    Keyboard &k = *shown.k;
    k.setKeyboardType(2);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.view));
    AllKeyboard *p = k.allPage();
    QCOMPARE(p->keys.first()->text(), QStringLiteral("q"));
    USER_CLICK(p->capsKey);
    QCOMPARE(p->keys.first()->text(), QStringLiteral("Q"));
    USER_CLICK(p->switchKey);
    QCOMPARE(p->keys.first()->text(), QStringLiteral("1"));
    QCOMPARE(p->switchKey->text(), QStringLiteral("abc"));
    QVERIFY(!p->capsKey->isEnabled());
    USER_CLICK(p->switchKey);
    QCOMPARE(p->keys.first()->text(), QStringLiteral("Q"));
    QVERIFY(p->capsKey->isEnabled());
    USER_CLICK(p->capsKey);
    QCOMPARE(p->keys.at(25)->text(), QStringLiteral("m"));
    // The number page switch names the set a press will show.
    NumSymKeyboard *n = k.numSymPage();
    k.setKeyboardType(1);
    USER_CLICK(n->switchKey);
    QCOMPARE(n->keys.first()->text(), QStringLiteral("!"));
    QCOMPARE(n->switchKey->text(), QStringLiteral("123"));
    USER_CLICK(n->switchKey);
    QCOMPARE(n->keys.first()->text(), QStringLiteral("1"));
}

void TestKeyboard::pagesAndProperties()
{
    Keyboard k;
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
    QCOMPARE(k.property("keyboardType").toInt(), 3);
    QVERIFY(k.allPage()->isVisible());
    QFont f(QStringLiteral("Other"));
    k.setProperty("buttonFont", f);
    QVERIFY(k.property("hasDefaultFont").toBool());
    QCOMPARE(k.numberPage()->okKey->font().family(), QStringLiteral("Other"));
    k.slot_hide();
    QVERIFY(k.isHidden());
    k.slot_show();
    QVERIFY(!k.isHidden());
}

void TestKeyboard::commandKeys()
{
    ShownKeyboard shown;
    Keyboard &k = *shown.k;
    k.setKeyboardType(2);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.view));
    QSignalSpy out(&k, SIGNAL(outputChanged(QString)));
    USER_CLICK(k.allPage()->okKey);
    USER_CLICK(k.allPage()->spaceKey);
    USER_CLICK(k.allPage()->deleteKey);
    USER_CLICK(k.allPage()->clearKey);
    USER_CLICK(k.allPage()->pointKey);
    k.setKeyboardType(0);
    USER_CLICK(k.numberPage()->deleteKey);
    QStringList got;
    for (const auto &a : out)
        got << a.first().toString();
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
    rig.scene.addItem(field);
    auto *keyboard = new Keyboard;
    Keyboard &k = *keyboard;
    k.setKeyboardType(2);
    embed(rig.scene, keyboard);
    connect(&k, SIGNAL(outputChanged(QString)), field, SLOT(slot_startEditting(QString)));
    // Without the focus the keys do nothing.
    USER_CLICK(keyShowing(k.allPage(), "a"));
    QVERIFY(field->text().isEmpty());
    rig.view->setFocus();
    field->setFocus();
    for (const char *t : {"a", "b"})
        USER_CLICK(keyShowing(k.allPage(), t));
    USER_CLICK(k.allPage()->deleteKey);
    USER_CLICK(keyShowing(k.allPage(), "c"));
    USER_CLICK(k.allPage()->okKey);
    QCOMPARE(getTagValue(901).toString(), QStringLiteral("ac"));
}

namespace {
// Marks every text of the keyboard pages it translates.
class MarkingTranslator : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (QByteArray(context).endsWith("Keyboard"))
            return QStringLiteral("<%1>").arg(QString::fromUtf8(source));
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
    QTRY_COMPARE(k.numberPage()->okKey->text(), QStringLiteral("<OK>"));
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
