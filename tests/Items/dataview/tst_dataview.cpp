/*
 * Drives a live DataView through its named child widgets and compares what it shows with the rows
 * a DataLogFixture wrote to a log file. init() starts a fixture with two logs and points
 * tagState().projectDir at its directory; a test then fills a log, opens the view and reads the
 * status line, page label and table. Expected values come from row times one second apart, or from
 * an SQL count taken without the view. cleanup() deletes the view before the fixture and checks
 * that the shared reader connection has no holder left. A test that replaces the fixture must set
 * projectDir again.
 */
#include "AlarmLogEvent.h"
#include "AlarmLogModel.h"
#include "DataLogFixture.h"
#include "DataView.h"
#include "PushButton.h"
#include "ReadLogConnection.h"
#include "RecordComboBox.h"
#include "RecordDateTimeEdit.h"
#include "RecordTableView.h"
#include "TagServiceState.h"
#include "UserSight.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSet>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {
// Row i of a filled log is stamped i seconds after this moment, so 250 rows run from stamp(0) to
// stamp(249).
const QDateTime Base = QDateTime::fromString(QStringLiteral("2026-03-01 08:00:00"), QStringLiteral("yyyy-MM-dd hh:mm:ss"));

// Writes a time as the log stores it. The fields are zero-padded and go from year to second, so
// comparing these texts in SQL with >= and <= orders them by time.
QString stamp(int second)
{
    return Base.addSecs(second).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}
} // namespace

// The data-log view on logs the logging thread wrote: records, pages,
// time filter, newest-first refresh and the shared reader connection.
class TestDataView : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstPageAndPaging();
    void previousOnFirstPageAndBlankRecordQueryNothing();
    void timeFilter_data();
    void timeFilter();
    void invalidEndTimeKeepsTheOldOne();
    void nextWithoutStartTimeMovesOn();
    void wrappedRingPages();
    void freshViewStartsAtTheOldestRow_data();
    void freshViewStartsAtTheOldestRow();
    void pageCountFollowsRowsRewrittenInPlace_data();
    void pageCountFollowsRowsRewrittenInPlace();
    void pageCountLeavesOutBlankRows_data();
    void pageCountLeavesOutBlankRows();
    void newestFirstFollowsTheLog();
    void eventsDuringALoadWaitForItsEnd();
    void languageAndFontChangeReload();
    void failedProbeIsRetried();
    void destroyedViewLeavesAlarmHistoryWorking();

private:
    DataView *makeView(int datalogId = 1);
    template <typename T>
    T *child(const char *name) const
    {
        return view->findChild<T *>(QString::fromLatin1(name));
    }
    QString info() const { return child<QLineEdit>("infoLine")->text(); }
    QString pageText() const { return child<QLabel>("pageLabel")->text(); }
    // Null while the view shows no data, as after an empty record is chosen. A load that ran
    // installs another model, so an unchanged pointer is the tests' sign that no page was read.
    QAbstractItemModel *table() const { return child<RecordTableView>("recordTableView")->model(); }
    // Counts a missing model as no rows, so it can be polled before the first page has arrived.
    int rows() const { return table() ? table()->rowCount() : 0; }
    QString cell(int row, int column) const { return table()->index(row, column).data().toString(); }
    // A user's click on the named button; a button they cannot see fails the test.
    void click(const char *button)
    {
        PushButton *b = child<PushButton>(button);
        USER_CLICK(b);
    }
    int sqliteCount(const QString &where);

    std::unique_ptr<DataLogFixture> logs;
    DataView *view = nullptr;
};

void TestDataView::init()
{
    logs.reset(new DataLogFixture);
    QVERIFY(logs->ok());
    // Log 1 takes 1000 rows, more than the tests using it write, so it does not wrap; log 2 stays
    // empty.
    QVERIFY(logs->start({{QStringLiteral("Temperatures"), 1, 1000}, {QStringLiteral("Empty"), 2, 50}}));
    tagState().projectDir = logs->dir();
}

