/*
 * Uses the on-screen keypads the way a field does: attach it, set the limits and the start text,
 * show the keypad, click keys, then look at the line, the field's property and the code sent.
 * Loops and rows reach the different classes through their common bases, so one expectation covers
 * several keypads. Typing is also compared with a small model of a line edit, fed with repeatable
 * random keys. The keypads are singletons that keep text, number base and placement between calls,
 * so cleanup deletes them after each row, and the device type is set before a row first creates
 * one.
 */
#include "CharacterKeypad_2.h"
#include "CharacterKeypad.h"
#include "DateTimeKeypad.h"
#include "GCodeKeypad.h"
#include "KeypadSingletons.h"
#include "My_LineEdit.h"
#include "NumPanel.h"
#include "NumericKeypad.h"
#include "RuntimeGlobals.h"
#include "UserSight.h"
#include "tikaKeypad.h"

#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
// A keypad user as the fields are: a "text" property and a code handler.
class User : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text MEMBER text)
public:
    QString text;
    QList<int> codes;
    // The value of text at the moment each code arrived. It shows that the keypad writes the
    // property before it sends the code, which a look at text afterwards could not tell.
    QStringList textsSeen;

public slots:
    void dealKeyPadDiaCode(QDialog::DialogCode code)
    {
        codes << code;
        textsSeen << text;
    }
};

// Names the keys by their "keypadKey" property and sorts them, so that a comparison does not
// depend on the order in which the keypad lists its buttons.
QStringList enabledKeys(KeypadFrame *pad)
{
    QStringList on;
    for (QToolButton *b : pad->keys()) {
        if (b->isEnabled())
            on << b->property("keypadKey").toString();
    }
    on.sort();
    return on;
}

QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

// What a user expects of a line that opens with its whole text selected:
// a character replaces the selection or goes in at the cursor, BSP takes
// the selection or the character before the cursor, an arrow ends the
// selection at its far end and then moves the cursor one step.
struct TypedLine
{
    QString text;
    // A position between characters, from 0 to text.size().
    int cursor;
    // Either the whole text is selected or nothing is; none of the modelled keys can make a
    // partial selection.
    bool selected;

    // An empty start text has nothing to select, so its first BSP takes the branch for a plain
    // cursor and does nothing at 0.
    explicit TypedLine(const QString &start) : text(start), cursor(start.size()), selected(!start.isEmpty()) {}

    void press(const QString &key)
    {
        const bool wasSelected = selected;
        // Any key ends the selection, so the old state is kept in wasSelected for the branches
        // that still need it.
        selected = false;
        if (key == QLatin1String("BSP")) {
            if (wasSelected) {
                text.clear();
                cursor = 0;
            } else if (cursor > 0) {
                text.remove(--cursor, 1);
            }
        } else if (key == QStringLiteral("←")) {
            // A selected "X1" has its cursor at 2; the arrow drops the selection and moves it to
            // 1, so a following "2" gives "X21".
            cursor = qMax(0, cursor - 1);
        } else if (key == QStringLiteral("→")) {
            cursor = qMin(text.size(), cursor + 1);
        } else if (wasSelected) {
            text = key;
            cursor = key.size();
        } else {
            text.insert(cursor, key);
            cursor += key.size();
        }
    }
};

// A keypad with an input line a field's start text is typed over, with
// the keys the cases below press.
struct TypingPad
{
    My_Dialog *pad = nullptr;
    My_LineEdit *line = nullptr;
    QHash<QString, QToolButton *> keys;
    // Prepares the keypad for a field without showing it. The function holds a bare pointer to the
    // keypad, so a TypingPad must not be used after cleanup has deleted the keypads.
    std::function<void(QObject *, const QString &)> open;

