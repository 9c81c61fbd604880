/*
 * Starts print runs with DataView::startPrintDataLog() and compares the text that arrives at the
 * memory driver with the expected lines. The log is written once for the suite; init() copies its
 * database into a new project and opens a view on the first log with the start at its first row,
 * so a test sets only what it is about. Chunks leave on the view's print timer, so the event loop
 * has to run before output can be seen, which waitPrinted() and the QTRY macros take care of.
 * Refusals are read from notices, filled by a handler that is set once.
 */
#include "DataLogFixture.h"
#include "DataView.h"
#include "ItemRig.h"
#include "PushButton.h"
#include "ReadLogConnection.h"
#include "RecordComboBox.h"
#include "RecordDateTimeEdit.h"
#include "RecordTableView.h"
#include "TagApi.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
// The tests pass these numbers as text, "5" for the printer and "7%1" for a reference to the
// interval tag, so a change here has to be made there too.
enum Tags { Printer = 5, Interval = 7 };
const QDateTime Base = QDateTime::fromString(QStringLiteral("2026-04-02 09:00:00"), QStringLiteral("yyyy-MM-dd hh:mm:ss"));

QString stamp(int second)
{
    return Base.addSecs(second).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}
} // namespace

// Data-log lines sent six at a time as string writes to a printer tag of a
// running project, whose PLC is the memory driver.
class TestDataLogPrinter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void oneValueNumberUnderAHeading();
    void stampsOnceWithTwoValueNumbers();
    void intervalEntries_data();
    void intervalEntries();
    void secondStartStops();
    void tagMinusOneRunsThroughWithoutWrites();
    void recordNameWithAQuote();
    void refusals_data();
    void refusals();

private:
    QStringList printed() const;
    bool waitPrinted(int chunks);
    // Looked up again on each call, because every test has a new view and with it a new timer.
    QTimer *timer() const { return view->findChild<QTimer *>(QStringLiteral("printTimer")); }
    PushButton *printButton() const { return view->findChild<PushButton *>(QStringLiteral("printButton")); }

    std::unique_ptr<ItemRig> rig;
    // Lives for the whole suite, unlike rig and view, which init() and cleanup() renew around each
    // test.
    std::unique_ptr<DataLogFixture> logs;
    DataView *view = nullptr;
    QStringList notices;
};

void TestDataLogPrinter::initTestCase()
{
    DataView::setNoticeHandler([this](const QString &title, const QString &text) {
        QCOMPARE(title, QStringLiteral("Notice"));
        notices << text;
    });
    // The log first, written by the logging thread in a folder of its own;
    // each test runs on a copy of it.
    logs.reset(new DataLogFixture);
    QVERIFY(logs->start({{QStringLiteral("Line A"), 1, 1000}, {QStringLiteral("Tank 'B'"), 2, 100}}));
    logs->post(2, 3, Base, QStringLiteral("Level"), QStringLiteral("55"));
    // Gives log 1 two rows for each of 12 seconds, value number 3 running from 100 and number 4
    // from 200. The expected lines in the tests are computed from these figures.
    for (int i = 0; i < 12; ++i) {
        logs->post(1, 3, Base.addSecs(i), QStringLiteral("Pressure"), QString::number(100 + i));
        logs->post(1, 4, Base.addSecs(i), QStringLiteral("Flow"), QString::number(200 + i));
    }
    // Stands apart in time, value number and name length: tests that ask for numbers 3 or 4 must
    // not see it, and the one that prints every row must shorten its name.
    logs->post(1, 9, Base.addSecs(20), QStringLiteral("AVeryLongTagName"), QStringLiteral("7"));
    // The log must be finished before init() copies the database file.
    QVERIFY(logs->finish());
}

void TestDataLogPrinter::cleanupTestCase()
{
    logs.reset();
}

