/*
 * Drives the on-screen character keypad by key names, label touches and button clicks, and checks
 * its line, pinyin, candidates and closing signals. A small SQLite table written once at the start
 * supplies the candidates, and its path has to be set before a keypad is made. Each test begins
 * with a new keypad from instance(), and cleanup() destroys it, so modes and half-typed pinyin do
 * not leak into the next test. Some tests throw that keypad away and build another with a
 * different device type or table.
 */
#include "CharacterKeypad.h"
#include "CharacterKeypad_2.h"
#include "ChnPanel.h"
#include "ClickLabel.h"
#include "KeypadSingletons.h"
#include "My_LineEdit.h"
#include "NumPanel.h"
#include "RuntimeGlobals.h"
#include "UserSight.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QProcess>
#include <QRegularExpressionValidator>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {
// Stands for an ordinary input field. The keypad reaches it as a plain QObject, and the accepted
// text arrives in its "text" property.
class User : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text MEMBER text)
public:
    QString text;
};

// Stands for the runtime's date and time field: the backspace rule goes by
// the class name.
class DateTimeField : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text MEMBER text)
public:
    QString text;
};

// Null strings compare equal to the empty texts of cleared labels, so the lists can be compared
// directly.
QStringList blanks(int n)
{
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << QString();
    return l;
}

// A press and a release on the label, as a touch gives them.
void touch(QWidget *label)
{
    const QPoint c = label->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, c, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(label, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, c, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(label, &release);
}

// A page holds five candidates. Unused places are read as empty strings, so the list has five
// entries whatever the lookup found.
QStringList labels(CharacterKeypad *pad)
{
    QStringList l;
    for (int i = 0; i < 5; ++i)
        l << pad->chnPanel()->candidateLabel(i)->text();
    return l;
}
} // namespace

// The character keypads on a small pinyin table.
class TestCharacterKeypad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pinyinLookups();
    void twelfthLetter();
    void candidatePages();
    void pinyinBackspace();
    void symbolPages_data();
    void symbolPages();
    void enterDropsPinyin();
    void closing();
    void dateFieldBackspace();
    void deviceKeys();
    void withoutTable();
    void topLevelKeypadGoesLater();
    void fullTableMatchesSqlite();

private:
    // Takes a key name such as "BSP" or "CN" as well as a single character. type() sends one
    // character at a time, so a word passed to it is never taken for a key name.
    void press(const QString &key) { pad->sendContent(key); }
    void type(const QString &letters)
    {
        for (QChar c : letters)
            press(QString(c));
    }
    // Lives as long as the test object, since keypads made later still open the table inside it.
    QTemporaryDir dir;
    CharacterKeypad *pad = nullptr;
};

void TestCharacterKeypad::initTestCase()
{
    QVERIFY(dir.isValid());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
        db.setDatabaseName(dir.filePath("data.db"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("CREATE TABLE pinyin (py varchar(10), chn varchar(10))"));
        QVERIFY(q.exec("CREATE INDEX pyindex ON pinyin (py)"));
        QVERIFY(q.prepare("INSERT INTO pinyin VALUES (?, ?)"));
        const auto add = [&q](const QString &py, const QString &chn) {
            q.addBindValue(py);
            q.addBindValue(chn);
            return q.exec();
        };
        QVERIFY(add("z", QStringLiteral("在")));
        // Twelve candidates fill two pages of five and leave two for a third. The order of
        // insertion is the order the tests expect on the labels.
        for (const QString &c : QStringList{"中", "种", "重", "钟", "忠", "终", "众", "肿", "仲", "冢", "盅", "锺"})
            QVERIFY(add("zhong", c));
        QVERIFY(add("a", QStringLiteral("啊")));
        QVERIFY(add("ai", QStringLiteral("爱")));
        QVERIFY(add("ai", QStringLiteral("哀")));
        db.close();
    }
    QSqlDatabase::removeDatabase("fixture");
    CharacterKeypad::setPinyinTablePath(dir.filePath("data.db"));
}

