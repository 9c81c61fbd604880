/*
 * Drives string and date-time fields against a small running project and checks a 64-bit integer
 * validator on its own. In the typical path a tag value is set, deliver() passes it to the bound
 * field, keys go through the view, and Return commits the text back to the tag. A new rig is built
 * before every test function and row and removed afterwards, so tag values do not carry over. The
 * device type is process-wide and is put back by cleanup.
 */
#include "DateTimeField.h"
#include "ItemRig.h"
#include "QLongLongValidator.h"
#include "RecordingKeypad.h"
#include "RuntimeGlobals.h"
#include "StringIOField.h"
#include "TagApi.h"
#include "UserSight.h"

#include <QSignalSpy>
#include <QtTest>

// String and date-time fields on a running project, and the 64-bit validator.
class TestTextIOFields : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void strings();
    void stringInputMode();
    void dates_data();
    void dates();
    void invalidDateTimeShown();
    void systemClockNeverWrites();
    void dateKeypad();
    void longLongValidator_data();
    void longLongValidator();

private:
    // Sends text to whichever item has focus, so the view and the field must be focused first.
    void type(const QString &text);
    ItemRig *rig = nullptr;
};

namespace {
// Ids under which init() registers the tags; fields and bindings refer to them by these numbers.
enum Tags { Text = 401, Stamp = 402, PlcText = 403 };
}

void TestTextIOFields::init()
{
    rig = new ItemRig;
    rig->addTag(Text, 10, 0, QString(), 20);
    rig->addTag(Stamp, 11, 0, QString(), 8);
    rig->addTag(PlcText, 10, 1, QStringLiteral("VB 0"), 8);
    QVERIFY(rig->start());
}

void TestTextIOFields::cleanup()
{
    // The scene owns the fields added to it, so they go with the rig. The device type is reset
    // here because a failed check leaves its slot early, while cleanup() still runs.
    delete rig;
    rig = nullptr;
    setHMIDeviceType(1);
}

void TestTextIOFields::type(const QString &text)
{
    // The validator judges the text after each key, so a refused character is dropped and the
    // following ones still arrive.
    for (const QChar c : text)
        QTest::keyClicks(rig->view, QString(c));
}

void TestTextIOFields::strings()
{
    auto *f = new StringIOField;
    f->setGeometry(QRectF(0, 0, 150, 30));
    f->setTagId(Text);
    rig->scene.addItem(f);
    rig->bind(Text, f);
    QVERIFY(setTagValue(Text, QStringLiteral("hello"), false));
    rig->deliver();
    QCOMPARE(f->text(), QStringLiteral("hello"));
    // The tag accepts these 17 characters, but the field shows ten hash signs rather than a
    // shortened text.
    QVERIFY(setTagValue(Text, QStringLiteral("far too long text"), false));
    rig->deliver();
    QCOMPARE(f->text(), QString(10, QLatin1Char('#')));
    // The same text again reports success without a write.
    rig->fixture.window.clear();
    QVERIFY(f->commitText(f->displayText()));
    rig->deliver();
    QVERIFY(rig->fixture.window.ofType(1003).isEmpty());
    rig->view->setFocus();
    f->setFocus();
    type(QStringLiteral("abc"));
    QTest::keyClick(rig->view, Qt::Key_Return);
    // The typed text has replaced the hash signs instead of being added to them.
    QCOMPARE(getTagValue(Text).toString(), QStringLiteral("abc"));
}

void TestTextIOFields::stringInputMode()
{
    auto *f = new StringIOField;
    f->setProperty("editMode", int(StringIOField::Input));
    f->setTagId(PlcText);
    rig->scene.addItem(f);
    rig->bind(PlcText, f);
    f->slot_tagValueChanged(invalidValueText(), 0);
    QCOMPARE(f->text(), invalidValueText());
    // The explicit length keeps the zero bytes, which would otherwise end the array after "ab". In
    // input mode neither these bytes nor the later tag write changes what the field shows.
    rig->setPlcBytes(PlcText, QByteArray("ab\0\0\0\0\0\0", 8));
    rig->deliver();
    QCOMPARE(f->text(), invalidValueText());
    QVERIFY(setTagValue(PlcText, QStringLiteral("zz"), false));
    rig->deliver();
    QCOMPARE(f->text(), invalidValueText());
}