    // Creates the keypad of the given kind and collects its keys by name. The two character
    // keypads share one branch through CharacterKeypad; the other three share KeypadFrame. The
    // character branch adds no arrows, and callers that draw from keys then never press one.
    static TypingPad make(int kind)
    {
        TypingPad t;
        if (kind == KeypadSingletons::Character || kind == KeypadSingletons::Character2) {
            CharacterKeypad *c = kind == KeypadSingletons::Character ? CharacterKeypad::instance()
                                                                     : CharacterKeypad_2::instance();
            t.pad = c;
            t.line = c->inputLine();
            // Letters are filed under the text the keys show at this moment. The row that types
            // "b" relies on that being lower case, and a later change of case would make the names
            // stale.
            for (int i = 0; i < 26; ++i)
                t.keys.insert(c->letterKey(i)->text(), c->letterKey(i));
            for (int i = 0; i < 10; ++i)
                t.keys.insert(QString::number(i), c->numPanel()->digitButton(i));
            t.keys.insert(QStringLiteral("BSP"), c->backspaceKey());
            t.open = [c](QObject *field, const QString &text) {
                c->attachInputField(field);
                c->setValidator(nullptr);
                // Leaves ample room: the random test uses at most 6 start characters and 5 keys,
                // 11 in all, so the limit never cuts a text the model would keep.
                c->setMaxLength(32);
                c->setText(text);
            };
            return t;
        }
        // The three classes are unrelated pointer types to the conditional operator, so each is
        // cast to the common base.
        KeypadFrame *f = kind == KeypadSingletons::Numeric ? static_cast<KeypadFrame *>(NumericKeypad::instance())
                         : kind == KeypadSingletons::GCode ? static_cast<KeypadFrame *>(GCodeKeypad::instance())
                                                           : static_cast<KeypadFrame *>(tikaKeypad::instance());
        t.pad = f;
        t.line = f->inputLine();
        for (const char *k : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "BSP", "←", "→"})
            t.keys.insert(QString::fromUtf8(k), f->key(QString::fromUtf8(k)));
        // A letter too: base 16 lets the numeric keypad type one.
        const QString letter = kind == KeypadSingletons::Numeric ? QStringLiteral("A") : QStringLiteral("X");
        t.keys.insert(letter, f->key(letter));
        t.open = [f, kind](QObject *field, const QString &text) {
            // As the fields open them.
            f->attachInputField(field);
            f->setValidator(nullptr);
            f->setMaxLength(32);
            f->setHintText(QStringLiteral("0 .. 999"));
            f->setText(text);
            f->setNumberBase(kind == KeypadSingletons::Numeric ? 16 : 10);
            f->setDecimalPointEnabled(false);
        };
        return t;
    }

    // The screen the field lies on, active while no keypad is open, with
    // the keyboard on a widget of its own as a runtime screen has it.
    std::unique_ptr<QWidget> screen{new QWidget};
    // Belongs to the screen widget, which deletes it. It must stay declared after the screen,
    // because members are initialised in that order and this one needs the pointer.
    QLineEdit *screenFocus = new QLineEdit(screen.get());

    // Opens the keypad on `text` from the screen, and waits until it is
    // shown and active as a user meets it: what its window's activation set
    // going has run.
    bool show(QObject *field, const QString &text)
    {
        // The screen takes the activation back first, so that each opening is a real change of
        // window, also when the same keypad is opened round after round.
        screen->show();
        screen->activateWindow();
        if (!QTest::qWaitForWindowActive(screen.get()))
            return false;
        screenFocus->setFocus();
        if (!screenFocus->hasFocus())
            return false;
        // The text has to be in the line before the keypad shows, since its selection on opening
        // is what the callers check.
        open(field, text);
        pad->showKeypad();
        if (!QTest::qWaitForWindowActive(pad))
            return false;
        // Runs what is still posted now, so that it cannot come between two of the caller's key
        // clicks.
        QCoreApplication::sendPostedEvents();
        return true;
    }
};

void addTypingKinds()
{
    QTest::addColumn<int>("kind");
    // The enum values are cast because QtTest checks the type of each value against the column,
    // which is int.
    QTest::newRow("numeric") << int(KeypadSingletons::Numeric);
    QTest::newRow("G-code") << int(KeypadSingletons::GCode);
    QTest::newRow("axis letters") << int(KeypadSingletons::AxisLetter);
    QTest::newRow("character") << int(KeypadSingletons::Character);
    QTest::newRow("top-level character") << int(KeypadSingletons::Character2);
}
} // namespace