// Runs after a failed test too, so view may be null or still live. The view goes first, while the
// log directory it reads is still there; only then can the holder count be expected to be zero.
void TestDataView::cleanup()
{
    delete view;
    view = nullptr;
    logs.reset();
    tagState().projectDir.clear();
    QCOMPARE(ReadLogConnection::holders(), 0);
}

// Gives the view its log id before it is shown and switched on, then waits out the fixture's
// display delay. Returning does not promise a loaded page: callers that need one wait for it with
// a QTRY macro.
DataView *TestDataView::makeView(int datalogId)
{
    view = new DataView;
    view->resize(640, 400);
    view->setDatalogId(datalogId);
    view->show();
    view->setDisplay(true);
    DataLogFixture::waitDisplayDelay();
    return view;
}

// Asks the file rather than the view. No output gives -1, which no real count equals, so a query
// that failed is not taken for an empty log.
int TestDataView::sqliteCount(const QString &where)
{
    const QStringList out = logs->sqlite3(QStringLiteral("select count(*) from datalog_1 ") + where);
    return out.isEmpty() ? -1 : out.first().toInt();
}

// Follows the two orders a view can be in. It opens newest first, and the first Next only switches
// to logged order on page 1; from there 250 rows at 100 a page give 100, 100 and 50.
void TestDataView::firstPageAndPaging()
{
    logs->fill(1, 250, Base);
    QVERIFY(logs->finish());
    makeView();
    QTRY_COMPARE(pageText(), QStringLiteral("1 / 3"));
    auto *records = child<RecordComboBox>("recordComboBox");
    // The blank item, Temperatures and Empty, in that order.
    QCOMPARE(records->count(), 3);
    QCOMPARE(records->currentText(), QStringLiteral("Temperatures"));
    QCOMPARE(rows(), 100);
    QCOMPARE(info(), QStringLiteral("Operation succeed. Current log file contains 250 items "));
    // Newest first until the operator pages; the start field took row 1's time.
    QCOMPARE(cell(0, 3), stamp(249));
    QCOMPARE(child<RecordDateTimeEdit>("startTimeEdit")->text(), stamp(0));

    // The first Next leaves the newest-first order and starts again at page 1.
    click("nextButton");
    QCOMPARE(pageText(), QStringLiteral("1 / 3"));
    QCOMPARE(cell(0, 3), stamp(0));
    // Index 0 is the logged order and index 1 newest first. Leaving newest first also stops the
    // refresh timer, so no refresh replaces the page the operator is reading.
    QCOMPARE(child<RecordComboBox>("sortComboBox")->currentIndex(), 0);
    QVERIFY(!child<QTimer>("refreshTimer")->isActive());
    const int all = sqliteCount(QStringLiteral("where DateTime >= '%1'").arg(stamp(0)));
    QCOMPARE(all, 250);
    click("nextButton");
    QCOMPARE(pageText(), QStringLiteral("2 / 3"));
    QCOMPARE(rows(), 100);
    QCOMPARE(cell(0, 3), stamp(100));
    click("nextButton");
    QCOMPARE(pageText(), QStringLiteral("3 / 3"));
    QCOMPARE(rows(), all - 200);
    QCOMPARE(cell(rows() - 1, 3), stamp(249));
    QCOMPARE(info(), QStringLiteral("Operation succeed."));

    // Past the end: nothing new, the last page stays.
    click("nextButton");
    QCOMPARE(info(), QStringLiteral("No more data to be viewed."));
    QCOMPARE(pageText(), QStringLiteral("3 / 3"));
    // page() counts from 0, so 2 is the third page: the refused Next did not move it.
    QCOMPARE(view->page(), 2);
    QCOMPARE(rows(), 50);
    click("previousButton");
    QCOMPARE(pageText(), QStringLiteral("2 / 3"));
    QCOMPARE(cell(0, 3), stamp(100));
    // Hidden columns: row number and value number.
    auto *tv = child<RecordTableView>("recordTableView");
    QVERIFY(tv->isColumnHidden(0));
    QVERIFY(tv->isColumnHidden(5));
    QCOMPARE(table()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("TagName"));
}

