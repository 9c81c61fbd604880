/*
 * Drives a LineEditItem through key events, key commands, focus changes and painting, and checks
 * its text, cursor, selection, editing state and commits. Before each test init builds a rig with
 * a focused RecordingField, and cleanup removes it and sets the device type back. RecordingField
 * reaches into its base class, so a test can put cursor and selection where a row wants them, and
 * press turns the tokens of a row into events on the view. A keys row sets up text, layout and
 * cursor in that order, then sends its keys and compares the outcome.
 */
#include "ItemRig.h"
#include "LineEditItem.h"
#include "RuntimeGlobals.h"

#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionGraphicsItem>
#include <QtTest>

namespace {
// A field that records its commits and shows a fixed display text.
class RecordingField : public LineEditItem
{
public:
    // The texts handed to commitText, in order. An empty list means that nothing was committed.
    QStringList commits;
    // The field falls back to this text on Escape and on losing focus. It has five characters,
    // hence the cursor and selection length of 5 expected in the tests.
    QString shown = QStringLiteral("shown");
    bool commitText(const QString &t) override
    {
        // Accepts whatever comes, so a commit in these tests never fails because of its text.
        commits << t;
        return true;
    }
    QString displayText() const override { return shown; }
    void place(int cursor, int selStart, int selLength)
    {
        // Writes the cursor directly, without telling the field. A negative selStart means no
        // selection, which is stored as start -1 and length 0.
        m_cursorPosition = cursor;
        if (selStart < 0) {
            m_selectionStart = -1;
            m_selectionLength = 0;
        } else {
            setSelection(selStart, selLength);
        }
    }
    // Sets only the flag: no key is sent and no textEdited() comes with it.
    void startEditing() { m_editing = true; }
    // As opening a soft keypad leaves it.
    void forgetFocusIn() { m_focusInDone = false; }
    // The text as laid out for drawing, which with a password differs from text().
    QString shownText() const { return m_textLayout.text(); }
};

// Sends one token to the view. A name from the table becomes a key click, with Shift if the token
// starts with "Shift+"; "paste:abc" becomes one key press that carries "abc"; other tokens are
// typed character by character.
void press(QGraphicsView *view, const QString &token)
{
    static const QHash<QString, Qt::Key> keys{
        {QStringLiteral("Backspace"), Qt::Key_Backspace}, {QStringLiteral("Delete"), Qt::Key_Delete},
        {QStringLiteral("Return"), Qt::Key_Return},       {QStringLiteral("Escape"), Qt::Key_Escape},
        {QStringLiteral("Left"), Qt::Key_Left},           {QStringLiteral("Right"), Qt::Key_Right},
        {QStringLiteral("Home"), Qt::Key_Home},           {QStringLiteral("End"), Qt::Key_End}};
    QString name = token;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    if (name.startsWith(QLatin1String("Shift+"))) {
        mods = Qt::ShiftModifier;
        name = name.mid(6);
    }
    if (keys.contains(name)) {
        QTest::keyClick(view, keys.value(name), mods);
    } else if (name.startsWith(QLatin1String("paste:"))) {
        // All characters travel in a single event, so the editor sees one edit. Typing them one by
        // one would give one edit per character and meet the length limit on the way.
        QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, name.mid(6));
        QApplication::sendEvent(view, &e);
    }
    else
        QTest::keyClicks(view, name);
}
} // namespace

// Editing rhythm of the item-drawn editor through keys on a shown screen.
class TestLineEditItem : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keys_data();
    void keys();
    void commands_data();
    void commands();
    void passwordAndLayout();
    void focusAndBlink();
    void scrollsToTheCursor();

private:
    ItemRig *rig = nullptr;
    RecordingField *field = nullptr;
};

void TestLineEditItem::init()
{
    rig = new ItemRig;
    QVERIFY(rig->start());
    field = new RecordingField;
    field->setGeometry(QRectF(0, 0, 200, 30));
    field->setPos(10, 10);
    rig->scene.addItem(field);
    // The view needs the focus too: keys are sent to it, and the scene passes them on to its focus
    // item.
    rig->view->setFocus();
    field->setFocus();
    QVERIFY(field->hasFocus());
}