// The keypad frame shared by the numeric, G-code and axis letter keypads.
class TestKeypadFrame : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void numberBase_data();
    void numberBase();
    void signToggle_data();
    void signToggle();
    void openingProtocol();
    void firstKeyReplacesStartText_data();
    void firstKeyReplacesStartText();
    void typingOverStartText_data() { addTypingKinds(); }
    void typingOverStartText();
    void destroyedField();
    void escapeCloses_data();
    void escapeCloses();
    void deviceKeys_data();
    void deviceKeys();
    void darkScheme();
    void placement_data();
    void placement();
    void gcodePlacement_data();
    void gcodePlacement();
    void blanks();
    void closeAll();

private:
    void deleteKeypads();
};

void TestKeypadFrame::deleteKeypads()
{
    using namespace KeypadSingletons;
    for (int k = 0; k < KindCount; ++k)
        delete slot(Kind(k)).data();
    resetKeypadSingletons();
}

void TestKeypadFrame::init()
{
    // deviceKeys, darkScheme and gcodePlacement set other device types, so each row starts again
    // from 1.
    setHMIDeviceType(1);
}

void TestKeypadFrame::cleanup()
{
    deleteKeypads();
}

void TestKeypadFrame::numberBase_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<bool>("point");
    QTest::addColumn<QStringList>("enabled");
    const QStringList all{"A", "1", "2", "3", "ESC", "B", "4", "5", "6", "BSP", "C", "7",
                          "8", "9", "+/-", "D", "E", "F", "0", ".", "←", "→", "Enter"};
    QStringList ten = all;
    for (const char *k : {"A", "B", "C", "D", "E", "F"})
        ten.removeOne(k);
    QStringList tenNoPoint = ten;
    tenNoPoint.removeOne(".");
    // Base 16 keeps the letters but loses the sign key; base 10 does the reverse.
    QStringList sixteen = all;
    sixteen.removeOne("+/-");
    QStringList sixteenNoPoint = sixteen;
    sixteenNoPoint.removeOne(".");
    const QStringList two{"1", "0", "ESC", "BSP", "←", "→", "Enter"};
    QTest::newRow("2 without point") << 2 << false << sorted(two);
    QTest::newRow("2 with point") << 2 << true << sorted(two + QStringList{"."});
    QTest::newRow("10 with point") << 10 << true << sorted(ten);
    QTest::newRow("10 without point") << 10 << false << sorted(tenNoPoint);
    QTest::newRow("16 with point") << 16 << true << sorted(sixteen);
    QTest::newRow("16 without point") << 16 << false << sorted(sixteenNoPoint);
    // Expects all 23 keys, A to F and the sign key among them, although an unprepared keypad has A
    // disabled. Once a field is attached, a base other than 2, 10 and 16 leaves no key disabled.
    QTest::newRow("8 changes nothing") << 8 << true << sorted(all);
}

void TestKeypadFrame::numberBase()
{
    QFETCH(int, base);
    QFETCH(bool, point);
    NumericKeypad *pad = NumericKeypad::instance();
    // A keypad nobody prepared shows base 10.
    QVERIFY(!pad->key("A")->isEnabled() && pad->key("9")->isEnabled());
    User user;
    pad->attachInputField(&user);
    pad->setNumberBase(base);
    pad->setDecimalPointEnabled(point);
    QTEST(enabledKeys(pad), "enabled");
    // Disabled keys do not react.
    pad->setText(QString());
    pad->showKeypad();
    // Its keys show once the keypad has had a turn of the event loop.
    QTRY_VERIFY(pad->key("9")->isVisible());
    for (QToolButton *b : pad->keys()) {
        // Skips ESC, BSP, Enter and +/-, which would close the keypad or edit the text. The arrows
        // also have one-character names and are clicked, but they only move the cursor.
        if (b->property("keypadKey").toString().size() == 1)
            USER_CLICK(b);
    }
    const QString typed = pad->inputLine()->text();
    for (QChar c : typed)
        QVERIFY2(enabledKeys(pad).contains(QString(c)), qPrintable(typed));
}

