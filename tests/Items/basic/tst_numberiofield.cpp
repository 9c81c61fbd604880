/*
 * Checks a numeric field from both sides: arriving tag values are formatted by mode, decimals and
 * length, and entries are converted, held against type and limits and written to the tag. Before
 * each test init starts a project with tags and limits, and field builds a field bound to one of
 * the tags. Values come in by setTagValue or PLC bytes followed by deliver; entries come by keys,
 * commitText or a RecordingKeypad. The last three tests need no project value and call
 * formatInteger, display and paint directly.
 */
#include "ItemRig.h"
#include "NumberIOField.h"
#include "RecordingKeypad.h"
#include "RuntimeGlobals.h"
#include "TagApi.h"
#include "UserSight.h"

#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

// The numeric field on a running project: values in through tag updates,
// entries out through the tag service.
class TestNumberIOField : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void shows_data();
    void shows();
    void commits_data();
    void commits();
    void hint_data();
    void hint();
    void directEntryKnowsTheLimits_data();
    void directEntryKnowsTheLimits();
    void limitColours();
    void invalidPlcValue();
    void inputModeListensOnce();
    void keypad();
    void formatInteger_data();
    void formatInteger();
    void intValueRounding();
    void lcdDigits();

private:
    NumberIOField *field(int tagId, NumberIOField::ShowMode mode, int decimals, int maxLength);
    void type(const QString &text);
    ItemRig *rig = nullptr;
};

namespace {
enum Tags { Int16 = 301, Int8 = 302, Float = 303, UInt32 = 304, Limited = 305, PlcWord = 306, Int32 = 307 };
}

void TestNumberIOField::init()
{
    rig = new ItemRig;
    rig->addTag(Int16, 3);
    rig->addTag(Int8, 1);
    rig->addTag(Float, 7);
    rig->addTag(UInt32, 6);
    rig->addTag(Limited, 3);
    rig->addTag(Int32, 5);
    // The tag with a connection and an address, so that tests can set its raw bytes and its
    // quality.
    rig->addTag(PlcWord, 3, 1, QStringLiteral("VW 0"), 2);
    ProjectWriter::Limit both;
    both.tagId = Limited;
    // Slot 0 holds the upper limit and slot 3 the lower one, so Limited accepts -5 to 100. PlcWord
    // below gets an upper limit only.
    both.kinds[0] = 1;
    both.values[0] = 100;
    both.kinds[3] = 1;
    both.values[3] = -5;
    ProjectWriter::Limit plc;
    plc.tagId = PlcWord;
    plc.kinds[0] = 1;
    plc.values[0] = 100;
    // The limits belong to the project the rig starts with, so they have to be in the fixture's
    // writer before start.
    rig->fixture.writer.limits << both << plc;
    QVERIFY(rig->start());
}

void TestNumberIOField::cleanup()
{
    delete rig;
    rig = nullptr;
    // Some tests switch the global device type, which changes the hint and the use of a keypad, so
    // it is set back for the next one.
    setHMIDeviceType(1);
}

// Builds a field with the given format, adds it to the scene, which then owns it, and binds it to
// the tag so that deliver reaches it.
NumberIOField *TestNumberIOField::field(int tagId, NumberIOField::ShowMode mode, int decimals, int maxLength)
{
    auto *f = new NumberIOField;
    f->setProperty("geometry", QRectF(0, 0, 120, 30));
    f->setProperty("tagId", tagId);
    f->setProperty("showMode", int(mode));
    f->setProperty("decimals", decimals);
    f->setProperty("maxLength", maxLength);
    f->setProperty("initialized", true);
    rig->scene.addItem(f);
    rig->bind(tagId, f);
    return f;
}

// The keys go to the view, so the caller has to give the view and the field the focus first.
void TestNumberIOField::type(const QString &text)
{
    for (const QChar c : text)
        QTest::keyClicks(rig->view, QString(c));
}

