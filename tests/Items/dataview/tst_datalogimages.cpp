/*
 * Writes a log through DataLogFixture, opens it in a DataView, calls printLog() and examines the
 * PNG files left in the project folder. The expected number of pages and rows comes from
 * dataRowsPerPage(), which repeats the page arithmetic with the fonts of the machine at hand, and
 * ruledLines() recovers the row count from the pixels. Tests that print fill and finish the log
 * before makeView(), because the view reads the finished log. Messages to the operator arrive in
 * notices through a handler set once for the suite. cleanup() takes the view, the log and the
 * global project folder down after each test.
 */
#include "DataLogFixture.h"
#include "DataView.h"
#include "ReadLogConnection.h"
#include "RecordComboBox.h"
#include "RecordDateTimeEdit.h"
#include "RecordTableView.h"
#include "TagServiceState.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {
const QDateTime Base = QDateTime::fromString(QStringLiteral("2026-05-03 06:00:00"), QStringLiteral("yyyy-MM-dd hh:mm:ss"));

// Time of the row logged that many seconds after Base, in the form the start field takes:
// stamp(250) is "2026-05-03 06:04:10".
QString stamp(int second)
{
    return Base.addSecs(second).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Data rows a page holds with the font the system gives for "simsun".
int dataRowsPerPage()
{
    // Has the size of a page, so resolution and font metrics are taken from an image and not from
    // the screen.
    const QImage probe(1168, 1702, QImage::Format_RGB32);
    const int m = int(probe.logicalDpiY() * 0.7874015748031495);
    const int bottom = probe.height() - m - 1;
    // QFontInfo names the family really used when "simsun" is not installed, so the line height
    // belongs to that substitute.
    const QFont base(QFontInfo(QFont(QStringLiteral("simsun"))).family(), 10);
    const int lineH = QFontMetrics(base, &probe).height() + 2;
    return (bottom - 2 * m) / lineH - 1;
}

// Rows drawn across the whole table width: the title rule, the header
// rule, the rule above the footer and one under every row but a page's last.
int ruledLines(const QImage &page)
{
    // With one byte per pixel, a scan line can be indexed by x directly; the pages themselves pack
    // eight pixels into a byte.
    const QImage g = page.convertToFormat(QImage::Format_Grayscale8);
    int lines = 0;
    for (int y = 0; y < g.height(); ++y) {
        const uchar *row = g.constScanLine(y);
        bool full = true;
        // One light pixel ends the scan, so a line of text does not count. Pixel rows are counted,
        // not rules, so the expected sums hold only while a rule is one pixel thick.
        for (int x = 80; x < 1088 && full; ++x)
            full = row[x] < 128;
        lines += full ? 1 : 0;
    }
    return lines;
}
} // namespace

// Page images of a data log, saved as one-bit PNGs in the project folder.
class TestDataLogImages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void geometryAtNinetySixDpi();
    void startRow_data();
    void startRow();
    void pagesOfARun_data();
    void pagesOfARun();
    void wrappedLogContinuesFromRowOne();
    void currentRowGivesTheStart();
    void refusalsAndFailedSaves();

private:
    void makeView();
    QStringList images() const;
    QStringList pilDescribe(const QStringList &paths);

    // Made anew by each test that prints and dropped in cleanup().
    std::unique_ptr<DataLogFixture> logs;
    // One interpreter for every run the suite asks about.
    std::unique_ptr<QProcess> pil;
    // Owned by hand: makeView() creates it and cleanup() deletes it. It stays null in tests that
    // need no view, where the delete does nothing.
    DataView *view = nullptr;
    QStringList notices;
};

void TestDataLogImages::initTestCase()
{
    // The handler captures this object and stays installed for the whole suite, so texts pile up
    // in notices until someone clears it. A wrong title fails the test and its text is not
    // recorded.
    DataView::setNoticeHandler([this](const QString &title, const QString &text) {
        QCOMPARE(title, QStringLiteral("Notice"));
        notices << text;
    });
}

void TestDataLogImages::cleanupTestCase()
{
    // The interpreter ends at the end of its input.
    if (pil) {
        pil->closeWriteChannel();
        // Waits up to ten seconds for the interpreter to leave its loop by itself.
        pil->waitForFinished(10000);
    }
}