void TestKeypadFrame::signToggle_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("cursorAfter");
    QTest::addColumn<bool>("selectedAfter");
    QTest::newRow("empty") << "" << 0 << false << "-" << 1 << false;
    QTest::newRow("-12 at the start") << "-12" << 0 << false << "12" << 0 << false;
    // The minus before the cursor goes, so the cursor moves from 3 to 2 and stays behind the same
    // digit. At position 0 it has nowhere to go and stays.
    QTest::newRow("-12 at the end") << "-12" << 3 << false << "12" << 2 << false;
    // Only a minus in first place counts as a sign: "1-2" gets one in front, and the cursor moves
    // from 3 to 4.
    QTest::newRow("1-2") << "1-2" << 3 << false << "-1-2" << 4 << false;
    // With a leading minus, every minus is taken out, so the cursor drops by two, from 4 to 2.
    QTest::newRow("-1-2") << "-1-2" << 4 << false << "12" << 2 << false;
    QTest::newRow("selected") << "34" << 2 << true << "-34" << 3 << true;
}

void TestKeypadFrame::signToggle()
{
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(bool, selectAll);
    NumericKeypad *numeric = NumericKeypad::instance();
    tikaKeypad *axis = tikaKeypad::instance();
    for (KeypadFrame *pad : QList<KeypadFrame *>{numeric, axis}) {
        User user;
        pad->attachInputField(&user);
        pad->showKeypad();
        // The same toggle sits on a key named "+/-" in the numeric keypad and "-" in the axis
        // letter keypad.
        QTRY_VERIFY(pad->key(pad == numeric ? "+/-" : "-")->isVisible());
        pad->setText(text);
        // The text is already selected after setText, which the "selected" row counts on. The
        // other rows must drop the selection before they place the cursor.
        if (!selectAll) {
            pad->inputLine()->deselect();
            pad->inputLine()->setCursorPosition(cursor);
        }
        USER_CLICK(pad->key(pad == numeric ? "+/-" : "-"));
        QTEST(pad->inputLine()->text(), "after");
        QTEST(pad->inputLine()->cursorPosition(), "cursorAfter");
        QTEST(pad->inputLine()->hasSelectedText(), "selectedAfter");
    }
    // Twice restores a text without a minus sign.
    axis->setText("X12");
    // The first click gives "-X12", the second takes that minus away again.
    USER_CLICK(axis->key("-"));
    USER_CLICK(axis->key("-"));
    QCOMPARE(axis->inputLine()->text(), QStringLiteral("X12"));
}

void TestKeypadFrame::openingProtocol()
{
    NumericKeypad *pad = NumericKeypad::instance();
    QCOMPARE(NumericKeypad::instance(), pad);
    User user;
    user.text = "12";
    // Enter before any field does nothing.
    pad->showKeypad();
    // Its keys show once the keypad has had a turn of the event loop.
    QTRY_VERIFY(pad->key("Enter")->isVisible());
    USER_CLICK(pad->key("Enter"));
    QVERIFY(pad->isVisible());
    pad->hide();

    pad->attachInputField(&user);
    pad->setText(user.text);
    connect(pad, &My_Dialog::sendDiaLogCodeForIos, &user, &User::dealKeyPadDiaCode);
    // showKeypad returns the code of the previous use: 0 here, 1 after Enter and 0 again after ESC
    // further down.
    QCOMPARE(pad->showKeypad(), 0);
    QVERIFY(pad->isVisible());
    // The first key replaces the selected start text.
    USER_CLICK(pad->key("5"));
    // The line reads "57" after this; the arrow puts the cursor between the digits, and BSP then
    // takes the 5 and leaves "7".
    USER_CLICK(pad->key("7"));
    USER_CLICK(pad->key("←"));
    USER_CLICK(pad->key("BSP"));
    QCOMPARE(pad->inputLine()->text(), QStringLiteral("7"));
    USER_CLICK(pad->key("Enter"));
    QCOMPARE(user.codes, QList<int>{1});
    // The property already held the typed text when the accepting code arrived, so a handler may
    // read it at once.
    QCOMPARE(user.textsSeen, QStringList{"7"});
    QVERIFY(!pad->isVisible());
    QCOMPARE(pad->showKeypad(), 1);
    USER_CLICK(pad->key("ESC"));
    QCOMPARE(user.codes, (QList<int>{1, 0}));
    QCOMPARE(user.text, QStringLiteral("7"));
    QCOMPARE(pad->showKeypad(), 0);
    // Plain hiding sends no code: the next check finds just one more, which comes from
    // cancelInput.
    pad->hide();
    // Cancelling a hidden keypad still sends the code.
    pad->cancelInput();
    QCOMPARE(user.codes, (QList<int>{1, 0, 0}));
    // A null field keeps the one before.
    pad->attachInputField(nullptr);
    QCOMPARE(pad->attachedField(), &user);
    // Return acts as Enter.
    pad->showKeypad();
    QTest::keyClick(pad, Qt::Key_Return);
    QCOMPARE(user.codes, (QList<int>{1, 0, 0, 1}));
}