void TestNumberIOField::shows_data()
{
    QTest::addColumn<int>("tagId");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    // An integer tag holds the number without its point. Two decimals put the point before the
    // last two digits.
    QTest::newRow("1234, 2 decimals") << int(Int16) << int(NumberIOField::Dec) << 2 << 10 << QVariant(1234) << "12.34";
    // maxLength is also the number of hex digits: -1 is cut to four of them and gives FFFF, while
    // 26 is 1A and is filled up with zeros to 001A.
    QTest::newRow("hex -1 in 4") << int(Int16) << int(NumberIOField::Hex) << 0 << 4 << QVariant(-1) << "FFFF";
    QTest::newRow("hex 26 in 4") << int(Int16) << int(NumberIOField::Hex) << 0 << 4 << QVariant(26) << "001A";
    // Five digits do not fit in three, so the field shows the # text instead of a shortened and
    // therefore wrong number.
    QTest::newRow("too long") << int(Int16) << int(NumberIOField::Dec) << 0 << 3 << QVariant(12345) << "#####";
    QTest::newRow("binary 5 in 8") << int(Int16) << int(NumberIOField::Bin) << 0 << 8 << QVariant(5) << "00000101";
    // Two's complement cut to four bits: 16 - 2 = 14, which is 1110.
    QTest::newRow("binary -2 in 4") << int(Int16) << int(NumberIOField::Bin) << 0 << 4 << QVariant(-2) << "1110";
    // A float tag already holds the real value, so the decimals only round it and do not move the
    // point.
    QTest::newRow("float not divided") << int(Float) << int(NumberIOField::Dec) << 2 << 10 << QVariant(3.14159)
                                       << "3.14";
}

void TestNumberIOField::shows()
{
    QFETCH(int, tagId);
    QFETCH(int, mode);
    QFETCH(int, decimals);
    QFETCH(int, maxLength);
    QFETCH(QVariant, value);
    NumberIOField *f = field(tagId, NumberIOField::ShowMode(mode), decimals, maxLength);
    QVERIFY(setTagValue(tagId, value, false));
    rig->deliver();
    QTEST(f->text(), "shown");
    QTEST(f->displayText(), "shown");
}

void TestNumberIOField::commits_data()
{
    QTest::addColumn<int>("tagId");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QVariant>("stored");
    // The reverse of showing: with two decimals the entry is multiplied by 100 before it goes to
    // the integer tag.
    QTest::newRow("12.5 as 1250") << int(Int16) << int(NumberIOField::Dec) << 2 << "12.5" << true << QVariant(1250);
    // -0.125 times 100 is -12.5, and the half is rounded away from zero to -13.
    QTest::newRow("-0.125 rounds away") << int(Int16) << int(NumberIOField::Dec) << 2 << "-0.125" << true
                                        << QVariant(-13);
    // Hex digits are taken as the bit pattern of the tag's type. In 8 bits FF is 255 - 256 = -1,
    // while 7F leaves the sign bit clear and stays 127.
    QTest::newRow("FF on int8") << int(Int8) << int(NumberIOField::Hex) << 0 << "FF" << true << QVariant(-1);
    QTest::newRow("7F on int8") << int(Int8) << int(NumberIOField::Hex) << 0 << "7F" << true << QVariant(127);
    QTest::newRow("FFFF on int16") << int(Int16) << int(NumberIOField::Hex) << 0 << "FFFF" << true << QVariant(-1);
    QTest::newRow("8 F on int32") << int(Int32) << int(NumberIOField::Hex) << 0 << "FFFFFFFF" << true << QVariant(-1);
    // The same eight digits that give -1 on the signed tag give 2^32 - 1 here.
    QTest::newRow("unsigned hex") << int(UInt32) << int(NumberIOField::Hex) << 0 << "FFFFFFFF" << true
                                  << QVariant(4294967295u);
    QTest::newRow("binary") << int(Int16) << int(NumberIOField::Bin) << 0 << "101" << true << QVariant(5);
    QTest::newRow("float") << int(Float) << int(NumberIOField::Dec) << 1 << "3.5" << true << QVariant(3.5);
    // From here on the entries are refused. The expected 7 is the value commits sets before
    // typing, so it shows that nothing was written.
    QTest::newRow("minus alone") << int(Int16) << int(NumberIOField::Dec) << 0 << "-" << false << QVariant(7);
    QTest::newRow("plus alone") << int(Int16) << int(NumberIOField::Dec) << 0 << "+" << false << QVariant(7);
    QTest::newRow("empty") << int(Int16) << int(NumberIOField::Dec) << 0 << "" << false << QVariant(7);
    // A signed 16-bit tag ends at 32767, so 40000 is refused rather than wrapped.
    QTest::newRow("beyond the type") << int(Int16) << int(NumberIOField::Dec) << 0 << "40000" << false << QVariant(7);
    QTest::newRow("above the limit") << int(Limited) << int(NumberIOField::Dec) << 0 << "101" << false << QVariant(7);
    QTest::newRow("below the limit") << int(Limited) << int(NumberIOField::Dec) << 0 << "-6" << false << QVariant(7);
}