void TestTextIOFields::dates_data()
{
    QTest::addColumn<bool>("date");
    QTest::addColumn<bool>("time");
    QTest::addColumn<int>("varType");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");      // what the validator let through
    QTest::addColumn<QVariant>("written");  // invalid: nothing written
    const QTime noon(12, 0);
    // The tag starts at 1999-01-01 12:00, and an edit of the date alone keeps that time, hence
    // noon in these rows.
    QTest::newRow("2024-02-29") << true << false << 0 << "2024-02-29" << "2024-02-29"
                                << QVariant(QDateTime(QDate(2024, 2, 29), noon));
    QTest::newRow("2000-02-29") << true << false << 0 << "2000-02-29" << "2000-02-29"
                                << QVariant(QDateTime(QDate(2000, 2, 29), noon));
    QTest::newRow("2024-2-9") << true << false << 0 << "2024-2-9" << "2024-2-9"
                              << QVariant(QDateTime(QDate(2024, 2, 9), noon));
    // 2023 is no leap year, so the final 9 is refused and "2023-02-2" remains, a complete date
    // that is written as 2 February. 1900 behaves alike, while 2000 is divisible by 400 and takes
    // the 29th.
    QTest::newRow("2023-02-29") << true << false << 0 << "2023-02-29" << "2023-02-2"
                                << QVariant(QDateTime(QDate(2023, 2, 2), noon));
    QTest::newRow("1900-02-29") << true << false << 0 << "1900-02-29" << "1900-02-2"
                                << QVariant(QDateTime(QDate(1900, 2, 2), noon));
    // The 5 is refused because 15 cannot start an accepted year, and the two nines still arrive.
    // "199" is incomplete, so Return writes nothing.
    QTest::newRow("1599") << true << false << 0 << "1599" << "199" << QVariant();
    QTest::newRow("24:00:00") << false << true << 0 << "24" << "2" << QVariant();
    // An edit of the time alone keeps the tag's date, 1999-01-01.
    QTest::newRow("7:5:3") << false << true << 0 << "7:5:3" << "7:5:3"
                           << QVariant(QDateTime(QDate(1999, 1, 1), QTime(7, 5, 3)));
    QTest::newRow("both") << true << true << 0 << "2024-12-31 23:59:59" << "2024-12-31 23:59:59"
                          << QVariant(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)));
    // With varType 1 the stored noon is not kept and the time becomes midnight.
    QTest::newRow("date only written") << true << false << 1 << "2024-5-6" << "2024-5-6"
                                       << QVariant(QDateTime(QDate(2024, 5, 6), QTime(0, 0)));
}

void TestTextIOFields::dates()
{
    QFETCH(bool, date);
    QFETCH(bool, time);
    QFETCH(int, varType);
    QFETCH(QString, typed);
    QFETCH(QVariant, written);
    auto *f = new DateTimeField;
    f->setGeometry(QRectF(0, 0, 200, 30));
    // A field that follows the system clock refuses commits, so this has to be off for Return to
    // write.
    f->setProperty("isSystemTimeAvailable", false);
    f->setProperty("displayDate", date);
    f->setProperty("displayTime", time);
    f->setProperty("varType", varType);
    f->setTagId(Stamp);
    rig->scene.addItem(f);
    rig->bind(Stamp, f);
    // Gives the field a known value to keep the unedited half from, and the refused rows a value
    // to compare with.
    QVERIFY(setTagValue(Stamp, QDateTime(QDate(1999, 1, 1), QTime(12, 0)), false));
    rig->deliver();
    rig->view->setFocus();
    f->setFocus();
    type(typed);
    QTEST(f->text(), "kept");
    QTest::keyClick(rig->view, Qt::Key_Return);
    rig->deliver();
    if (written.isValid())
        QCOMPARE(getTagValue(Stamp).toDateTime(), written.toDateTime());
    else
        QCOMPARE(getTagValue(Stamp).toDateTime(), QDateTime(QDate(1999, 1, 1), QTime(12, 0)));
    // Whether written or refused, the typed text gives way to the field's own rendering, so
    // "2024-2-9" does not stay as typed.
    QCOMPARE(f->text(), f->displayText());
}

void TestTextIOFields::invalidDateTimeShown()
{
    DateTimeField f;
    f.setIsSystemTimeAvailable(false);
    f.slot_tagValueChanged(invalidValueText(), 0);
    // Digits turn into hash signs and separators stay. The slot is called again after each change
    // of layout so that the text follows it; a date alone is 4 + 2 + 2 digits and 2 separators, 10
    // in all.
    QCOMPARE(f.text(), QStringLiteral("####-##-## ##:##:##"));
    f.setDisplayTime(false);
    f.slot_tagValueChanged(invalidValueText(), 0);
    QCOMPARE(f.text(), QStringLiteral("####-##-##"));
    QCOMPARE(f.maxLength(), 10);
    f.setDisplayDate(false);
    f.setDisplayTime(true);
    f.slot_tagValueChanged(invalidValueText(), 0);
    QCOMPARE(f.text(), QStringLiteral("##:##:##"));
    // Past the validator, the commit checks the time itself.
    f.setTagId(Stamp);
    QVERIFY(!f.commitText(QStringLiteral("24:00:00")));
    QVERIFY(!f.commitText(QStringLiteral("12:00")));
    QCOMPARE(f.text(), QStringLiteral("##:##:##"));
}