void TestCharacterKeypad::init()
{
    // Set before instance(), because the look and the keys of a keypad depend on the device type.
    // It also undoes the type 13 that deviceKeys() leaves behind.
    setHMIDeviceType(1);
    pad = CharacterKeypad::instance();
    QVERIFY(pad->hasPinyinTable());
}

// The keypads are deleted outright, since resetKeypadSingletons() on its own may let one live
// until the event loop runs. Deleting an empty slot does nothing.
void TestCharacterKeypad::cleanup()
{
    for (int k = 0; k < KeypadSingletons::KindCount; ++k)
        delete KeypadSingletons::slot(KeypadSingletons::Kind(k)).data();
    resetKeypadSingletons();
}

void TestCharacterKeypad::pinyinLookups()
{
    press("CN");
    QCOMPARE(pad->inputMode(), int(CharacterKeypad::Chinese));
    // The keypad has not been shown, so isVisible() would be false for both panels; isVisibleTo()
    // tells which one would appear. The language key names the mode it leads to, hence "EN" while
    // in Chinese.
    QVERIFY(pad->chnPanel()->isVisibleTo(pad) && !pad->numPanel()->isVisibleTo(pad));
    QCOMPARE(pad->languageKey()->text(), QStringLiteral("EN"));
    QVERIFY(!pad->shiftKey()->isEnabled());
    press("z");
    QCOMPARE(labels(pad).first(), QStringLiteral("在"));
    // No row for "zh": blank labels, the pinyin stays.
    press("h");
    // Lookups match the whole pinyin and not its beginning: "zh" finds nothing although "zhong"
    // has twelve rows.
    QCOMPARE(labels(pad), blanks(5));
    QCOMPARE(pad->chnPanel()->pinyinLabel()->text(), QStringLiteral("zh"));
    type("ong");
    QCOMPARE(labels(pad), (QStringList{"中", "种", "重", "钟", "忠"}));
    // A candidate goes into the line and ends the pinyin.
    QSignalSpy clicked(pad->chnPanel()->candidateLabel(1), &ClickLabel::clicked);
    // Label 1 is the second candidate of the first page.
    touch(pad->chnPanel()->candidateLabel(1));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(pad->inputLine()->text(), QStringLiteral("种"));
    QCOMPARE(pad->chnPanel()->pinyinLabel()->text(), QString());
    QCOMPARE(labels(pad), blanks(5));
    // A blank label inserts nothing.
    touch(pad->chnPanel()->candidateLabel(0));
    QCOMPARE(pad->inputLine()->text(), QStringLiteral("种"));
}

// The pinyin holds eleven letters at most. The twelfth, "l", is ignored and does not push out an
// earlier one.
void TestCharacterKeypad::twelfthLetter()
{
    press("CN");
    type("abcdefghijkl");
    QCOMPARE(pad->chnPanel()->pinyinLabel()->text(), QStringLiteral("abcdefghijk"));
}

void TestCharacterKeypad::candidatePages()
{
    User user;
    pad->attachInputField(&user);
    pad->showKeypad();
    press("CN");
    type("zhong");
    ChnPanel *bar = pad->chnPanel();
    // 12 candidates at five to a page make 3 pages, numbered from 0. Paging stops at both ends:
    // "<" on page 0 and ">" on page 2 change nothing.
    QCOMPARE(bar->pageCount(), 3);
    press("<");
    QCOMPARE(bar->currentPage(), 0);
    press(">");
    QCOMPARE(labels(pad), (QStringList{"终", "众", "肿", "仲", "冢"}));
    press(">");
    QCOMPARE(labels(pad), (QStringList{"盅", "锺", "", "", ""}));
    press(">");
    QCOMPARE(bar->currentPage(), 2);
    QCOMPARE(labels(pad), (QStringList{"盅", "锺", "", "", ""}));
    press("<");
    press("<");
    QCOMPARE(labels(pad).first(), QStringLiteral("中"));
    // The page buttons reach the keypad through the mapper.
    USER_CLICK(bar->pageButton(1));
    QCOMPARE(bar->currentPage(), 1);
    // Fewer candidates after more: no earlier ones stay.
    press("BSP");
    press("BSP");
    press("BSP");
    press("BSP");
    QCOMPARE(labels(pad).first(), QStringLiteral("在"));
    QCOMPARE(labels(pad).mid(1), blanks(4));
    QCOMPARE(bar->pageCount(), 1);
}