void TestDataLogPrinter::init()
{
    rig.reset(new ItemRig);
    rig->addTag(Printer, 10, 1, QStringLiteral("VB 0"), 2000);
    rig->addTag(Interval, 3);
    // QFile::copy() does not create folders, so Logs has to exist first. The copy is in place
    // before the project starts.
    QDir().mkpath(rig->fixture.dir() + QStringLiteral("/Logs"));
    QVERIFY(QFile::copy(logs->database(), rig->fixture.dir() + QStringLiteral("/Logs/historicaldata.db")));
    QVERIFY(rig->start());
    QCOMPARE(projectDirectory(), rig->fixture.dir());
    // Drops writes made while the project was starting, so that printed() holds nothing but print
    // output.
    rig->plc()->clearWrites();

    view = new DataView;
    view->resize(600, 400);
    view->setDatalogId(1);
    view->show();
    view->setDisplay(true);
    DataLogFixture::waitDisplayDelay();
    QTRY_VERIFY(view->findChild<RecordTableView *>()->model());
    view->findChild<RecordDateTimeEdit *>(QStringLiteral("startTimeEdit"))->setText(stamp(0));
    notices.clear();
}

void TestDataLogPrinter::cleanup()
{
    // The view goes first, while the project it works with is still there; after that no
    // ReadLogConnection holder may be left.
    delete view;
    view = nullptr;
    rig.reset();
    QCOMPARE(ReadLogConnection::holders(), 0);
}

// Turns each write to the driver into one string, in the order sent. The text ends at the first
// zero byte, and what follows it in the written value is cut off.
QStringList TestDataLogPrinter::printed() const
{
    QStringList out;
    const auto writes = rig->plc()->writes();
    for (const auto &w : writes) {
        QByteArray b = w.second;
        const int zero = b.indexOf('\0');
        if (zero >= 0)
            b.truncate(zero);
        out << QString::fromLatin1(b);
    }
    return out;
}

// Waits until `chunks` chunks have gone out: the print timer sends each one
// and starts again after it, so nothing else is sent before this returns.
bool TestDataLogPrinter::waitPrinted(int chunks)
{
    QSignalSpy ticks(timer(), &QTimer::timeout);
    // The count is checked before waiting, so chunks already sent are not waited for again. A run
    // that stops too early ends in false after 20 seconds without a tick.
    while (printed().size() < chunks) {
        if (!ticks.wait(20000))
            return false;
    }
    return true;
}

void TestDataLogPrinter::oneValueNumberUnderAHeading()
{
    // As StartPrintDataLog "12,5,50,3" hands it to item 12.
    view->startPrintDataLog({QStringLiteral("5"), QStringLiteral("50"), QStringLiteral("3")});
    QCOMPARE(view->getPrintTagId(), int(Printer));
    QVERIFY(timer()->isActive());
    QCOMPARE(timer()->interval(), 50);
    // A heading and 12 value lines: chunks of 6, 6 and 1 lines.
    QVERIFY(waitPrinted(3));
    QCOMPARE(printed().size(), 3);
    // The timer may still be active right after the last chunk, so its end is waited for, not
    // checked at once.
    QTRY_VERIFY(!timer()->isActive());
    QVERIFY(printButton()->isEnabled());
    QStringList lines;
    for (int i = 0; i < 12; ++i)
        lines << stamp(i) + QStringLiteral(" ") + QString::number(100 + i) + QStringLiteral("\n");
    lines.prepend(QStringLiteral(" -----DateTime----- Pressure\n"));
    const QStringList writes = printed();
    // The heading counts as a line, so the first chunk holds it and five values, the second six
    // values and the third the last one.
    QCOMPARE(writes.at(0), lines.mid(0, 6).join(QString()));
    QCOMPARE(writes.at(1), lines.mid(6, 6).join(QString()));
    QCOMPARE(writes.at(2), lines.at(12));
    for (const auto &w : rig->plc()->writes())
        QCOMPARE(w.first, ProjectFixture::variableOf(Printer));
}

