/*
 * Runs the tag functions of the runtime window against a small project that is written, loaded and
 * closed again for each data row. init() fills the shared writer, open() loads it into the window,
 * preset() gives the tags their starting values, and then one function is called and a tag is read
 * back. That order counts: changes to the writer must come before open(), and tags can be preset
 * only after it. The same functions are reached by slot name with one comma-separated text, and
 * from the script engine with separate arguments. The last two tests cover handing typed text from
 * the input field to a focused number field, including the rights check.
 */
#include "InputField.h"
#include "ItemFactory.h"
#include "ItemUtils.h"
#include "MainWin.h"
#include "NumberIOField.h"
#include "ProjectWriter.h"
#include "RuntimeWindowFixture.h"
#include "RunningScene.h"
#include "TagApi.h"
#include "ScreenScene.h"
#include "TestScene.h"
#include "UserTables.h"

#include <QApplication>
#include <QResource>
#include <QScriptEngine>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The name follows from the id, so tag 1 is "tag1"; the "print value" row expects that name in its
// output.
ProjectWriter::Tag internalTag(int id, int type, int length)
{
    ProjectWriter::Tag t;
    t.id = id;
    t.name = QStringLiteral("tag%1").arg(id);
    t.dataType = qint8(type);
    t.length = length;
    return t;
}

using Presets = QList<QPair<int, QVariant>>;

} // namespace

// QFETCH and addColumn need the type registered, and the macro must stand at global scope. The
// alias is needed because the comma inside QPair<int, QVariant> would split the macro's argument.
Q_DECLARE_METATYPE(Presets)

// The tag value functions of the runtime window, in text and script form.
class TagFunctionsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void textForms_data();
    void textForms();
    void scriptForms_data();
    void scriptForms();
    void inputFieldHandOver();
    void finishInputNeedsTheFieldsRight_data();
    void finishInputNeedsTheFieldsRight();

private:
    bool open();
    // A failed QVERIFY2 in here returns from preset() alone: the test is marked as failed, but its
    // caller runs on.
    void preset(const Presets &values);

    ProjectWriter writer;
    RuntimeWindowFixture runtime;
    // A reference to the fixture's own pointer, so it shows whichever window is open at the
    // moment. It must be declared after runtime, since members are initialised in order of
    // declaration.
    MainWin *&window = runtime.window;
    TestScene running{QStringLiteral("Local/tagfunctions"), 1};
};

void TagFunctionsTest::initTestCase()
{
    ItemFactory::addBasicItems();
    MainWin::Prompts p;
    // A warning or critical prompt during a row fails that row with the prompt's text, so no test
    // here may lead to one.
    p.warning = [](QWidget *, const QString &, const QString &text) { QFAIL(qPrintable(text)); };
    p.critical = [](const QString &, const QString &text) { QFAIL(qPrintable(text)); };
    MainWin::setPrompts(p);
}

void TagFunctionsTest::init()
{
    // Starting from a new writer drops what an earlier test added, such as the number field
    // appended to the first screen.
    writer = ProjectWriter();
    writer.withProjectIndex = true;
    writer.releaseVersion = 402;
    writer.screenResolution = QSize(800, 480);
    writer.project.screens = {1};
    ProjectWriter::Screen s;
    s.fileName = QStringLiteral("1.sr");
    s.objects << ProjectWriter::ScreenObject{QStringLiteral("ScreenScene"), {}};
    s.objects << ProjectWriter::ScreenObject{QStringLiteral("InputField"), {{QStringLiteral("id"), 40}}};
    writer.screens << s;
    // 1, 3 double; 5, 12 text; 6 int32; 7 uint32; 9 bool; 10 date-time.
    writer.tags << internalTag(1, 8, 8) << internalTag(3, 8, 8) << internalTag(5, 10, 40) << internalTag(12, 10, 40)
                << internalTag(6, 5, 4) << internalTag(7, 6, 4) << internalTag(9, 9, 1) << internalTag(10, 11, 8);
    // The print rows compare whole texts, so the time has to stand still at 2024-05-01 08:00:00.
    MainWin::setClock([] { return QDateTime(QDate(2024, 5, 1), QTime(8, 0, 0)); });
}