void TestCharacterKeypad::pinyinBackspace()
{
    User user;
    pad->attachInputField(&user);
    pad->setText("xy");
    // Puts the cursor at the end with nothing selected, so that a backspace in the line takes one
    // character and not the whole text.
    pad->inputLine()->end(false);
    press("CN");
    type("ai");
    QCOMPARE(labels(pad).mid(0, 2), (QStringList{"爱", "哀"}));
    press("BSP");
    QCOMPARE(pad->chnPanel()->pinyinLabel()->text(), QStringLiteral("a"));
    QCOMPARE(labels(pad).first(), QStringLiteral("啊"));
    // A backspace eats pinyin as long as there is some. The one that removes the last letter
    // leaves the line at "xy", and only the next one shortens it to "x".
    press("BSP");
    QCOMPARE(pad->chnPanel()->pinyinLabel()->text(), QString());
    QCOMPARE(labels(pad), blanks(5));
    QCOMPARE(pad->inputLine()->text(), QStringLiteral("xy"));
    press("BSP");
    QCOMPARE(pad->inputLine()->text(), QStringLiteral("x"));
    // Space leaves the pinyin alone.
    type("ai");
    press("Space");
    QCOMPARE(pad->inputLine()->text(), QStringLiteral("x "));
    QCOMPARE(pad->chnPanel()->pinyinLabel()->text(), QStringLiteral("ai"));
}

// The columns are the keys pressed before the symbols, the mode expected on return and the text of
// the language key then. Upper case is not remembered: that row returns to the same state as the
// lower case one.
void TestCharacterKeypad::symbolPages_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("language");
    QTest::newRow("from Chinese") << QStringList{"CN"} << int(CharacterKeypad::Chinese) << "EN";
    QTest::newRow("from upper case") << QStringList{"caps"} << int(CharacterKeypad::Letters) << "CN";
    QTest::newRow("from lower case") << QStringList{} << int(CharacterKeypad::Letters) << "CN";
}

void TestCharacterKeypad::symbolPages()
{
    QFETCH(QStringList, before);
    User user;
    pad->attachInputField(&user);
    pad->showKeypad();
    // Its keys show once the keypad has had a turn of the event loop.
    QTRY_VERIFY(pad->letterKey(0)->isVisible());
    for (const QString &k : before)
        press(k);
    pad->setText(QString());
    press("*#");
    QCOMPARE(pad->inputMode(), int(CharacterKeypad::Symbols));
    // The letter keys are reused for symbols, so key 0 turns from "q" into "+".
    QCOMPARE(pad->letterKey(0)->text(), QStringLiteral("+"));
    // "&&" shows "&" and inserts one.
    QCOMPARE(pad->letterKey(22)->text(), QStringLiteral("&&"));
    USER_CLICK(pad->letterKey(22));
    // On the symbol page these two keys insert characters of their own, "_" and "~", instead of
    // switching pages or case.
    USER_CLICK(pad->symbolKey());
    USER_CLICK(pad->shiftKey());
    QCOMPARE(pad->inputLine()->text(), QStringLiteral("&_~"));
    press("<<");
    QTEST(pad->inputMode(), "mode");
    QTEST(pad->languageKey()->text(), "language");
    // Back on a letter page, always lower case.
    QCOMPARE(pad->letterKey(0)->text(), QStringLiteral("q"));
    USER_CLICK(pad->letterKey(0));
    // The same click ends up in different places: in letter mode "q" is added to the line, in
    // Chinese mode it starts a pinyin.
    if (pad->inputMode() == CharacterKeypad::Letters)
        QCOMPARE(pad->inputLine()->text(), QStringLiteral("&_~q"));
    else
        QCOMPARE(pad->chnPanel()->pinyinLabel()->text(), QStringLiteral("q"));
}