void TestNumberIOField::commits()
{
    QFETCH(int, tagId);
    QFETCH(int, mode);
    QFETCH(int, decimals);
    QFETCH(QString, entered);
    QFETCH(bool, accepted);
    NumberIOField *f = field(tagId, NumberIOField::ShowMode(mode), decimals, 10);
    QVERIFY(setTagValue(tagId, 7, false));
    rig->deliver();
    const QString before = f->displayText();
    QSignalSpy returned(f, SIGNAL(returnPressed()));
    rig->view->setFocus();
    f->setFocus();
    // There is nothing to type for an empty entry, so Backspace removes the 7 that is shown.
    if (entered.isEmpty())
        QTest::keyClick(rig->view, Qt::Key_Backspace);
    else
        type(entered);
    QTest::keyClick(rig->view, Qt::Key_Return);
    // The signal comes only with an accepted entry. A refused one is silent and gives way to the
    // text shown before.
    QCOMPARE(returned.count(), accepted ? 1 : 0);
    QTEST(getTagValue(tagId), "stored");
    if (!accepted)
        QCOMPARE(f->text(), before);
}

void TestNumberIOField::hint_data()
{
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("hint");
    QTest::newRow("panel with keys") << 1 << 0 << "Min:-5\nMax:100";
    // This device type gets the same hint without the line break.
    QTest::newRow("touch panel") << 4 << 0 << "Min:-5Max:100";
    // Limits are stored like the tag's value, so the decimals apply to them too: -5 becomes -0.5,
    // and 100 becomes 10 without a trailing zero.
    QTest::newRow("one decimal") << 1 << 1 << "Min:-0.5\nMax:10";
}

void TestNumberIOField::hint()
{
    QFETCH(int, deviceType);
    QFETCH(int, decimals);
    setHMIDeviceType(deviceType);
    NumberIOField *f = field(Limited, NumberIOField::Dec, decimals, 10);
    // Editing is what brings the hint up to date, so the signal is emitted here in place of a key.
    emit f->textEdited();
    QTEST(f->limitHint(), "hint");
}

void TestNumberIOField::directEntryKnowsTheLimits_data()
{
    QTest::addColumn<int>("tagId");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("within the limits") << int(Limited) << 0 << "50" << true << QVariant(50);
    // The limits themselves are still allowed.
    QTest::newRow("on the low limit") << int(Limited) << 0 << "-5" << true << QVariant(-5);
    QTest::newRow("above the limit") << int(Limited) << 0 << "101" << false << QVariant(7);
    // 9.5 with one decimal is stored as 95, which is within the 100 of this tag.
    QTest::newRow("with decimals") << int(Limited) << 1 << "9.5" << true << QVariant(95);
    QTest::newRow("float tag") << int(Float) << 1 << "2.5" << true << QVariant(2.5);
}

void TestNumberIOField::directEntryKnowsTheLimits()
{
    QFETCH(int, tagId);
    QFETCH(int, decimals);
    QFETCH(QString, entered);
    QFETCH(bool, accepted);
    // Entered straight into the field, with no keypad opened before.
    NumberIOField *f = field(tagId, NumberIOField::Dec, decimals, 10);
    QVERIFY(setTagValue(tagId, 7, false));
    rig->deliver();
    QCOMPARE(f->commitText(entered), accepted);
    QTEST(getTagValue(tagId), "stored");
}