void TestLineEditItem::cleanup()
{
    // The scene goes with the rig and deletes the field it owns, so the field is not deleted here.
    // init sets the pointer again for the next row.
    delete rig;
    rig = nullptr;
    // The device type is global and some rows change it; left as it was, it would decide how the
    // next row behaves.
    setHMIDeviceType(1);
}

void TestLineEditItem::keys_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QList<int>>("placement"); // cursor, selection start, selection length
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<int>("right"); // -1 none, 0 refused, 1 granted
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<bool>("editing");
    // Counts textEdited() signals, not changed characters.
    QTest::addColumn<int>("edits");
    QTest::addColumn<QStringList>("commits");

    const QString ten = QStringLiteral("0123456789");
    // Ten characters are the default limit, so the typed x is dropped and does not even start
    // editing.
    QTest::newRow("full, middle") << ten << QList<int>{5, -1, 0} << QStringList{"x"} << 1 << -1 << ten << 5
                                  << false << 0 << QStringList();
    // The selection makes room in a full field: "234" goes, x enters at 2, and the cursor ends at
    // 3.
    QTest::newRow("full, selection replaced") << ten << QList<int>{5, 2, 3} << QStringList{"x"} << 1 << -1
                                              << "01x56789" << 3 << true << 1 << QStringList();
    // The limit is not applied to text that arrives in one piece: nine characters and three more
    // give twelve.
    QTest::newRow("nine, pasted whole") << "012345678" << QList<int>{9, -1, 0} << QStringList{"paste:abc"} << 1 << -1
                                        << "012345678abc" << 12 << true << 1 << QStringList();
    // With nothing before the cursor the text stays as it is, but the key still starts editing and
    // counts as an edit.
    QTest::newRow("backspace at 0") << "abc" << QList<int>{0, -1, 0} << QStringList{"Backspace"} << 1 << -1
                                    << "abc" << 0 << true << 1 << QStringList();
    QTest::newRow("backspace") << "abc" << QList<int>{2, -1, 0} << QStringList{"Backspace"} << 1 << -1 << "ac"
                               << 1 << true << 1 << QStringList();
    // The cursor starts at 6, outside the selection. Removing "bc" moves it to the start of the
    // selection, 1.
    QTest::newRow("delete selection") << "abcdef" << QList<int>{6, 1, 2} << QStringList{"Delete"} << 1 << -1
                                      << "adef" << 1 << true << 1 << QStringList();
    // On a field that is not being edited, Return only starts editing. It takes a second Return to
    // commit, as the next row shows.
    QTest::newRow("first return starts editing") << "12" << QList<int>{2, 0, 2} << QStringList{"Return"} << 1 << -1
                                                 << "12" << 2 << true << 0 << QStringList();
    QTest::newRow("second return commits") << "12" << QList<int>{2, 0, 2} << QStringList{"Return", "Return"} << 1
                                           << -1 << "12" << 2 << false << 0 << QStringList{"12"};
    // Typing has already started the editing, so a single Return commits. The 7 replaces the
    // selected "12".
    QTest::newRow("typing then return") << "12" << QList<int>{2, 0, 2} << QStringList{"7", "Return"} << 1 << -1
                                        << "7" << 1 << false << 1 << QStringList{"7"};
    // Escape throws the 7 away and takes displayText() again, with the cursor at its end and
    // nothing committed.
    QTest::newRow("escape") << "12" << QList<int>{2, 0, 2} << QStringList{"7", "Escape"} << 1 << -1 << "shown" << 5
                            << false << 1 << QStringList();
    // Selects from 3 back to 0, so x replaces "abc" and only the d behind the cursor remains.
    QTest::newRow("shift home") << "abcd" << QList<int>{3, -1, 0} << QStringList{"Shift+Home", "x"} << 1 << -1
                                << "xd" << 1 << true << 1 << QStringList();
    QTest::newRow("shift left twice") << "abcd" << QList<int>{4, -1, 0} << QStringList{"Shift+Left", "Shift+Left", "x"}
                                      << 1 << -1 << "abx" << 3 << true << 1 << QStringList();
    // Left without Shift drops the selection and moves from 4 to 3, so x is inserted before the d
    // instead of replacing the whole text.
    QTest::newRow("left clears selection") << "abcd" << QList<int>{4, 0, 4} << QStringList{"Left", "x"} << 1 << -1
                                           << "abcxd" << 4 << true << 1 << QStringList();
    // With these device types the field takes no keys: typing, deleting and Return leave text,
    // cursor and editing state alone.
    for (int type : {13, 14, 20})
        QTest::newRow(qPrintable(QStringLiteral("device %1").arg(type)))
            << "abc" << QList<int>{3, -1, 0} << QStringList{"x", "Backspace", "Return"} << type << -1 << "abc" << 3
            << false << 0 << QStringList();
    QTest::newRow("right refused") << "abc" << QList<int>{1, 0, 2} << QStringList{"x", "Backspace", "Delete", "Return"}
                                   << 1 << 0 << "abc" << 1 << false << 0 << QStringList();
    QTest::newRow("right granted") << "abc" << QList<int>{3, -1, 0} << QStringList{"x"} << 1 << 1 << "abcx" << 4
                                   << true << 1 << QStringList();
}