// Enter passes on the line only. The unfinished "zhong" is thrown away, so the field receives
// "ab", and the keypad closes with one accepted code and one keypadClosed.
void TestCharacterKeypad::enterDropsPinyin()
{
    User user;
    pad->attachInputField(&user);
    pad->setText("ab");
    QSignalSpy codes(pad, &My_Dialog::sendDiaLogCodeForIos);
    QSignalSpy closed(pad, &CharacterKeypad::keypadClosed);
    pad->showKeypad();
    press("CN");
    type("zhong");
    press("Enter");
    QCOMPARE(user.text, QStringLiteral("ab"));
    QCOMPARE(codes.count(), 1);
    QCOMPARE(codes.at(0).at(0).value<QDialog::DialogCode>(), QDialog::Accepted);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(pad->chnPanel()->pinyinLabel()->text(), QString());
    QVERIFY(!pad->isVisible());
    // Reopened, the keypad keeps its mode.
    pad->showKeypad();
    QCOMPARE(pad->inputMode(), int(CharacterKeypad::Chinese));
}

void TestCharacterKeypad::closing()
{
    QSignalSpy codes(pad, &My_Dialog::sendDiaLogCodeForIos);
    QSignalSpy closed(pad, &CharacterKeypad::keypadClosed);
    pad->showKeypad();
    // No field: Enter leaves it open; Esc closes with 0.
    press("Enter");
    QVERIFY(pad->isVisible());
    QCOMPARE(codes.count(), 0);
    press("Esc");
    QVERIFY(!pad->isVisible());
    QCOMPARE(codes.count(), 1);
    QCOMPARE(codes.at(0).at(0).value<QDialog::DialogCode>(), QDialog::Rejected);
    QCOMPARE(closed.count(), 1);
    // A field destroyed while open is as none.
    auto *user = new User;
    pad->attachInputField(user);
    pad->showKeypad();
    // The keypad must notice that its field is gone. Enter then behaves as with no field and
    // neither closes nor sends a code.
    delete user;
    press("Enter");
    QVERIFY(pad->isVisible());
    QCOMPARE(codes.count(), 1);
    // Closing all keypads sends 0 without keypadClosed and keeps the pinyin.
    press("CN");
    type("ai");
    // The second code comes from this call, while keypadClosed stays at the one from Esc. Code
    // that listens only to keypadClosed will not hear of this way of closing.
    closeAllKeypads();
    QCOMPARE(codes.count(), 2);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(pad->chnPanel()->pinyinLabel()->text(), QStringLiteral("ai"));
}

// In a date field a backspace removes the character before the cursor even when the result does
// not fit the validator. At position 0 there is nothing to remove. At position 4 the "4" of 2024
// goes and the cursor moves to 3.
void TestCharacterKeypad::dateFieldBackspace()
{
    DateTimeField field;
    QRegularExpressionValidator digits(QRegularExpression("\\d{4}-\\d{2}-\\d{2}"));
    pad->attachInputField(&field);
    pad->setValidator(&digits);
    pad->setText("2024-05-06");
    pad->inputLine()->setCursorPosition(0);
    press("BSP");
    QCOMPARE(pad->inputLine()->text(), QStringLiteral("2024-05-06"));
    QCOMPARE(pad->inputLine()->cursorPosition(), 0);
    pad->inputLine()->setCursorPosition(4);
    press("BSP");
    // Past the validator, which would refuse the shorter text.
    QCOMPARE(pad->inputLine()->text(), QStringLiteral("202-05-06"));
    QCOMPARE(pad->inputLine()->cursorPosition(), 3);
    // The validator has to be in place again afterwards, or later typing would go unchecked.
    QCOMPARE(pad->inputLine()->validator(), &digits);
    // A plain field keeps the ordinary backspace.
    User user;
    pad->attachInputField(&user);
    pad->setValidator(nullptr);
    pad->setText("abc");
    press("BSP");
    // One backspace empties the line here, as the text was just set and the cursor not moved,
    // unlike in pinyinBackspace().
    QCOMPARE(pad->inputLine()->text(), QString());
}