void TagFunctionsTest::cleanup()
{
    runtime.close();
    MainWin::setClock(nullptr);
    // The prompt set by the rights test holds a reference to a local counter, so it must not
    // outlive that test. The user tables are one shared instance and would carry rights over into
    // the next test as well.
    UserTables::setLogonPrompt({});
    UserTables &u = UserTables::instance();
    u.authorizationNumbers.clear();
    u.groupRights.clear();
    u.currentGroup = 0;
}

bool TagFunctionsTest::open()
{
    return runtime.open(writer, running) != nullptr;
}

void TagFunctionsTest::preset(const Presets &values)
{
    for (const auto &v : values)
        QVERIFY2(storeTagValue(findTag(v.first), v.second, false), qPrintable(QString::number(v.first)));
}

void TagFunctionsTest::textForms_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("args");
    QTest::addColumn<Presets>("presets");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QVariant>("expected");

    // The last day of January in a leap year: one month on there is no 31st, so the date has to
    // fall back to 29 February.
    const QVariant dt = QDateTime(QDate(2024, 1, 31), QTime(12, 0));
    // Commas separate the parts of the text form, so a comma inside the value has to be written as
    // &comma;.
    QTest::newRow("escaped comma") << "SetValue" << "5,&comma;" << Presets{{5, "old"}} << 5 << QVariant(",");
    // A percent sign marks a tag reference, as in 12%1, and so needs an escape too.
    QTest::newRow("escaped percent") << "SetValue" << "5,a&percent;&pound;" << Presets{{5, "old"}} << 5
                                     << QVariant("a%#");
    // The trailing comma makes a second, empty part, which is stored. Without the comma, as in the
    // next row, there is no value and the tag keeps "old".
    QTest::newRow("empty value") << "SetValue" << "5," << Presets{{5, "old"}} << 5 << QVariant("");
    QTest::newRow("one part") << "SetValue" << "5" << Presets{{5, "old"}} << 5 << QVariant("old");
    QTest::newRow("reference") << "SetValue" << "5,12%1" << Presets{{5, "old"}, {12, "#####"}} << 5
                               << QVariant("#####");
    // Target, factor, source tag, offset: 2 * 10 + 4 = 24. In the next row the factor 3%1 is read
    // from tag 3, giving 10 * 10 + 4 = 104.
    QTest::newRow("scaling") << "LinearScaling" << "1,2,3,4" << Presets{{3, 10.0}} << 1 << QVariant(24.0);
    QTest::newRow("scaling by reference") << "LinearScaling" << "1,3%1,3,4" << Presets{{3, 10.0}} << 1
                                          << QVariant(104.0);
    // Target, source tag, offset, divisor: (10 - 4) / 2 = 3. A divisor of zero leaves the target
    // at its old 7.
    QTest::newRow("inverse") << "InverseLinearScaling" << "1,3,4,2" << Presets{{3, 10.0}} << 1 << QVariant(3.0);
    QTest::newRow("inverse by zero") << "InverseLinearScaling" << "1,3,4,0" << Presets{{1, 7.0}, {3, 10.0}} << 1
                                     << QVariant(7.0);
    // 10 + 1.6 = 11.6 is cut to 11 for the int32 tag; rounding would give 12.
    QTest::newRow("fraction added to an integer") << "IncreaseValue" << "6,1.6" << Presets{{6, 10}} << 6
                                                  << QVariant(11);
    QTest::newRow("below zero") << "DecreaseValue" << "6,2" << Presets{{6, 1}} << 6 << QVariant(-1);
    QTest::newRow("amount no number") << "IncreaseValue" << "6,x" << Presets{{6, 10}} << 6 << QVariant(10);
    QTest::newRow("double step") << "IncreaseValue" << "1,0.25" << Presets{{1, 1.5}} << 1 << QVariant(1.75);
    QTest::newRow("invalid value") << "DecreaseValue" << "12,2" << Presets{{12, "#####"}} << 12
                                   << QVariant("#####");
    QTest::newRow("month to leap day") << "IncreaseDateTime" << "10,1 Month,1" << Presets{{10, dt}} << 10
                                       << QVariant(QDateTime(QDate(2024, 2, 29), QTime(12, 0)));
    // 13 hours before noon on the 31st is 23:00 on the 30th; the amount comes from tag 6.
    QTest::newRow("hours by reference") << "DecreaseDateTime" << "10,1 Hour,6%1" << Presets{{10, dt}, {6, 13}} << 10
                                        << QVariant(QDateTime(QDate(2024, 1, 30), QTime(23, 0)));
    QTest::newRow("unknown unit") << "IncreaseDateTime" << "10,1 Week,1" << Presets{{10, dt}} << 10 << dt;
    // 1600-01-01 is the earliest date a step may reach: a day less would be in 1599, so the tag is
    // left alone.
    QTest::newRow("before 1600") << "DecreaseDateTime" << "10,1 Day,1"
                                 << Presets{{10, QDateTime(QDate(1600, 1, 1), QTime(0, 0))}} << 10
                                 << QVariant(QDateTime(QDate(1600, 1, 1), QTime(0, 0)));
    QTest::newRow("not a date-time tag") << "IncreaseDateTime" << "6,1 Day,1" << Presets{{6, 5}} << 6 << QVariant(5);
    QTest::newRow("print time") << "PrintDateTime" << "5" << Presets{{5, "old"}} << 5
                                << QVariant("2024-05-01 08:00:00");
    // The function takes exactly one part; a second one makes it do nothing.
    QTest::newRow("print time two parts") << "PrintDateTime" << "5,6" << Presets{{5, "old"}} << 5 << QVariant("old");
    QTest::newRow("print value") << "PrintTagValue" << "5,1" << Presets{{5, "old"}, {1, 21.5}} << 5
                                 << QVariant("2024-05-01 08:00:00 tag1 21.5");
    QTest::newRow("print value one part") << "PrintTagValue" << "5" << Presets{{5, "old"}} << 5 << QVariant("old");
    QTest::newRow("set bit") << "SetBit" << "9" << Presets{{9, false}} << 9 << QVariant(true);
    QTest::newRow("reset bit") << "ResetBit" << "9" << Presets{{9, true}} << 9 << QVariant(false);
    QTest::newRow("invert bit") << "InvertBit" << "9" << Presets{{9, false}} << 9 << QVariant(true);
    QTest::newRow("invert invalid") << "InvertBit" << "12" << Presets{{12, "#####"}} << 12 << QVariant("#####");
    // Bits count from 0: setting bit 3 of 0 gives 8, and clearing bit 0 of 3 gives 2.
    QTest::newRow("set bit in tag") << "SetBitInTag" << "6,3" << Presets{{6, 0}} << 6 << QVariant(8);
    QTest::newRow("reset bit in tag") << "ResetBitInTag" << "6,0" << Presets{{6, 3}} << 6 << QVariant(2);
    // Inverting works both ways: 3 without bit 1 is 1, and 3 with bit 2 added is 7.
    QTest::newRow("invert set bit") << "InvertBitInTag" << "6,1" << Presets{{6, 3}} << 6 << QVariant(1);
    QTest::newRow("invert clear bit") << "InvertBitInTag" << "6,2" << Presets{{6, 3}} << 6 << QVariant(7);
}