void TestLineEditItem::keys()
{
    QFETCH(QString, start);
    QFETCH(QList<int>, placement);
    QFETCH(QStringList, keys);
    QFETCH(int, deviceType);
    QFETCH(int, right);
    setHMIDeviceType(deviceType);
    // A row with -1 leaves the field without an authorization id. The others tie it to right 40,
    // which is refused for 0 and granted for 1.
    if (right >= 0) {
        rig->setRight(40, right == 1);
        field->setAuthorizationId(40);
    }
    field->setText(start);
    field->updateTextLayout();
    field->place(placement.at(0), placement.at(1), placement.at(2));
    // Created after the setup, so that only signals caused by the keys are counted.
    QSignalSpy edits(field, SIGNAL(textEdited()));
    for (const QString &k : keys)
        press(rig->view, k);
    QTEST(field->text(), "text");
    QTEST(field->cursorPosition(), "cursor");
    QTEST(field->isEditing(), "editing");
    QTEST(int(edits.count()), "edits");
    QTEST(field->commits, "commits");
    // A refused key must not drop the selection either, which the text alone would not show.
    if (right == 0) {
        QCOMPARE(field->selectionStart(), placement.at(1));
        QCOMPARE(field->selectionLength(), placement.at(2));
    }
}

void TestLineEditItem::commands_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("commits");
    QTest::newRow("clear and type") << "abc" << QStringList{"clear", "4", "2"} << "42" << QStringList();
    // The command confirm follows the rhythm of Return: the first starts editing, the second
    // commits, so one commit is expected for two commands.
    QTest::newRow("confirm twice") << "abc" << QStringList{"confirm", "confirm"} << "abc" << QStringList{"abc"};
    QTest::newRow("type and confirm") << "abc" << QStringList{"9", "confirm"} << "9" << QStringList{"9"};
    // left gives up the selection made by selectAll, so z is inserted at the start and "abc"
    // survives.
    QTest::newRow("home and type") << "abc" << QStringList{"left", "home", "z"} << "zabc" << QStringList();
    QTest::newRow("backspace, escape") << "abc" << QStringList{"backspace", "escape"} << "shown" << QStringList();
}

void TestLineEditItem::commands()
{
    QFETCH(QString, start);
    QFETCH(QStringList, commands);
    field->setText(start);
    // With the whole text selected, the first typed character replaces it: "9" gives "9", not
    // "abc9".
    field->selectAll();
    for (const QString &c : commands)
        QVERIFY(field->handleKeyCommand(c));
    QTEST(field->text(), "text");
    QTEST(field->commits, "commits");
    // A refused right refuses the command and changes nothing.
    rig->setRight(41, false);
    field->setAuthorizationId(41);
    const QString before = field->text();
    QVERIFY(!field->handleKeyCommand(QStringLiteral("clear")));
    QCOMPARE(field->text(), before);
}