void TestTextIOFields::systemClockNeverWrites()
{
    auto *f = new DateTimeField;
    f->setTagId(Stamp);
    rig->scene.addItem(f);
    // The clock text may appear only once the event loop runs, so this waits for it. The 5 second
    // margin below covers the time between showing and comparing.
    QTRY_VERIFY(!f->text().isEmpty());
    const QDateTime shown = QDateTime::fromString(f->text(), f->format());
    QVERIFY(qAbs(shown.secsTo(QDateTime::currentDateTime())) < 5);
    // The text is a valid date and time, so the refusal comes from the clock mode and not from the
    // format.
    QVERIFY(!f->commitText(QStringLiteral("2024-01-01 10:00:00")));
    QVERIFY(!getTagValue(Stamp).toDateTime().isValid() || getTagValue(Stamp).toDateTime().date().year() != 2024);
}

void TestTextIOFields::dateKeypad()
{
    setHMIDeviceType(4);
    // Must exist before the click so that it can record the keypad being opened.
    RecordingKeypad pad;
    auto *f = new DateTimeField;
    f->setGeometry(QRectF(0, 0, 200, 30));
    f->setIsSystemTimeAvailable(false);
    f->setDisplayTime(false);
    f->setTagId(Stamp);
    rig->scene.addItem(f);
    rig->bind(Stamp, f);
    QVERIFY(setTagValue(Stamp, QDateTime(QDate(2001, 3, 4), QTime(12, 0)), false));
    rig->deliver();
    USER_CLICK_ITEM(f, rig->view, QPointF(20, 15));
    QCOMPARE(pad.shown, QList<int>{KeypadSeam::DateTime});
    QVERIFY(pad.calls.contains(QStringLiteral("inputLength 10")));
    // The keypad opens with the current value, the field's length limit and the field's own
    // validator object, so both ways of entry obey the same rules.
    QVERIFY(pad.calls.contains(QStringLiteral("text 2001-03-04")));
    QCOMPARE(pad.validator, f->validator());
    pad.confirm(QStringLiteral("2002-4-5"));
    QCOMPARE(getTagValue(Stamp).toDateTime().date(), QDate(2002, 4, 5));
}

void TestTextIOFields::longLongValidator_data()
{
    QTest::addColumn<qlonglong>("bottom");
    QTest::addColumn<qlonglong>("top");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("state");
    const int I = QValidator::Invalid, M = QValidator::Intermediate, A = QValidator::Acceptable;
    // Below the range is intermediate when more digits could still reach it, as 5 can become 50.
    // 500 is already past 100 and more digits would only take it further. Negative ranges mirror
    // this: -5 can become -50.
    QTest::newRow("5 in 10..100") << 10LL << 100LL << "5" << M;
    QTest::newRow("500 in 10..100") << 10LL << 100LL << "500" << I;
    QTest::newRow("50 in 10..100") << 10LL << 100LL << "50" << A;
    QTest::newRow("-5 in -100..-10") << -100LL << -10LL << "-5" << M;
    QTest::newRow("-50 in -100..-10") << -100LL << -10LL << "-50" << A;
    QTest::newRow("-500 in -100..-10") << -100LL << -10LL << "-500" << I;
    QTest::newRow("space") << 0LL << 100LL << "1 2" << I;
    QTest::newRow("empty") << 0LL << 100LL << "" << M;
    // A lone minus can lead to a valid number only if the bottom is negative.
    QTest::newRow("minus, negative bottom") << -1LL << 100LL << "-" << M;
    QTest::newRow("minus, bottom 0") << 0LL << 100LL << "-" << I;
    // One more than the largest signed 64-bit value, so it cannot be converted even with the
    // widest range.
    QTest::newRow("beyond 64 bits") << std::numeric_limits<qlonglong>::min() << std::numeric_limits<qlonglong>::max()
                                    << "9223372036854775808" << I;
    // Too large for a signed 32-bit integer, so this row passes only if the value is handled in 64
    // bits.
    QTest::newRow("4294967295 in recipe range") << -2147483648LL << 4294967295LL << "4294967295" << A;
    QTest::newRow("letters") << 0LL << 100LL << "1a" << I;
}

void TestTextIOFields::longLongValidator()
{
    QFETCH(qlonglong, bottom);
    QFETCH(qlonglong, top);
    QFETCH(QString, input);
    QLongLongValidator v(bottom, top);
    int pos = 0;
    QTEST(int(v.validate(input, pos)), "state");
    // Without arguments the range starts at the lowest 64-bit value, and the top can be changed
    // through the Qt property as well.
    QLongLongValidator full;
    QCOMPARE(full.bottom(), std::numeric_limits<qlonglong>::min());
    full.setProperty("top", 7LL);
    QCOMPARE(full.top(), 7LL);
}

QTEST_MAIN(TestTextIOFields)
#include "tst_textiofields.moc"