void TestDataLogPrinter::stampsOnceWithTwoValueNumbers()
{
    view->findChild<RecordDateTimeEdit *>(QStringLiteral("startTimeEdit"))->setText(stamp(10));
    // With two value numbers there is no heading. Each time gets a line of its own, followed by a
    // line for each value, so seconds 10 and 11 make 2 * 3 = 6 lines, exactly one chunk.
    view->startPrintDataLog({QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("4")});
    // 10 and 11, each with two values, then nothing of number 9.
    QTRY_COMPARE(printed().size(), 1);
    QTRY_VERIFY(!timer()->isActive());
    QCOMPARE(printed().at(0), stamp(10) + QStringLiteral("\nPressure  110\nFlow      210\n") + stamp(11)
                                  + QStringLiteral("\nPressure  111\nFlow      211\n"));

    // No value numbers: every row, names cut to ten characters.
    rig->plc()->clearWrites();
    view->findChild<RecordDateTimeEdit *>(QStringLiteral("startTimeEdit"))->setText(stamp(11));
    view->startPrintDataLog({QStringLiteral("5"), QStringLiteral("0")});
    QTRY_COMPARE(printed().size(), 1);
    // Names fill ten columns: "Flow" gets six spaces, and "AVeryLongTagName" is cut to
    // "AVeryLongT", leaving no space before its value 7. The five lines fit into one chunk.
    QCOMPARE(printed().at(0), stamp(11) + QStringLiteral("\nPressure  111\nFlow      211\n") + stamp(20)
                                  + QStringLiteral("\nAVeryLongT7\n"));
}

void TestDataLogPrinter::intervalEntries_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("interval");
    QTest::newRow("number") << "300" << 300;
    // Reads the interval from tag 7, which the test sets to 250 before starting.
    QTest::newRow("tag reference") << "7%1" << 250;
    QTest::newRow("comma entity") << "&comma;" << 0;
    // Text that is no number gives interval 0, which still prints. Only a negative interval keeps
    // the timer from starting.
    QTest::newRow("no number") << "abc" << 0;
}

void TestDataLogPrinter::intervalEntries()
{
    QFETCH(QString, entry);
    QFETCH(int, interval);
    QVERIFY(setTagValue(Interval, 250, false));
    view->startPrintDataLog({QStringLiteral("5"), entry, QStringLiteral("3")});
    // The event loop does not run in this test between starting and stopping, so even a timer of
    // interval 0 is still active here.
    QVERIFY(timer()->isActive());
    QCOMPARE(timer()->interval(), interval);
    view->stopPrintDataLog();
    QVERIFY(!timer()->isActive());
    QVERIFY(printButton()->isEnabled());
    // A negative interval prepares the lines and prints nothing.
    view->startPrintDataLog({QStringLiteral("5"), QStringLiteral("-1"), QStringLiteral("3")});
    QVERIFY(!timer()->isActive());
}

// A start during a run acts as a stop, and the one after that as a new start.
void TestDataLogPrinter::secondStartStops()
{
    const QStringList args{QStringLiteral("5"), QStringLiteral("50"), QStringLiteral("3")};
    view->startPrintDataLog(args);
    QVERIFY(waitPrinted(1));
    QCOMPARE(printed().size(), 1);
    QVERIFY(!printButton()->isEnabled());
    view->startPrintDataLog(args);
    // Only the timer sends chunks: stopped, nothing more goes out.
    QVERIFY(!timer()->isActive());
    // The button stays disabled after this kind of stop, while stopPrintDataLog() and the end of a
    // run enable it.
    QVERIFY(!printButton()->isEnabled());
    // Allows for one more chunk than the one waited for.
    QVERIFY(printed().size() <= 2);
    // Starting again begins at the first chunk.
    rig->plc()->clearWrites();
    view->startPrintDataLog(args);
    QVERIFY(waitPrinted(3));
    QCOMPARE(printed().size(), 3);
    QVERIFY(printed().first().startsWith(QStringLiteral(" -----DateTime----- Pressure\n")));
}