void TagFunctionsTest::textForms()
{
    QFETCH(QString, function);
    QFETCH(QString, args);
    QFETCH(Presets, presets);
    QFETCH(int, tag);
    QFETCH(QVariant, expected);
    QVERIFY(open());
    preset(presets);
    QVERIFY(MainWin::isSystemFunction(function));
    // The slot is found by its name at run time. invokeMethod returns false when no slot of that
    // name takes a QString, so a renamed function fails here.
    QVERIFY(QMetaObject::invokeMethod(window, function.toLatin1().constData(), Q_ARG(QString, args)));
    const QVariant value = ::getTagValue(tag);
    // The expected type picks the comparison. Doubles need QCOMPARE's tolerance, while integers
    // and texts are compared as text, so the integer type a tag returns does not matter.
    if (expected.type() == QVariant::DateTime)
        QCOMPARE(value.toDateTime(), expected.toDateTime());
    else if (expected.type() == QVariant::Double)
        QCOMPARE(value.toDouble(), expected.toDouble());
    else if (expected.type() == QVariant::Bool)
        QCOMPARE(value.toBool(), expected.toBool());
    else
        QCOMPARE(value.toString(), expected.toString());
}

void TagFunctionsTest::scriptForms_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<Presets>("presets");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QVariant>("expected");

    // Script arguments arrive separately, so this comma needs no escape.
    QTest::newRow("text with a comma") << "HmiRuntime.SetValue(5, 'a,b')" << Presets{{5, "old"}} << 5
                                       << QVariant("a,b");
    QTest::newRow("full precision") << "HmiRuntime.SetValue(1, 3.14159265358)" << Presets{{1, 0.0}} << 1
                                    << QVariant(3.14159265358);
    // 0.5 + 1234567.8 = 1234568.3. A detour through text with six significant digits would lose
    // the end of the number.
    QTest::newRow("step keeps precision") << "HmiRuntime.IncreaseValue(1, 1234567.8)" << Presets{{1, 0.5}} << 1
                                          << QVariant(1234568.3);
    QTest::newRow("no tag") << "HmiRuntime.SetValue(0, 'x')" << Presets{{5, "old"}} << 5 << QVariant("old");
    // Tag 7 is unsigned: -1 is refused and 4 stays, rather than wrapping to a huge value.
    QTest::newRow("negative for unsigned") << "HmiRuntime.SetValue(7, -1)" << Presets{{7, 4u}} << 7 << QVariant(4);
    QTest::newRow("integer target") << "HmiRuntime.SetValue(6, 12.7)" << Presets{{6, 0}} << 6 << QVariant(12);
    QTest::newRow("scaling") << "HmiRuntime.LinearScaling(1, 2, 3, 4)" << Presets{{3, 10.0}} << 1 << QVariant(24.0);
    QTest::newRow("inverse") << "HmiRuntime.InverseLinearScaling(1, 3, 4, 0.5)" << Presets{{3, 10.0}} << 1
                             << QVariant(12.0);
    QTest::newRow("bit only on a bool") << "HmiRuntime.InvertBit(6)" << Presets{{6, 0}} << 6 << QVariant(0);
    QTest::newRow("bit on a bool") << "HmiRuntime.InvertBit(9)" << Presets{{9, true}} << 9 << QVariant(false);
    // 1 with bit 4 added is 1 + 16 = 17.
    QTest::newRow("bit in tag") << "HmiRuntime.SetBitInTag(6, 4)" << Presets{{6, 1}} << 6 << QVariant(17);
    // A quoted argument reaches the text form of the same function.
    QTest::newRow("text form from a script") << "HmiRuntime.SetBit('9')" << Presets{{9, false}} << 9
                                             << QVariant(true);
}