void TestCharacterKeypad::deviceKeys()
{
    // The keypad from init() was built for device type 1, so it is destroyed and a new one made
    // after the type is changed.
    cleanup();
    setHMIDeviceType(13);
    pad = CharacterKeypad::instance();
    QCOMPARE(pad->palette().color(QPalette::Window), QColor(15, 15, 70));
    QCOMPARE(pad->numPanel()->digitButton(3)->palette().color(QPalette::Active, QPalette::ButtonText),
             QColor(0, 255, 0));
    QSignalSpy codes(pad, &My_Dialog::sendDiaLogCodeForIos);
    QSignalSpy closed(pad, &CharacterKeypad::keypadClosed);
    QSignalSpy keys(pad, &CharacterKeypad::signal_kTypeKeyPressed);
    pad->showKeypad();
    // F6 neither closes the keypad nor is reported. F1 does both, and its key code goes out with
    // the signal, so the single entry in keys belongs to F1.
    QTest::keyClick(pad, Qt::Key_F6);
    QVERIFY(pad->isVisible());
    QTest::keyClick(pad, Qt::Key_F1);
    QVERIFY(!pad->isVisible());
    QCOMPARE(codes.count(), 1);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(keys.count(), 1);
    QCOMPARE(keys.at(0).at(0).toInt(), int(Qt::Key_F1));
}

void TestCharacterKeypad::withoutTable()
{
    cleanup();
    CharacterKeypad::setPinyinTablePath(dir.filePath("missing/data.db"));
    pad = CharacterKeypad::instance();
    // The path is static and outlives the keypad, so it is put back at once for the tests that
    // follow. The keypad just made keeps the missing table, as the next check shows.
    CharacterKeypad::setPinyinTablePath(dir.filePath("data.db"));
    QVERIFY(!pad->hasPinyinTable());
    press("CN");
    type("zhong");
    // Without a table the pinyin is still collected and shown; only the candidates stay blank.
    QCOMPARE(pad->chnPanel()->pinyinLabel()->text(), QStringLiteral("zhong"));
    QCOMPARE(labels(pad), blanks(5));
    QVERIFY(!QFile::exists(dir.filePath("missing/data.db")));
}

// This keypad has no parent and is a separate object from the ordinary one. After a reset it is
// still alive until the event loop runs, which the QPointer shows by turning null only then. A
// later instance() makes a new one.
void TestCharacterKeypad::topLevelKeypadGoesLater()
{
    QPointer<CharacterKeypad_2> top = CharacterKeypad_2::instance();
    QCOMPARE(top->parent(), nullptr);
    QVERIFY(top.data() != static_cast<CharacterKeypad *>(pad));
    QCOMPARE(CharacterKeypad_2::instance(), top.data());
    resetKeypadSingletons();
    QVERIFY(top);
    QTRY_VERIFY(!top);
    QVERIFY(CharacterKeypad_2::instance() != nullptr);
}

// Compares the keypad's candidates for one syllable with what the sqlite3 program reads from the
// same table. It is skipped where the table or the program is not there.
void TestCharacterKeypad::fullTableMatchesSqlite()
{
#ifndef ORVO_PINYIN_TABLE
    QSKIP("no generated pinyin table in this build");
#else
    const QString table = QStringLiteral(ORVO_PINYIN_TABLE);
    if (!QFile::exists(table) || QStandardPaths::findExecutable("sqlite3").isEmpty())
        QSKIP("needs the generated table and the sqlite3 program");
    cleanup();
    CharacterKeypad::setPinyinTablePath(table);
    pad = CharacterKeypad::instance();
    CharacterKeypad::setPinyinTablePath(dir.filePath("data.db"));
    press("CN");
    type("zhong");
    QProcess cli;
    // Neither a sort order nor a limit is given, so the rows come in the table's own order, which
    // the keypad has to keep as well.
    cli.start("sqlite3", {table, "select chn from pinyin where py='zhong'"});
    QVERIFY(cli.waitForFinished(30000));
    QStringList expected = QString::fromUtf8(cli.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // The keypad holds no more than 256 candidates, so only that many rows are expected.
    expected = expected.mid(0, 256);
    QVERIFY(!expected.isEmpty());
    QCOMPARE(pad->candidates(), expected);
#endif
}

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestCharacterKeypad)
#include "tst_characterkeypad.moc"