void TestKeypadFrame::firstKeyReplacesStartText_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("typed");
    QTest::newRow("set point 42, then 7 5") << int(KeypadSingletons::Numeric) << "42" << QStringList{"7", "5"} << "75";
    QTest::newRow("batch A, then b 7") << int(KeypadSingletons::Character) << "Batch A" << QStringList{"b", "7"}
                                       << "b7";
    QTest::newRow("G01 X10, then BSP") << int(KeypadSingletons::GCode) << "G01 X10" << QStringList{"BSP"} << "";
    // The arrow does not replace the selected text but ends the selection at its end, 2, and steps
    // to 1, where the "2" goes in.
    QTest::newRow("axis X1, then arrow and 2") << int(KeypadSingletons::AxisLetter) << "X1" << QStringList{"←", "2"}
                                               << "X21";
}

// The start text a field hands over is selected when the keypad shows, so
// that the first key replaces it, as the keypad's hint promises.
void TestKeypadFrame::firstKeyReplacesStartText()
{
    QFETCH(int, kind);
    QFETCH(QString, start);
    QFETCH(QStringList, keys);
    TypingPad t = TypingPad::make(kind);
    User user;
    user.text = start;
    QVERIFY(t.show(&user, start));
    QCOMPARE(t.line->selectedText(), start);
    for (const QString &k : keys)
        USER_CLICK(t.keys.value(k));
    QTEST(t.line->text(), "typed");
}

// Whatever the start text and the keys, each opening types as a line whose
// whole start text is selected: the model above.
void TestKeypadFrame::typingOverStartText()
{
    QFETCH(int, kind);
    TypingPad t = TypingPad::make(kind);
    QStringList typable;
    // Start texts are built from keys the keypad itself can type, so names such as BSP and the
    // arrows are left out.
    for (const QString &k : t.keys.keys())
        if (k.size() == 1 && k != QStringLiteral("←") && k != QStringLiteral("→"))
            typable << k;
    // The order of keys in a QHash is not fixed between runs. Without sorting here and below, the
    // same random numbers would choose different keys.
    typable.sort();
    QStringList all = t.keys.keys();
    all.sort();
    // A fixed seed, shifted by the kind, gives each keypad its own sequence and repeats it on
    // every run, so a failing round can be reproduced.
    QRandomGenerator random(0x6b657970u + quint32(kind));
    for (int round = 0; round < 40; ++round) {
        QString start;
        // bounded(7) gives 0 to 6, so empty start texts occur as well; the keys pressed number 1
        // to 5.
        for (int n = random.bounded(7); n > 0; --n)
            start += typable.at(random.bounded(typable.size()));
        QStringList pressed;
        for (int n = 1 + random.bounded(5); n > 0; --n)
            pressed << all.at(random.bounded(all.size()));
        User user;
        QVERIFY(t.show(&user, start));
        TypedLine model(start);
        for (const QString &k : pressed) {
            USER_CLICK(t.keys.value(k));
            model.press(k);
        }
        QVERIFY2(t.line->text() == model.text,
                 qPrintable(QStringLiteral("\"%1\" then %2: \"%3\", not \"%4\"")
                                .arg(start, pressed.join(QLatin1Char(' ')), t.line->text(), model.text)));
        // Catches a cursor that is wrong while the text is still right, for instance after an
        // arrow as the last key.
        QCOMPARE(t.line->cursorPosition(), model.cursor);
        // Closes the keypad while this round's field still exists, so that the next round goes
        // through a full opening with a new one.
        t.pad->cancelInput();
    }
}