void TestDataLogImages::cleanup()
{
    // The view goes before the log folder it reads from. Only then can the count of
    // ReadLogConnection holders be expected to be zero.
    delete view;
    view = nullptr;
    logs.reset();
    tagState().projectDir.clear();
    notices.clear();
    QCOMPARE(ReadLogConnection::holders(), 0);
}

// Needs a finished log in logs, whose folder becomes the project folder before the view is
// created. The table gets its model only some time after setDisplay(), hence the two waits.
// Clearing the notices last leaves each test with just those of its own calls.
void TestDataLogImages::makeView()
{
    tagState().projectDir = logs->dir();
    view = new DataView;
    view->resize(600, 400);
    view->setDatalogId(1);
    view->show();
    view->setDisplay(true);
    DataLogFixture::waitDisplayDelay();
    QTRY_VERIFY(view->findChild<RecordTableView *>()->model());
    notices.clear();
}

QStringList TestDataLogImages::images() const
{
    // Sorting by name gives page order, because the page number comes before the time in the name
    // and stays a single digit with at most five pages.
    return QDir(logs->dir()).entryList({QStringLiteral("historydatarecord_*.png")}, QDir::Files, QDir::Name);
}

// PIL's mode and size of each picture, one line each, from one interpreter
// kept for the suite: a line of tab-separated paths in, a line for each
// picture and "end" out. On failure, one line saying why.
QStringList TestDataLogImages::pilDescribe(const QStringList &paths)
{
    if (!pil) {
        // Debian's interpreter, which python3-pil is installed for.
        QString python = QStringLiteral("/usr/bin/python3");
        if (!QFileInfo::exists(python))
            python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty())
            return {QStringLiteral("no python3")};
        pil.reset(new QProcess);
        // Python buffers what it writes to a pipe, so the flush that goes with "end" pushes out
        // the whole answer. Without it the loop below would wait although the pictures had been
        // described.
        pil->start(python, QStringList{QStringLiteral("-c"),
                                       QStringLiteral("import sys; from PIL import Image\n"
                                                      "for line in sys.stdin:\n"
                                                      "    for path in line.rstrip('\\n').split('\\t'):\n"
                                                      "        im = Image.open(path); print(im.mode, im.size[0], im.size[1])\n"
                                                      "    print('end', flush=True)")});
    }
    pil->write((paths.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8());
    QStringList out;
    for (;;) {
        while (!pil->canReadLine()) {
            // An exception in the script, such as an unreadable picture, ends the interpreter, and
            // its error output becomes the reason. Silence for 30 seconds counts as a hang. Either
            // way the process is dropped, so the next call starts a new one.
            if (!pil->waitForReadyRead(30000)) {
                const QString why = pil->state() == QProcess::NotRunning
                    ? QString::fromUtf8(pil->readAllStandardError()) + pil->errorString()
                    : QStringLiteral("python3 hung");
                pil.reset();
                return out << why;
            }
        }
        const QString line = QString::fromUtf8(pil->readLine()).trimmed();
        // Reading up to this mark leaves nothing of the answer in the pipe, so the next call
        // begins with its own first line.
        if (line == QLatin1String("end"))
            return out;
        out << line;
    }
}

void TestDataLogImages::geometryAtNinetySixDpi()
{
    // Pins the numbers that dataRowsPerPage() builds on: 96 * 0.7874 is 75.59, cut to 75, and 1702
    // - 75 - 1 is 1626. The row count depends on the font, so 76 is checked only where DejaVu
    // Serif stands in.
    const QImage probe(1168, 1702, QImage::Format_RGB32);
    QCOMPARE(probe.logicalDpiY(), 96);
    const int m = int(probe.logicalDpiY() * 0.7874015748031495);
    QCOMPARE(m, 75);
    QCOMPARE(probe.height() - m - 1, 1626);
    if (QFontInfo(QFont(QStringLiteral("simsun"))).family() == QLatin1String("DejaVu Serif"))
        QCOMPARE(dataRowsPerPage(), 76);
}