void TestDataView::previousOnFirstPageAndBlankRecordQueryNothing()
{
    logs->fill(1, 30, Base);
    QVERIFY(logs->finish());
    makeView();
    QTRY_COMPARE(rows(), 30);
    QAbstractItemModel *shown = table();
    QSignalSpy texts(child<QLineEdit>("infoLine"), &QLineEdit::textChanged);
    click("previousButton");
    // One change only: a load would have set the waiting text first and so counted two.
    QCOMPARE(texts.count(), 1);
    QCOMPARE(info(), QStringLiteral("No more data to be viewed."));
    QCOMPARE(table(), shown);

    // The blank item reads no page; the table keeps what it had.
    texts.clear();
    child<RecordComboBox>("recordComboBox")->setCurrentIndex(0);
    QCOMPARE(texts.count(), 0);
    QCOMPARE(table(), shown);

    // An empty record shows nothing, and the label keeps its text.
    const QString label = pageText();
    child<RecordComboBox>("recordComboBox")->setCurrentIndex(2);
    QCOMPARE(info(), QStringLiteral("No more data to be viewed."));
    QCOMPARE(table(), nullptr);
    QCOMPARE(pageText(), label);
    // Next on it leaves the page index at the first page, not before it.
    click("nextButton");
    QCOMPARE(info(), QStringLiteral("No more data to be viewed."));
    QCOMPARE(view->page(), 0);
}

void TestDataView::timeFilter_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // Rows on the first page, at most 100, not the number of rows that match.
    QTest::addColumn<int>("expectedRows");
    QTest::addColumn<QString>("label");
    QTest::newRow("20 rows") << 100 << 119 << 20 << QStringLiteral("1 / 1");
    QTest::newRow("one row") << 7 << 7 << 1 << QStringLiteral("1 / 1");
    // Seconds 0 to 100 are 101 rows, one more than a page holds, so the page shows 100 and the
    // label announces a second one.
    QTest::newRow("101 rows") << 0 << 100 << 100 << QStringLiteral("1 / 2");
    // Seconds 150 to 249 are exactly 100 rows, which must not add an empty second page.
    QTest::newRow("no end") << 150 << -1 << 100 << QStringLiteral("1 / 1");
}

void TestDataView::timeFilter()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, expectedRows);
    QFETCH(QString, label);
    logs->fill(1, 250, Base);
    QVERIFY(logs->finish());
    makeView();
    // The opening load fills the start field itself, so it has to be over before the field is set
    // below.
    QTRY_COMPARE(pageText(), QStringLiteral("1 / 3"));
    child<RecordDateTimeEdit>("startTimeEdit")->setText(stamp(from));
    if (to >= 0) {
        click("endTimeButton");
        QVERIFY(child<RecordDateTimeEdit>("endTimeEdit")->isEnabled());
        child<RecordDateTimeEdit>("endTimeEdit")->setText(stamp(to));
    }
    click("goButton");
    QCOMPARE(rows(), expectedRows);
    QCOMPARE(pageText(), label);
    QCOMPARE(info(), QStringLiteral("Operation succeed."));
    QCOMPARE(cell(0, 3), stamp(from));
    const QString where = to >= 0 ? QStringLiteral("where DateTime >= '%1' and DateTime <= '%2'").arg(stamp(from), stamp(to))
                                  : QStringLiteral("where DateTime >= '%1'").arg(stamp(from));
    QCOMPARE(qMin(100, sqliteCount(where)), expectedRows);
}