void TestKeypadFrame::destroyedField()
{
    for (KeypadFrame *pad : QList<KeypadFrame *>{NumericKeypad::instance(), GCodeKeypad::instance(),
                                                 tikaKeypad::instance()}) {
        QSignalSpy codes(pad, &My_Dialog::sendDiaLogCodeForIos);
        // On the heap, so that the field can be destroyed while its keypad is still open.
        auto *user = new User;
        pad->attachInputField(user);
        pad->setText("1");
        pad->showKeypad();
        QTRY_VERIFY(pad->key("Enter")->isVisible());
        delete user;
        // With its field gone the keypad acts as if none had been attached: Enter sends nothing
        // and leaves it open, and attachedField() gives null.
        USER_CLICK(pad->key("Enter"));
        QVERIFY(pad->isVisible());
        QCOMPARE(codes.count(), 0);
        QCOMPARE(pad->attachedField(), nullptr);
        pad->hide();
    }
    DateTimeKeypad *dt = DateTimeKeypad::instance();
    auto *user = new User;
    dt->attachInputField(user);
    dt->showKeypad();
    QTRY_VERIFY(dt->key("Ok")->isVisible());
    delete user;
    USER_CLICK(dt->key("Ok"));
    QVERIFY(dt->isVisible());
}

void TestKeypadFrame::escapeCloses_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("numeric") << int(KeypadSingletons::Numeric);
    QTest::newRow("date and time") << int(KeypadSingletons::DateTime);
    QTest::newRow("G-code") << int(KeypadSingletons::GCode);
    QTest::newRow("axis letters") << int(KeypadSingletons::AxisLetter);
}

void TestKeypadFrame::escapeCloses()
{
    QFETCH(int, kind);
    My_Dialog *pad = kind == KeypadSingletons::Numeric    ? static_cast<My_Dialog *>(NumericKeypad::instance())
                     : kind == KeypadSingletons::DateTime ? static_cast<My_Dialog *>(DateTimeKeypad::instance())
                     : kind == KeypadSingletons::GCode    ? static_cast<My_Dialog *>(GCodeKeypad::instance())
                                                          : static_cast<My_Dialog *>(tikaKeypad::instance());
    QSignalSpy codes(pad, &My_Dialog::sendDiaLogCodeForIos);
    pad->showKeypad();
    // No field is attached here. Unlike Enter, cancelling does not need one: it still sends its
    // code and hides the keypad.
    QTest::keyClick(pad, Qt::Key_Escape);
    QCOMPARE(codes.count(), 1);
    QCOMPARE(codes.at(0).at(0).value<QDialog::DialogCode>(), QDialog::Rejected);
    QVERIFY(!pad->isVisible());
}

void TestKeypadFrame::deviceKeys_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    // On device type 13 the keys F5, Up and F32 close the keypad, while F6 and F12 do not. The
    // last row shows that F5 has no such effect on type 1.
    QTest::newRow("13 F5") << 13 << int(Qt::Key_F5) << true;
    QTest::newRow("13 Up") << 13 << int(Qt::Key_Up) << true;
    QTest::newRow("13 F32") << 13 << int(Qt::Key_F32) << true;
    QTest::newRow("13 F6") << 13 << int(Qt::Key_F6) << false;
    QTest::newRow("13 F12") << 13 << int(Qt::Key_F12) << false;
    QTest::newRow("1 F5") << 1 << int(Qt::Key_F5) << false;
}