void TestDataLogImages::startRow_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<int>("start");
    QTest::newRow("none") << QList<int>{} << 1;
    QTest::newRow("one run") << QList<int>{5, 6, 7} << 5;
    // A ring log that has wrapped has its oldest rows behind the gap. Between 3 and 998 the step
    // is 995, the widest, so the run starts at 998.
    QTest::newRow("wrapped run") << QList<int>{1, 2, 3, 998, 999, 1000} << 998;
    QTest::newRow("widest gap wins") << QList<int>{1, 2, 9, 10, 20} << 20;
    // Both steps are 4, and the first one decides, giving 5. In the run 5, 6, 7 above, steps of 1
    // are no gap at all and the first row is the start.
    QTest::newRow("earliest of equal gaps") << QList<int>{1, 5, 9} << 5;
    QTest::newRow("single") << QList<int>{42} << 42;
}

void TestDataLogImages::startRow()
{
    QFETCH(QList<int>, rows);
    QFETCH(int, start);
    QCOMPARE(DataView::imageStartRow(rows), start);
}

void TestDataLogImages::pagesOfARun_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("300 rows") << 300;
    QTest::newRow("one page") << 10;
    QTest::newRow("1000 rows") << 1000;
}

void TestDataLogImages::pagesOfARun()
{
    QFETCH(int, count);
    logs.reset(new DataLogFixture);
    // Room for 2000 rows keeps even the largest case from wrapping.
    QVERIFY(logs->start({{QStringLiteral("Oven"), 1, 2000}}));
    logs->fill(1, count, Base);
    QVERIFY(logs->finish());
    makeView();
    view->findChild<RecordDateTimeEdit *>(QStringLiteral("startTimeEdit"))->setText(stamp(0));
    view->printLog();

    const int d = dataRowsPerPage();
    // Rounds up. With 76 rows a page, 300 rows need 4 pages, while 1000 rows need 14, of which 5
    // are drawn.
    const int pages = (count + d - 1) / d;
    const int drawn = qMin(pages, 5);
    const QStringList files = images();
    QCOMPARE(files.size(), drawn);
    const QRegularExpression name(QStringLiteral("^historydatarecord_(\\d)\\(\\d\\d-\\d\\d-\\d\\d\\)\\.png$"));
    QStringList paths;
    for (const QString &file : files)
        paths << logs->dir() + QLatin1Char('/') + file;
    const QStringList described = pilDescribe(paths);
    // On failure the list holds the interpreter's reason, so it is printed as the message.
    QVERIFY2(described.size() == drawn, qPrintable(described.join(QLatin1Char('\n'))));
    int rows = 0;
    for (int p = 1; p <= drawn; ++p) {
        const QString file = files.at(p - 1);
        const QRegularExpressionMatch match = name.match(file);
        QVERIFY2(match.hasMatch(), qPrintable(file));
        QCOMPARE(match.captured(1).toInt(), p);
        const QString path = paths.at(p - 1);
        // Mode "1" is PIL's name for one bit per pixel. The exact text also catches a failure
        // reason, which for a single page has the expected length of one line.
        QCOMPARE(described.at(p - 1), QStringLiteral("1 1168 1702"));
        QImage page(path);
        QCOMPARE(page.size(), QSize(1168, 1702));
        // With 300 rows and 76 a page, three pages hold 76 and the last 72, so their line counts
        // are 3 + 75 = 78 three times and then 3 + 72 = 75.
        const int onPage = qMin(d, count - (p - 1) * d);
        // A full page draws no rule under its last row.
        QCOMPARE(ruledLines(page), 3 + (onPage == d ? d - 1 : onPage));
        rows += onPage;
    }
    QCOMPARE(view->lastImagePath(), logs->dir() + QLatin1Char('/') + files.last());
    if (pages > 5) {
        // With 76 rows a page, five pages take 380 of the 1000 rows and the notice speaks of 620.
        QCOMPARE(notices, QStringList{QStringLiteral("%1 of %2 data rows were not printed: at most 5 pages are drawn.")
                                          .arg(count - rows)
                                          .arg(count)});
    } else {
        QVERIFY(notices.isEmpty());
    }
}