void TagFunctionsTest::scriptForms()
{
    QFETCH(QString, script);
    QFETCH(Presets, presets);
    QFETCH(int, tag);
    QFETCH(QVariant, expected);
    QVERIFY(open());
    preset(presets);
    const QScriptValue result = window->engine()->evaluate(script);
    // A script exception comes back as an error value rather than a failed call, so it has to be
    // asked for.
    QVERIFY2(!result.isError(), qPrintable(result.toString()));
    const QVariant value = ::getTagValue(tag);
    if (expected.type() == QVariant::Double)
        QCOMPARE(value.toDouble(), expected.toDouble());
    else if (expected.type() == QVariant::Bool)
        QCOMPARE(value.toBool(), expected.toBool());
    else
        QCOMPARE(value.toString(), expected.toString());
    // The script's GetValue and the window's smartTags must agree on the same tag.
    QCOMPARE(window->engine()->evaluate(QStringLiteral("HmiRuntime.GetValue(%1)").arg(tag)).toString(),
             window->smartTags(tag).toString());
}

void TagFunctionsTest::inputFieldHandOver()
{
    QVERIFY(open());
    InputField *field = window->lastInputField();
    QVERIFY(field);
    field->setText(QStringLiteral("12"), true);
    // Tag 9 starts as true, so a false afterwards proves that the outcome was written.
    preset({{9, true}});
    // Nothing has the focus: the text stays and the outcome is false.
    window->FinishInput(QStringLiteral("9"));
    QCOMPARE(::getTagValue(9).toBool(), false);
    QCOMPARE(field->text(), QStringLiteral("12"));
    // A text that is no tag id writes no outcome.
    preset({{9, true}});
    window->FinishInput(QStringLiteral("x"));
    QCOMPARE(::getTagValue(9).toBool(), true);
    window->ClearInput(QStringLiteral("9"));
    QCOMPARE(field->text(), QString());
}