void TestKeypadFrame::deviceKeys()
{
    QFETCH(int, device);
    QFETCH(int, key);
    QFETCH(bool, closes);
    setHMIDeviceType(device);
    NumericKeypad *pad = NumericKeypad::instance();
    QSignalSpy codes(pad, &My_Dialog::sendDiaLogCodeForIos);
    QSignalSpy keys(pad, &NumericKeypad::signal_kTypeKeyPressed);
    pad->showKeypad();
    QTest::keyClick(pad, Qt::Key(key));
    QCOMPARE(!pad->isVisible(), closes);
    QCOMPARE(codes.count(), closes ? 1 : 0);
    // A closing key gives two signals, the dialog code and the key's own number; another key gives
    // neither.
    QCOMPARE(keys.count(), closes ? 1 : 0);
    if (closes)
        QCOMPARE(keys.at(0).at(0).toInt(), key);
}

void TestKeypadFrame::darkScheme()
{
    const QColor dark(15, 15, 70);
    // Has to come before instance(), since the colours are looked at on a keypad built under this
    // type.
    setHMIDeviceType(13);
    NumericKeypad *pad = NumericKeypad::instance();
    QCOMPARE(pad->palette().color(QPalette::Window), dark);
    QCOMPARE(pad->inputLine()->palette().color(QPalette::Base), dark);
    QCOMPARE(pad->inputLine()->palette().color(QPalette::Text), QColor(255, 255, 0));
    QCOMPARE(pad->hintLabel()->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    QCOMPARE(pad->key("7")->palette().color(QPalette::Active, QPalette::ButtonText), QColor(0, 255, 0));
    QCOMPARE(pad->key("7")->palette().color(QPalette::Button), dark);
    // The dark keypad has to go, or instance() would return it again under the new type. From here
    // pad points to a deleted object until it is assigned once more.
    deleteKeypads();
    setHMIDeviceType(1);
    QVERIFY(NumericKeypad::instance()->palette().color(QPalette::Window) != dark);
    // The hint shows only while set.
    pad = NumericKeypad::instance();
    pad->setHintText("0..100");
    // The keypad itself is not shown, so isVisible() would be false either way; isHidden() tells
    // the label's own state.
    QVERIFY(!pad->hintLabel()->isHidden());
    pad->setHintText(QString());
    QVERIFY(pad->hintLabel()->isHidden());
}

void TestKeypadFrame::placement_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<bool>("rotate");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("angle");
    QTest::newRow("1024 x 600") << QSize(1024, 600) << true << QSize(819, 480) << QPoint(102, 60) << 0;
    // An upright area turns the keypads by 90 degrees if rotation is allowed, yet size and
    // position still follow the unturned area.
    QTest::newRow("600 x 1024") << QSize(600, 1024) << true << QSize(480, 819) << QPoint(60, 102) << 90;
    QTest::newRow("600 x 1024 upright") << QSize(600, 1024) << false << QSize(480, 819) << QPoint(60, 102) << 0;
    // Each side is 80 percent of the area and the offset 10 percent, with fractions dropped, not
    // rounded: 639.2 gives 639, 79.9 gives 79 and 47.9 gives 47.
    QTest::newRow("799 x 479") << QSize(799, 479) << true << QSize(639, 383) << QPoint(79, 47) << 0;
}

void TestKeypadFrame::placement()
{
    QFETCH(QSize, area);
    QFETCH(bool, rotate);
    QFETCH(int, angle);
    placeKeypads(area.width(), area.height(), rotate);
    const QList<My_Dialog *> five{NumericKeypad::instance(), CharacterKeypad::instance(), tikaKeypad::instance(),
                                  GCodeKeypad::instance(), DateTimeKeypad::instance()};
    QTransform turned;
    turned.rotate(angle, Qt::ZAxis);
    for (My_Dialog *pad : five) {
        QTEST(pad->size(), "size");
        QTEST(pad->pos(), "at");
        QCOMPARE(pad->transform(), turned);
    }
    // This one fills the whole area from its corner instead of leaving a margin, but is turned
    // like the others.
    CharacterKeypad_2 *whole = CharacterKeypad_2::instance();
    QCOMPARE(whole->size(), area);
    QCOMPARE(whole->pos(), QPoint(0, 0));
    QCOMPARE(whole->transform(), turned);
}