void TestDataView::invalidEndTimeKeepsTheOldOne()
{
    logs->fill(1, 50, Base);
    QVERIFY(logs->finish());
    makeView();
    QTRY_COMPARE(rows(), 50);
    auto *end = child<RecordDateTimeEdit>("endTimeEdit");
    click("endTimeButton");
    end->setText(stamp(9));
    click("goButton");
    QCOMPARE(rows(), 10);
    QAbstractItemModel *shown = table();

    const QStringList bad = {QString(), QStringLiteral("2026-13-01 00:00:00"), QStringLiteral("yesterday")};
    for (const QString &text : bad) {
        end->setText(text);
        QSignalSpy texts(child<QLineEdit>("infoLine"), &QLineEdit::textChanged);
        click("goButton");
        QCOMPARE(info(), QStringLiteral("Invalid Datetime!"));
        QCOMPARE(end->text(), stamp(9));
        QCOMPARE(table(), shown);
        // The waiting text is what a load sets first; its absence shows that the time was refused
        // before a query. The spy keeps one argument list per signal, hence the braces.
        QVERIFY(!texts.contains({QStringLiteral("Reading Database,Please wait...")}));
    }
    // A bad start puts the last good one back.
    child<RecordDateTimeEdit>("startTimeEdit")->setText(QStringLiteral("nonsense"));
    click("goButton");
    QCOMPARE(info(), QStringLiteral("Invalid Datetime!"));
    QCOMPARE(child<RecordDateTimeEdit>("startTimeEdit")->text(), stamp(0));
    // Unchecking clears and disables the end field.
    click("endTimeButton");
    QVERIFY(!end->isEnabled());
    QVERIFY(end->text().isEmpty());
}

// Unlike in firstPageAndPaging, the view is already in logged order when Next is clicked, so the
// first click goes on to page 2 instead of starting again at page 1.
void TestDataView::nextWithoutStartTimeMovesOn()
{
    // The screen opens while the record is still empty: no start time yet.
    makeView();
    QTRY_COMPARE(info(), QStringLiteral("No more data to be viewed."));
    logs->fill(1, 250, Base);
    QVERIFY(logs->finish());
    child<RecordDateTimeEdit>("startTimeEdit")->setText(QString());
    // Logged order chosen with no valid start: the view keeps no start time.
    child<RecordComboBox>("sortComboBox")->setCurrentIndex(0);
    QCOMPARE(info(), QStringLiteral("Invalid Datetime!"));
    click("nextButton");
    QCOMPARE(pageText(), QStringLiteral("2 / 3"));
    QCOMPARE(cell(0, 3), stamp(100));
    click("nextButton");
    QCOMPARE(pageText(), QStringLiteral("3 / 3"));
    QCOMPARE(rows(), 50);
    click("nextButton");
    QCOMPARE(info(), QStringLiteral("No more data to be viewed."));
    QCOMPARE(pageText(), QStringLiteral("3 / 3"));
    click("previousButton");
    click("previousButton");
    QCOMPARE(pageText(), QStringLiteral("1 / 3"));
    QCOMPARE(cell(0, 3), stamp(0));
}

void TestDataView::wrappedRingPages()
{
    // A ring of 300 that has taken 400 rows: rows 1 to 100 hold the newest.
    logs.reset();
    // The old fixture is destroyed on its own first; reset(new ...) alone would build the second
    // while the first still lives.
    logs.reset(new DataLogFixture);
    tagState().projectDir = logs->dir();
    QVERIFY(logs->start({{QStringLiteral("Ring"), 1, 300}}));
    logs->fill(1, 400, Base);
    QVERIFY(logs->finish());
    QCOMPARE(sqliteCount(QString()), 300);
    makeView();
    QTRY_COMPARE(pageText(), QStringLiteral("1 / 3"));
    // Row 100 holds the 400th value, the newest; sorted by time it comes first though it lies in
    // the middle of the slots.
    QCOMPARE(cell(0, 3), stamp(399));
    QCOMPARE(info(), QStringLiteral("Operation succeed. Current log file contains 300 items "));
    // Row 1 now holds the 301st value; the oldest row held is the 101st.
    QCOMPARE(child<RecordDateTimeEdit>("startTimeEdit")->text(), stamp(100));

    child<RecordDateTimeEdit>("startTimeEdit")->setText(stamp(100));
    click("goButton");
    const int matching = sqliteCount(QStringLiteral("where DateTime >= '%1'").arg(stamp(100)));
    QCOMPARE(matching, 300);
    QCOMPARE(pageText(), QStringLiteral("1 / 3"));
    // The three pages hold every row of the range once.
    QSet<QString> seen;
    // seen counts distinct times and shown counts rows. Both being 300 rules out a row repeated on
    // two pages as well as one left out, since no two rows share a second.
    int shown = 0;
    for (int page = 0; page < 3; ++page) {
        if (page > 0)
            click("nextButton");
        QCOMPARE(pageText(), QStringLiteral("%1 / 3").arg(page + 1));
        for (int r = 0; r < rows(); ++r)
            seen.insert(cell(r, 3));
        shown += rows();
    }
    QCOMPARE(shown, matching);
    QCOMPARE(seen.size(), matching);
    QVERIFY(seen.contains(stamp(100)) && seen.contains(stamp(399)) && !seen.contains(stamp(99)));
}