void TagFunctionsTest::finishInputNeedsTheFieldsRight_data()
{
    QTest::addColumn<quint32>("rights");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("outcome");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<bool>("prompted");
    // 1 << 3 is 8, the fourth bit, which is the right the number field asks for: 42 is stored, the
    // input text is cleared and no logon is prompted.
    QTest::newRow("right held") << (quint32(1) << 3) << 42.0 << true << QString() << false;
    // Only the first bit is held: the tag keeps 7, the typed 42 stays in the input field and the
    // logon prompt appears.
    QTest::newRow("right missing") << quint32(1) << 7.0 << false << QStringLiteral("42") << true;
}

void TagFunctionsTest::finishInputNeedsTheFieldsRight()
{
    QFETCH(quint32, rights);
    QFETCH(double, value);
    QFETCH(bool, outcome);
    QFETCH(QString, textAfter);
    QFETCH(bool, prompted);
    // The field must be added before open(), which loads what the writer holds at that time. It
    // writes to tag 6 and asks for right 3.
    writer.screens[0].objects << ProjectWriter::ScreenObject{
        QStringLiteral("NumberIOField"),
        {{QStringLiteral("id"), 41},
         {QStringLiteral("geometry"), QRectF(60, 60, 200, 48)},
         {QStringLiteral("editMode"), 1},
         {QStringLiteral("maxLength"), 6},
         {QStringLiteral("authorizationId"), 3},
         {QStringLiteral("tagId"), 6}}};
    QVERIFY(open());
    // The project is loaded: right 3 is bit 4 of the group's rights.
    UserTables &u = UserTables::instance();
    u.authorizationNumbers[3] = 4;
    u.currentGroup = 7;
    u.groupRights[7] = rights;
    int prompts = 0;
    UserTables::setLogonPrompt([&prompts] { ++prompts; });
    // The outcome tag starts as the opposite of what is expected, so a missing write cannot pass.
    preset({{6, 7}, {9, !outcome}});
    auto *field = qobject_cast<NumberIOField *>(graphicsItemToObject(window->item(41)));
    QVERIFY(field);
    ScreenScene *scene = window->screen(1);
    QVERIFY(scene);
    // A graphics scene becomes active through this event. Sending it by hand lets the item take
    // the focus whether or not the platform activates a window.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(scene, &activate);
    scene->setFocusItem(window->item(41));
    QCOMPARE(scene->focusItem(), window->item(41));
    field->slot_textEdited(); // editing takes the tag's limits first
    window->lastInputField()->setText(QStringLiteral("42"), true);
    window->FinishInput(QStringLiteral("9"));
    QCOMPARE(::getTagValue(6).toDouble(), value);
    QCOMPARE(::getTagValue(9).toBool(), outcome);
    QCOMPARE(window->lastInputField()->text(), textAfter);
    // The test asks whether a logon was prompted, not how many times.
    QCOMPARE(prompts > 0, prompted);
}

QTEST_MAIN(TagFunctionsTest)
#include "tst_tagfunctions.moc"