void TestNumberIOField::limitColours()
{
    NumberIOField *f = field(PlcWord, NumberIOField::Dec, 0, 10);
    f->setBrush(QBrush(Qt::green));
    // Set again once the brush is green, the colour the field has to return to when the value is
    // back within the limit.
    f->setProperty("initialized", true);
    QSignalSpy flash(f, SIGNAL(limitFlash(bool)));
    // Low byte first, these are 5, 200, 300 and 6 against an upper limit of 100.
    const QList<QByteArray> values{QByteArray::fromHex("0500"), QByteArray::fromHex("c800"),
                                   QByteArray::fromHex("2c01"), QByteArray::fromHex("0600")};
    QList<QColor> colours;
    for (const QByteArray &v : values) {
        rig->setPlcBytes(PlcWord, v);
        rig->deliver();
        colours << f->brush().color();
    }
    QCOMPARE(colours, (QList<QColor>{Qt::green, Qt::red, Qt::red, Qt::green}));
    // Only a crossing emits the signal: true when 200 passes the limit and false when 6 is back
    // below it. The step from 200 to 300 stays beyond the limit and emits nothing.
    QCOMPARE(flash.count(), 2);
    QCOMPARE(flash.at(0).at(0).toBool(), true);
    QCOMPARE(flash.at(1).at(0).toBool(), false);
    QCOMPARE(f->text(), QStringLiteral("6"));
    // State 4 colours as 1, state 5 as 2.
    f->slot_tagValueChanged(1, 5);
    QCOMPARE(f->brush().color(), QColor(Qt::yellow));
    f->slot_tagValueChanged(1, 4);
    QCOMPARE(f->brush().color(), QColor(Qt::red));
    // The two states above add one signal between them, from two to three.
    QCOMPARE(flash.count(), 3);
}

void TestNumberIOField::invalidPlcValue()
{
    NumberIOField *f = field(PlcWord, NumberIOField::Dec, 0, 10);
    rig->setPlcBytes(PlcWord, QByteArray::fromHex("0700"));
    rig->deliver();
    QCOMPARE(f->text(), QStringLiteral("7"));
    // Delivers the bad quality several times in a row. Afterwards the last good value, 7, must no
    // longer be shown.
    for (int i = 0; i < 4; ++i) {
        rig->plc()->setQuality(ProjectFixture::variableOf(PlcWord), 1);
        rig->deliver();
    }
    QCOMPARE(f->text(), QStringLiteral("#####"));
    // A screen not shown ignores values.
    QEvent deactivate(QEvent::WindowDeactivate);
    // Makes the scene inactive at once, without hiding the view. The 9 that follows must not
    // replace the # text.
    QApplication::sendEvent(&rig->scene, &deactivate);
    QVERIFY(!rig->scene.isActive());
    f->slot_tagValueChanged(9, 0);
    QCOMPARE(f->text(), QStringLiteral("#####"));
}

void TestNumberIOField::inputModeListensOnce()
{
    NumberIOField *f = field(Int16, NumberIOField::Dec, 0, 10);
    f->setProperty("editMode", int(NumberIOField::Input));
    // A text that no value would produce, so an overwrite by the tag would show.
    f->setText(QStringLiteral("keep"));
    setTagValue(Int16, 4, false);
    rig->deliver();
    // The first value is kept in value() but does not touch the text. The second, 9, does not even
    // reach value().
    QCOMPARE(f->value(), 4.0);
    QCOMPARE(f->text(), QStringLiteral("keep"));
    setTagValue(Int16, 9, false);
    rig->deliver();
    QCOMPARE(f->value(), 4.0);
}

void TestNumberIOField::keypad()
{
    setHMIDeviceType(4);
    // Records what the field asks of a keypad and lets the test answer in its place, so it has to
    // exist before the click.
    RecordingKeypad pad;
    NumberIOField *f = field(Limited, NumberIOField::Hex, 0, 6);
    setTagValue(Limited, 10, false);
    rig->deliver();
    USER_CLICK_ITEM(f, rig->view, QPointF(20, 15));
    QCOMPARE(pad.shown, QList<int>{KeypadSeam::Numeric});
    // The keypad works with the field's own validator, so both judge an entry by the same rules.
    QCOMPARE(pad.validator, f->validator());
    QVERIFY(pad.validator);
    QVERIFY(pad.calls.contains(QStringLiteral("base 16")));
    QVERIFY(pad.calls.contains(QStringLiteral("point 0")));
    QVERIFY(pad.calls.contains(QStringLiteral("maxLength 6")));
    // The keypad starts from the shown text: 10 is A in hex, filled up to six digits.
    QVERIFY(pad.calls.contains(QStringLiteral("text 00000A")));
    // The limits follow the mode as well: -5 in six hex digits is FFFFFB, and 100 is 64, without
    // leading zeros.
    QVERIFY(pad.calls.contains(QStringLiteral("hint Min:FFFFFB") + QStringLiteral("Max:64")));
    // The entry is read in the field's base: 1F is 31, within the limit of 100.
    pad.confirm(QStringLiteral("1F"));
    QCOMPARE(getTagValue(Limited), QVariant(31));
    // A cancelled keypad writes nothing; a second confirm reaches no field.
    USER_CLICK_ITEM(f, rig->view, QPointF(20, 15));
    pad.cancel();
    pad.confirm(QStringLiteral("2"));
    QCOMPARE(getTagValue(Limited), QVariant(31));
    // With a keyboard item serving the field no keypad opens.
    f->setUseKeyboard(true);
    USER_CLICK_ITEM(f, rig->view, QPointF(20, 15));
    // The two are from the earlier clicks; the third click added none.
    QCOMPARE(pad.shown.size(), 2);
}