void TestDataView::freshViewStartsAtTheOldestRow_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("written");
    QTest::newRow("a full ring of 300 after 40 more rows") << 300 << 340;
    QTest::newRow("not yet full") << 50 << 20;
    QTest::newRow("just full") << 50 << 50;
    QTest::newRow("one past full") << 50 << 51;
    // After a whole number of rounds the oldest row is back in slot 1, though 50 rows are gone.
    QTest::newRow("two whole rounds") << 50 << 100;
    // The fixed seed gives the same 25 rings in each run, so a case that failed can be run again
    // by name.
    QRandomGenerator random(71008);
    for (int i = 0; i < 25; ++i) {
        const int size = 1 + random.bounded(150);
        // From 1 row to 3 * size + 1, so a ring may be part full, or go round three times and take
        // one row more.
        const int written = 1 + random.bounded(3 * size + 1);
        QTest::newRow(qPrintable(QStringLiteral("generated %1: ring of %2, %3 rows").arg(i).arg(size).arg(written)))
            << size << written;
    }
}

// A view opened on a ring that went round starts from the oldest row the
// log holds, so its range (and the newest-first refresh, which reads from
// that start) shows every row held.
void TestDataView::freshViewStartsAtTheOldestRow()
{
    QFETCH(int, size);
    QFETCH(int, written);
    // A ring holds the last `size` rows written, one a second.
    const int held = qMin(size, written);
    // 51 rows in a ring of 50 give held 50 and oldest 1: only stamp(0) is gone.
    const int oldest = written - held;

    logs.reset();
    logs.reset(new DataLogFixture);
    tagState().projectDir = logs->dir();
    QVERIFY(logs->start({{QStringLiteral("Ring"), 1, size}}));
    logs->fill(1, written, Base);
    QVERIFY(logs->finish());
    view = new DataView;
    view->resize(640, 400);
    view->setDatalogId(1);
    // Larger than the rings used here, so one page shows the whole log. It is set before the view
    // is displayed, which is why makeView() is not used.
    view->setRowsPerPage(1000);
    view->show();
    view->setDisplay(true);
    DataLogFixture::waitDisplayDelay();
    QTRY_COMPARE(rows(), held);
    QCOMPARE(child<RecordDateTimeEdit>("startTimeEdit")->text(), stamp(oldest));
    QMetaObject::invokeMethod(view, "slot_timer_refreshData");
    QCOMPARE(rows(), held);
    QCOMPARE(cell(0, 3), stamp(written - 1));
    QCOMPARE(cell(held - 1, 3), stamp(oldest));
    // Go in the logged order (the slots' order): the same rows, once each.
    click("goButton");
    QCOMPARE(pageText(), QStringLiteral("1 / 1"));
    QSet<QString> seen;
    for (int r = 0; r < rows(); ++r)
        seen.insert(cell(r, 3));
    QCOMPARE(seen.size(), held);
    QVERIFY(seen.contains(stamp(oldest)) && seen.contains(stamp(written - 1)));
}