void TestKeypadFrame::gcodePlacement_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<bool>("widget");
    QTest::addColumn<QRect>("geometry");
    // What placeKeypads(1024, 600, true) gives: 80 percent of each side, 10 percent in from the
    // corner. Device type 13, or a field that is no widget, leaves it so.
    const QRect kept(102, 60, 819, 480);
    QTest::newRow("device 6") << 6 << true << QRect(0, 0, 1024, 768);
    QTest::newRow("device 1") << 1 << true << QRect(0, 0, 1024, 614);
    QTest::newRow("device 13") << 13 << true << kept;
    QTest::newRow("not a widget") << 6 << false << kept;
}

void TestKeypadFrame::gcodePlacement()
{
    QFETCH(int, device);
    QFETCH(bool, widget);
    setHMIDeviceType(device);
    QWidget editorWindow;
    editorWindow.setGeometry(0, 0, 800, 480);
    // Declared after its parent, so it is destroyed first and takes itself out of the parent; the
    // other way round the parent would delete an object on the stack.
    QLineEdit line(&editorWindow);
    User plain;
    placeKeypads(1024, 600, true);
    GCodeKeypad *pad = GCodeKeypad::instance();
    pad->attachInputField(widget ? static_cast<QObject *>(&line) : &plain);
    pad->setText("G01 X10");
    pad->setHintText("G01 X10");
    pad->showKeypad();
    // Read only after showKeypad, with the field, text and hint already in place, as an opening
    // for a widget can change the placement.
    QTEST(pad->geometry(), "geometry");
    pad->hide();
}

void TestKeypadFrame::blanks()
{
    GCodeKeypad *gcode = GCodeKeypad::instance();
    User user;
    gcode->attachInputField(&user);
    gcode->showKeypad();
    QTRY_VERIFY(gcode->key("X")->isVisible());
    gcode->setText("G01");
    // Drops the selection; otherwise the blank would replace "G01" instead of following it.
    gcode->inputLine()->end(false);
    USER_CLICK(gcode->key("    "));
    USER_CLICK(gcode->key("X"));
    // On this keypad "-" types a plain minus at the cursor, whereas the axis letter keypad uses
    // the key of that name to toggle the sign.
    USER_CLICK(gcode->key("-"));
    QCOMPARE(gcode->inputLine()->text(), QStringLiteral("G01 X-"));
    QCOMPARE(gcode->keys().size(), 46);
    tikaKeypad *axis = tikaKeypad::instance();
    axis->attachInputField(&user);
    axis->showKeypad();
    QTRY_VERIFY(axis->key("Y")->isVisible());
    axis->setText("X1");
    axis->inputLine()->end(false);
    // Despite its name this key types a single blank, so "X1" becomes "X1 " and then "X1 Y".
    USER_CLICK(axis->key("+-+"));
    USER_CLICK(axis->key("Y"));
    QCOMPARE(axis->inputLine()->text(), QStringLiteral("X1 Y"));
    QCOMPARE(axis->keys().size(), 29);
}

void TestKeypadFrame::closeAll()
{
    // Creates the keypads that do not exist yet, and cancels each once.
    QVERIFY(!KeypadSingletons::slot(KeypadSingletons::GCode));
    NumericKeypad::instance()->showKeypad();
    // Attached after the keypad is shown, so the one code counted below is the one closeAllKeypads
    // causes.
    QSignalSpy numeric(NumericKeypad::instance(), &My_Dialog::sendDiaLogCodeForIos);
    closeAllKeypads();
    for (int k = 0; k < KeypadSingletons::KindCount; ++k) {
        My_Dialog *pad = KeypadSingletons::slot(KeypadSingletons::Kind(k));
        QVERIFY(pad);
        QVERIFY(!pad->isVisible());
        QCOMPARE(pad->dialogCode(), int(QDialog::Rejected));
    }
    QCOMPARE(numeric.count(), 1);
    QVERIFY(!entryKeypadVisible());
    // The date and time keypad counts as an entry keypad too, so showing it alone is enough.
    DateTimeKeypad::instance()->showKeypad();
    QVERIFY(entryKeypadVisible());
}

QTEST_MAIN(TestKeypadFrame)
#include "tst_keypadframe.moc"