void TestNumberIOField::formatInteger_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("overflow");
    QTest::newRow("hex pad") << qint64(255) << int(NumberIOField::Hex) << 4 << "00FF" << false;
    // Too many digits are still returned in full. Only the overflow flag reports it, and the
    // caller decides what to show.
    QTest::newRow("hex over") << qint64(0x12345) << int(NumberIOField::Hex) << 4 << "12345" << true;
    // Two hex digits are 8 bits: 256 - 2 = 254, which is FE. The sign is absorbed by the width, so
    // this is no overflow.
    QTest::newRow("hex negative") << qint64(-2) << int(NumberIOField::Hex) << 2 << "FE" << false;
    // In decimal the minus sign counts as a character, so "-42" needs three and overflows a width
    // of 2.
    QTest::newRow("dec") << qint64(-42) << int(NumberIOField::Dec) << 2 << "-42" << true;
    // Forty digits go past 32 bits, so the cut to the width has to be made in 64-bit arithmetic.
    QTest::newRow("bin negative wide") << qint64(-1) << int(NumberIOField::Bin) << 40 << QString(40, '1') << false;
}

void TestNumberIOField::formatInteger()
{
    QFETCH(qint64, value);
    QFETCH(int, mode);
    QFETCH(int, width);
    bool overflow = false;
    QTEST(NumberIOField::formatInteger(value, NumberIOField::ShowMode(mode), width, &overflow), "text");
    QTEST(overflow, "overflow");
}

void TestNumberIOField::intValueRounding()
{
    NumberIOField f;
    // Halves are rounded away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
    f.display(2.5);
    QCOMPARE(f.property("intValue").toInt(), 3);
    f.display(-2.5);
    QCOMPARE(f.property("intValue").toInt(), -3);
    // An output field only shows: it must take neither the focus nor mouse buttons.
    f.setProperty("editMode", int(NumberIOField::Output));
    QVERIFY(!(f.flags() & QGraphicsItem::ItemIsFocusable));
    QCOMPARE(f.acceptedMouseButtons(), Qt::NoButton);
}

void TestNumberIOField::lcdDigits()
{
    NumberIOField f;
    f.setGeometry(QRectF(0, 0, 130, 50));
    f.setEditMode(NumberIOField::Output);
    f.setLcdDisplay(true);
    f.setPen(QPen(Qt::black));
    f.setBrush(QBrush(Qt::white));
    f.display(18);
    QImage img(130, 50, QImage::Format_ARGB32);
    // A colour the field does not use, so the white found at the corner proves that the background
    // was painted.
    img.fill(Qt::gray);
    QPainter p(&img);
    // Painted straight into the image with no style option and no widget, so paint must not rely
    // on either.
    f.paint(&p, nullptr, nullptr);
    p.end();
    // Segments 20 long, characters 24 apart from x 43, 5 from the top.
    QCOMPARE(img.pixelColor(61, 12), QColor(Qt::black)); // "1", upper right
    // The first character covers x 43 to 63, so 61 lies on its right-hand segments and 52 in its
    // middle. The second starts 24 further, at 67, which puts 76 near its middle.
    QCOMPARE(img.pixelColor(61, 35), QColor(Qt::black)); // "1", lower right
    QCOMPARE(img.pixelColor(52, 7), QColor(Qt::white));  // "1" has no top
    QCOMPARE(img.pixelColor(76, 7), QColor(Qt::black));  // "8", top
    QCOMPARE(img.pixelColor(76, 25), QColor(Qt::black)); // "8", middle
    QCOMPARE(img.pixelColor(2, 2), QColor(Qt::white));   // filled background
    // "#####" is drawn as text, not as digits.
    f.slot_tagValueChanged(QStringLiteral("#####"), 0);
    QCOMPARE(f.text(), QStringLiteral("#####"));
}

QTEST_MAIN(TestNumberIOField)
#include "tst_numberiofield.moc"