void TestDataView::pageCountFollowsRowsRewrittenInPlace_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // The ring is full: new rows overwrite the oldest, the row numbers and
    // the log's line count stay, only the rows the filter lets through change.
    QTest::newRow("more match") << 100 << -1 << QStringLiteral("1 / 2") << QStringLiteral("1 / 3");
    // 300 rows match at first; the new ones lie past second 299 and overwrite 100 that matched,
    // which leaves 200.
    QTest::newRow("fewer match") << 0 << 299 << QStringLiteral("1 / 3") << QStringLiteral("1 / 2");
}

void TestDataView::pageCountFollowsRowsRewrittenInPlace()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, before);
    QFETCH(QString, after);
    logs.reset();
    logs.reset(new DataLogFixture);
    tagState().projectDir = logs->dir();
    QVERIFY(logs->start({{QStringLiteral("Ring"), 1, 300}}));
    QVERIFY(logs->fill(1, 300, Base));
    // Waits for the rows but keeps the writer running, as the same log takes more rows below.
    QVERIFY(logs->waitWritten());
    makeView();
    QTRY_COMPARE(pageText(), QStringLiteral("1 / 3"));
    child<RecordDateTimeEdit>("startTimeEdit")->setText(stamp(from));
    if (to >= 0) {
        click("endTimeButton");
        child<RecordDateTimeEdit>("endTimeEdit")->setText(stamp(to));
    }
    const QString where = to >= 0 ? QStringLiteral("where DateTime >= '%1' and DateTime <= '%2'").arg(stamp(from), stamp(to))
                                  : QStringLiteral("where DateTime >= '%1'").arg(stamp(from));
    click("goButton");
    QCOMPARE(pageText(), before);
    // The same filter on the same file again.
    click("goButton");
    QCOMPARE(pageText(), before);
    const int matching = sqliteCount(where);

    QVERIFY(logs->fill(1, 100, Base.addSecs(300)));
    QVERIFY(logs->waitWritten());
    QCOMPARE(sqliteCount(QStringLiteral("where RowCount > 300")), 0);
    QVERIFY(sqliteCount(where) != matching);
    click("goButton");
    QCOMPARE(pageText(), after);
    // Rounds up: 200 rows give 299 / 100 = 2 pages, 300 rows give 399 / 100 = 3.
    QCOMPARE(pageText(), QStringLiteral("1 / %1").arg((sqliteCount(where) + 99) / 100));
    QVERIFY(logs->finish());
}

void TestDataView::pageCountLeavesOutBlankRows_data()
{
    QTest::addColumn<bool>("fromStart");
    QTest::newRow("whole log") << false;
    QTest::newRow("from a start time") << true;
}

void TestDataView::pageCountLeavesOutBlankRows()
{
    QFETCH(bool, fromStart);
    logs->fill(1, 300, Base);
    QVERIFY(logs->finish());
    {
        // Blank rows, as a file may hold them: marked, or without a name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("blanks"));
        db.setDatabaseName(logs->dir() + QStringLiteral("/Logs/historicaldata.db"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("update datalog_1 set TagName = '######' where RowCount <= 150")));
        QVERIFY(q.exec(QStringLiteral("update datalog_1 set TagName = NULL where RowCount = 151")));
    }
    // Outside the braces, because Qt wants no database or query object left on a connection when
    // it is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("blanks"));
    // In SQL a NULL name does not pass != either, so 300 - 151 = 149 rows remain.
    QCOMPARE(sqliteCount(QStringLiteral("where TagName != '######'")), 149);
    makeView();
    if (fromStart) {
        child<RecordDateTimeEdit>("startTimeEdit")->setText(stamp(0));
        click("goButton");
    }
    // 149 rows need two pages; with the blank ones counted it would be three.
    QTRY_COMPARE(pageText(), QStringLiteral("1 / 2"));
}