void TestDataLogImages::wrappedLogContinuesFromRowOne()
{
    const int d = dataRowsPerPage();
    // A ring of 300 rows that has taken 400: rows 1 to 100 hold the newest.
    logs.reset(new DataLogFixture);
    QVERIFY(logs->start({{QStringLiteral("Oven"), 1, 300}}));
    logs->fill(1, 400, Base);
    QVERIFY(logs->finish());
    // Confirms the layout the test relies on: the entry of second 250 is still in row 251 and was
    // not overwritten.
    QCOMPARE(logs->sqlite3(QStringLiteral("select RowCount from datalog_1 where DateTime = '%1'").arg(stamp(250))),
             QStringList{QStringLiteral("251")});
    makeView();
    view->findChild<RecordDateTimeEdit *>(QStringLiteral("startTimeEdit"))->setText(stamp(250));
    view->printLog();
    // Entries 251 to 300 sit at the end of the ring and 301 to 400 in rows 1 to 100, so 50 + 100
    // rows follow from the start time.
    const int count = 150;
    const QStringList files = images();
    QCOMPARE(files.size(), (count + d - 1) / d);
    int rows = 0;
    for (int p = 0; p < files.size(); ++p) {
        const int onPage = qMin(d, count - p * d);
        QCOMPARE(ruledLines(QImage(logs->dir() + QLatin1Char('/') + files.at(p))), 3 + (onPage == d ? d - 1 : onPage));
        rows += onPage;
    }
    QCOMPARE(rows, count);
    QVERIFY(notices.isEmpty());
}

void TestDataLogImages::currentRowGivesTheStart()
{
    logs.reset(new DataLogFixture);
    QVERIFY(logs->start({{QStringLiteral("Oven"), 1, 2000}}));
    logs->fill(1, 120, Base);
    QVERIFY(logs->finish());
    makeView();
    // Newest first: the table's row 9 holds the time of logged row 111.
    auto *table = view->findChild<RecordTableView *>();
    // The start field is not set in this test, so the start has to come from the table's current
    // row.
    table->setCurrentIndex(table->model()->index(9, 1));
    QCOMPARE(table->model()->index(9, 3).data().toString(), stamp(110));
    view->printLog();
    const QStringList files = images();
    QCOMPARE(files.size(), 1);
    // The 120 rows cover seconds 0 to 119. From second 110 on, ten are left, each with its rule on
    // a page that is not full.
    QCOMPARE(ruledLines(QImage(logs->dir() + QLatin1Char('/') + files.first())), 3 + 10);
}

void TestDataLogImages::refusalsAndFailedSaves()
{
    logs.reset(new DataLogFixture);
    QVERIFY(logs->start({{QStringLiteral("Oven"), 1, 2000}}));
    logs->fill(1, 5, Base);
    QVERIFY(logs->finish());
    makeView();
    auto *records = view->findChild<RecordComboBox *>(QStringLiteral("recordComboBox"));
    auto *start = view->findChild<RecordDateTimeEdit *>(QStringLiteral("startTimeEdit"));
    // Entry 0 of the list is the blank one, so no log is chosen; entry 1 is "Oven".
    records->setCurrentIndex(0);
    view->printLog();
    QCOMPARE(notices, QStringList{QStringLiteral("There is no record to be chose!\nPlease choose a datalog to print!")});
    notices.clear();
    records->setCurrentIndex(1);
    // Without a current row, the start can come from the field alone.
    view->findChild<RecordTableView *>()->setCurrentIndex(QModelIndex());
    start->setText(QDateTime::currentDateTime().addSecs(3600).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    view->printLog();
    QCOMPARE(notices, QStringList{QStringLiteral("There is no data record to be printed!")});
    QVERIFY(images().isEmpty());

    // A folder that cannot take the file: the operator is told its name.
    notices.clear();
    start->setText(stamp(0));
    tagState().projectDir = logs->dir() + QStringLiteral("/missing");
    view->printLog();
    QCOMPARE(notices.size(), 1);
    // Only the beginning is compared, because the rest of the file name holds the time of saving.
    // Five rows make one page, hence a single notice.
    QVERIFY2(notices.first().startsWith(QStringLiteral("The page image could not be saved to ")
                                        + logs->dir() + QStringLiteral("/missing/historydatarecord_1(")),
             qPrintable(notices.first()));
}

int main(int argc, char **argv)
{
    // The page geometry follows the screen's dots per inch.
    qputenv("QT_FONT_DPI", "96");
    QApplication app(argc, argv);
    TestDataLogImages t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_datalogimages.moc"