void TestDataLogPrinter::tagMinusOneRunsThroughWithoutWrites()
{
    // Tag -1 is accepted and the run goes through its chunks to the end, but nothing is written.
    // Tag -2 is refused with a notice, as refusals() shows.
    view->startPrintDataLog({QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("3")});
    QVERIFY(timer()->isActive());
    QTRY_VERIFY(!timer()->isActive());
    QVERIFY(printButton()->isEnabled());
    QVERIFY(printed().isEmpty());
    QVERIFY(notices.isEmpty());
}

void TestDataLogPrinter::recordNameWithAQuote()
{
    // The record is found by its name as a bound value.
    view->findChild<RecordComboBox *>(QStringLiteral("recordComboBox"))->setCurrentIndex(2);
    QCOMPARE(view->findChild<RecordComboBox *>(QStringLiteral("recordComboBox"))->currentText(), QStringLiteral("Tank 'B'"));
    view->findChild<RecordDateTimeEdit *>(QStringLiteral("startTimeEdit"))->setText(stamp(0));
    view->startPrintDataLog({QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("3")});
    QTRY_COMPARE(printed(), QStringList{QStringLiteral(" -----DateTime----- Level\n") + stamp(0) + QStringLiteral(" 55\n")});
    QVERIFY(notices.isEmpty());
}

// An empty notice means that none may appear. Too few arguments end the call silently, while the
// other refused rows each expect their own text.
void TestDataLogPrinter::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("record");
    QTest::addColumn<QString>("notice");
    QTest::newRow("too few") << QStringList{QStringLiteral("5")} << stamp(0) << 1 << QString();
    QTest::newRow("no tag") << QStringList{QStringLiteral("-2"), QStringLiteral("0")} << stamp(0) << 1
                            << "There is no tag for sending data!\nPlease choose a tag!";
    QTest::newRow("blank record") << QStringList{QStringLiteral("5"), QStringLiteral("0")} << stamp(0) << 0
                                  << "There is no record to be chose!\nPlease choose a datalog to print!";
    QTest::newRow("bad start") << QStringList{QStringLiteral("5"), QStringLiteral("0")} << "2026-04-02" << 1
                               << "Invalid Datetime!";
    // An hour after Base lies well behind the last row, which is at second 20.
    QTest::newRow("nothing after start") << QStringList{QStringLiteral("5"), QStringLiteral("0")} << stamp(3600) << 1
                                         << "There is no data record to be printed!";
    // Only numbers reach the statement: a quote in a value number is 0.
    QTest::newRow("quoted value number")
        << QStringList{QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("3') or ('1'='1")} << stamp(0) << 1
        << QString();
}

void TestDataLogPrinter::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(QString, start);
    QFETCH(int, record);
    QFETCH(QString, notice);
    view->findChild<RecordComboBox *>(QStringLiteral("recordComboBox"))->setCurrentIndex(record);
    // setText() bypasses the validator, so a date without a time can reach the start check.
    view->findChild<RecordDateTimeEdit *>(QStringLiteral("startTimeEdit"))->setText(start);
    view->startPrintDataLog(args);
    QCOMPARE(notices, notice.isEmpty() ? QStringList() : QStringList{notice});
    if (QTest::currentDataTag() == QLatin1String("quoted value number")) {
        // Value number 0 matches nothing: the heading alone goes out.
        QTRY_COMPARE(printed(), QStringList{QStringLiteral(" -----DateTime----- \n")});
        return;
    }
    QVERIFY(!timer()->isActive());
    QVERIFY(printed().isEmpty());
}

QTEST_MAIN(TestDataLogPrinter)
#include "tst_datalogprinter.moc"