void TestLineEditItem::passwordAndLayout()
{
    field->setEchoMode(LineEditItem::Password);
    field->setText(QStringLiteral("secret"));
    field->updateTextLayout();
    const QString shown = field->shownText();
    QCOMPARE(shown.length(), 6);
    QVERIFY(!shown.contains(QLatin1Char('s')));
    // Compared with its own first character, so the test requires six equal characters without
    // fixing which one is drawn.
    QCOMPARE(shown, QString(6, shown.at(0)));
    // Out of focus it stays hidden.
    field->clearFocus();
    // Losing the focus swaps "secret" for displayText(), so five hidden characters are expected
    // now. An o in them would mean that "shown" was laid out in plain text.
    QCOMPARE(field->shownText().length(), 5);
    QVERIFY(!field->shownText().contains(QLatin1Char('o')));
    QCOMPARE(field->maxLength(), 10);
    QCOMPARE(int(field->alignment()), 0x81);
    // The field claims an arrow key only while it is being edited, so the answer changes after
    // startEditing.
    QVERIFY(!field->handlesArrowKey(true));
    field->startEditing();
    QVERIFY(field->handlesArrowKey(false));
}

void TestLineEditItem::focusAndBlink()
{
    // A field's first focus-in, and one after a keypad opened, activate once.
    auto *fresh = new RecordingField;
    fresh->setGeometry(QRectF(0, 0, 100, 30));
    fresh->setPos(10, 60);
    rig->scene.addItem(fresh);
    QSignalSpy activated(fresh, SIGNAL(activate()));
    fresh->setFocus();
    QVERIFY(fresh->hasFocus());
    QCOMPARE(activated.count(), 1);
    fresh->forgetFocusIn();
    // The focus has to go elsewhere first, since an item that already holds it gets no new
    // focus-in.
    field->setFocus();
    fresh->setFocus();
    QCOMPARE(activated.count(), 2);
    field->setFocus();

    field->setText(QStringLiteral("abc"));
    QSignalSpy out(field, SIGNAL(focusOut()));
    QSignalSpy in(field, SIGNAL(focusIn()));
    field->startEditing();
    // This text is never committed. Losing the focus ends the editing and puts displayText() back
    // in its place.
    field->setText(QStringLiteral("edited"));
    field->clearFocus();
    QCOMPARE(out.count(), 1);
    QVERIFY(!field->isEditing());
    QCOMPARE(field->text(), QStringLiteral("shown"));
    field->setFocus();
    QCOMPARE(in.count(), 1);
    // Getting the focus selects the whole text, here the five characters of "shown", and puts the
    // cursor at the end. The next typed character would replace it all.
    QCOMPARE(field->selectionStart(), 0);
    QCOMPARE(field->selectionLength(), 5);
    QCOMPARE(field->cursorPosition(), 5);
    // Reads the current phase and waits for the other one, so the test does not depend on where in
    // the blink it starts.
    const bool phase = field->cursorVisible();
    QTRY_VERIFY(field->cursorVisible() != phase);
}

void TestLineEditItem::scrollsToTheCursor()
{
    // Lifts the default limit of ten, as the long text below has 80 characters.
    field->setMaxLength(200);
    // place changes the cursor behind the field's back, so painting is the step that has to bring
    // the scroll in line with it. The scroll is therefore read only after a paint.
    auto paint = [this] {
        QImage img(220, 50, QImage::Format_ARGB32);
        QPainter p(&img);
        QStyleOptionGraphicsItem opt;
        field->paint(&p, &opt, nullptr);
    };
    field->setText(QStringLiteral("short"));
    field->updateTextLayout();
    field->place(5, -1, 0);
    paint();
    QCOMPARE(field->horizontalScroll(), 0.0);
    // Eighty wide letters run well past the field's width of 200, so with the cursor at 80 the
    // start of the text has to move out of sight.
    const QString longText(80, QLatin1Char('w'));
    field->setText(longText);
    field->updateTextLayout();
    field->place(80, -1, 0);
    paint();
    QVERIFY(field->horizontalScroll() > 0);
    // Back at the start the cursor is visible again.
    field->place(0, -1, 0);
    paint();
    QCOMPARE(field->horizontalScroll(), 0.0);
}

QTEST_MAIN(TestLineEditItem)
#include "tst_lineedititem.moc"