void TestDataView::newestFirstFollowsTheLog()
{
    logs->fill(1, 20, Base);
    QVERIFY(logs->waitWritten());
    makeView();
    QTRY_COMPARE(rows(), 20);
    auto *sort = child<RecordComboBox>("sortComboBox");
    sort->setCurrentIndex(0);
    QVERIFY(!child<QTimer>("refreshTimer")->isActive());
    sort->setCurrentIndex(1);
    QVERIFY(child<QTimer>("refreshTimer")->isActive());
    QCOMPARE(child<QTimer>("refreshTimer")->interval(), 1000);
    // The same mode again at a tenth of the period.
    sort->setCurrentIndex(0);
    QVERIFY(!child<QTimer>("refreshTimer")->isActive());
    // Set while the timer stands still; the new period shows when the newest-first order starts it
    // again.
    view->setRefreshMs(100);
    sort->setCurrentIndex(1);
    QVERIFY(child<QTimer>("refreshTimer")->isActive());
    QCOMPARE(child<QTimer>("refreshTimer")->interval(), 100);
    // New rows while the view is open come in at the top.
    for (int i = 20; i < 30; ++i)
        logs->post(1, 1, Base.addSecs(i), QStringLiteral("temp"), QString::number(i));
    QVERIFY(logs->waitWritten());
    // The page has to grow by itself here: nothing is clicked, so only the refresh can bring the
    // rows in.
    QTRY_COMPARE_WITH_TIMEOUT(rows(), 30, 20000);
    QCOMPARE(cell(0, 3), stamp(29));
    QCOMPARE(cell(29, 3), stamp(0));
    QCOMPARE(pageText(), QStringLiteral("1 / 1"));
    QVERIFY(logs->finish());
}

// An event queued when a load begins (a click on a scene's export button,
// a script's timer) is taken once the load has ended, and so sees the
// line's final text, never "Reading Database,Please wait...".
void TestDataView::eventsDuringALoadWaitForItsEnd()
{
    logs->fill(1, 50, Base);
    QVERIFY(logs->finish());
    makeView();
    QTRY_COMPARE(rows(), 50);
    QStringList seen;
    QSignalSpy texts(child<QLineEdit>("infoLine"), &QLineEdit::textChanged);
    // Queued before the click and run by the event loop. If the load processed events, this would
    // run in the middle of it and record the waiting text.
    QTimer::singleShot(0, view, [&] { seen << info(); });
    click("goButton");
    // Proves that the waiting text was really set, as otherwise the check below would say nothing.
    QVERIFY(texts.contains({QStringLiteral("Reading Database,Please wait...")}));
    QTRY_COMPARE(seen.size(), 1);
    QCOMPARE(seen.first(), info());
    QVERIFY2(info().startsWith(QLatin1String("Operation succeed")), qPrintable(info()));
}

void TestDataView::languageAndFontChangeReload()
{
    logs->fill(1, 40, Base);
    QVERIFY(logs->finish());
    makeView();
    QTRY_COMPARE(rows(), 40);
    QAbstractItemModel *before = table();
    QEvent language(QEvent::LanguageChange);
    // sendEvent delivers at once, so the reload must be done when it returns and the next line
    // needs no wait.
    QCoreApplication::sendEvent(view, &language);
    QVERIFY(table() != before);
    QCOMPARE(rows(), 40);
    QCOMPARE(child<RecordComboBox>("sortComboBox")->itemText(1), QStringLiteral("Newest log first"));
    QCOMPARE(child<RecordComboBox>("recordComboBox")->itemText(1), QStringLiteral("Temperatures"));

    QFont f = view->font();
    f.setPointSize(f.pointSize() + 3);
    before = table();
    view->setFont(f);
    QVERIFY(table() != before);
    QCOMPARE(child<PushButton>("goButton")->font().pointSize(), f.pointSize());
    QCOMPARE(child<RecordTableView>("recordTableView")->font().pointSize(), f.pointSize());

    // The Print button stays hidden whatever the micro-printer flag says.
    for (bool on : {true, false}) {
        view->setEnableBRIGHTEKMicroPrt(on);
        QCOMPARE(view->property("enableBRIGHTEKMicroPrt").toBool(), on);
        QVERIFY(child<PushButton>("printButton")->isHidden());
    }
}

// A file that cannot be read must not be remembered as bad: once the real log is back at the same
// path, a plain Go has to read it.
void TestDataView::failedProbeIsRetried()
{
    logs->fill(1, 10, Base);
    QVERIFY(logs->finish());
    const QString real = logs->database();
    const QString kept = logs->dir() + QStringLiteral("/kept.db");
    QVERIFY(QFile::rename(real, kept));
    {
        QFile junk(real);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // 4096 equal bytes do not begin with the SQLite header, so this opens as a file but does
        // not read as a database.
        junk.write(QByteArray(4096, 'x'));
    }
    makeView();
    // Fills the list by hand in its usual layout, blank item first, so that item 1 selects the
    // log.
    child<RecordComboBox>("recordComboBox")->addItems({QStringLiteral(" "), QStringLiteral("Temperatures")});
    child<RecordComboBox>("recordComboBox")->setCurrentIndex(1);
    QVERIFY2(info().contains(QStringLiteral("cannot be read")), qPrintable(info()));
    // Nothing beside the file was touched.
    QCOMPARE(QDir(logs->dir() + QStringLiteral("/Logs")).entryList(QDir::Files), QStringList{QStringLiteral("historicaldata.db")});

    // The junk goes first, because QFile::rename does not overwrite an existing file.
    QVERIFY(QFile::remove(real));
    QVERIFY(QFile::rename(kept, real));
    child<RecordDateTimeEdit>("startTimeEdit")->setText(stamp(0));
    click("goButton");
    QCOMPARE(info(), QStringLiteral("Operation succeed."));
    QCOMPARE(rows(), 10);
}

// Two readers share one connection here, counted by holders(). The view must drop its own hold
// alone: the count goes 1, 2, 1 and the alarm model goes on reading.
void TestDataView::destroyedViewLeavesAlarmHistoryWorking()
{
    logs.reset();
    logs.reset(new DataLogFixture);
    tagState().projectDir = logs->dir();
    // A project with a data log and an alarm log.
    LogDatWriter::Log data{QStringLiteral("Temperatures"), 1, 1000};
    LogDatWriter::Log alarmLog{QStringLiteral("Alarms"), 1, 600};
    QVERIFY(logs->start({data}, {alarmLog}));
    logs->fill(1, 5, Base);
    for (int n = 1; n <= 300; ++n)
        logs->postAlarm(1, n);
    QVERIFY(logs->finish());
    // An alarm page reader on the same file, as an alarm view holds it.
    AlarmLogModel alarms;
    alarms.setProperty("alarmLogId", 1);
    alarms.setAlarmClasses({QStringLiteral("1")});
    QVERIFY(alarms.openLogDatabase());
    alarms.slot_updateModel();
    // The model shows 256 alarms a page, so 300 leave 44 for the second.
    QCOMPARE(alarms.rowCount(), 256);
    QCOMPARE(ReadLogConnection::holders(), 1);
    makeView();
    QTRY_COMPARE(rows(), 5);
    QCOMPARE(ReadLogConnection::holders(), 2);
    delete view;
    // cleanup() deletes view again, which does nothing only when it is null.
    view = nullptr;
    QCOMPARE(ReadLogConnection::holders(), 1);
    QSqlDatabase db = ReadLogConnection::database();
    QVERIFY(db.isOpen());
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("select count(*) from datalog_1")) && q.next());
    QCOMPARE(q.value(0).toInt(), 5);
    // Ends the select, so this query leaves no open statement on the connection the model uses
    // next.
    q.finish();
    // The alarm history pages on through the same connection.
    alarms.slot_viewNext();
    QCOMPARE(alarms.rowCount(), 300 - 256);
    alarms.slot_viewPrevios();
    QCOMPARE(alarms.rowCount(), 256);
    // alarms is a local, so its hold is gone before cleanup() expects zero holders.
    QVERIFY(ReadLogConnection::database().isOpen());
}

QTEST_MAIN(TestDataView)
#include "tst_dataview.moc"
