/*
 * Tests the window's log functions: passing start, stop and clear on to the log backend, averaging
 * a logged tag, and exporting data and alarm logs as CSV. Most tests open a window, let the
 * sqlite3 shell build the log database in the project's Logs folder, call a window function and
 * compare tags, files and messages. The export's questions and messages go to replaced prompts
 * that append to boxes and answer with folderAnswer. A recording backend stands in for the real
 * one, except in the last test, which lets the window start its own logging thread. The database
 * can be built only after open(), since its path lies in the folder the fixture provides.
 */
#include "DataLogThread.h"
#include "FolderListing.h"
#include "ItemFactory.h"
#include "LogCsvExport.h"
#include "LogDatWriter.h"
#include "MainWin.h"
#include "ProjectWriter.h"
#include "RuntimeWindowFixture.h"
#include "RecordingLogBackend.h"
#include "RefusingDisk.h"
#include "RunningScene.h"
#include "TagApi.h"
#include "TestScene.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QResource>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QtTest>

#include <memory>

#include <unistd.h>

REFUSING_DISK_ISOLATE_AT_LOAD();

namespace {

// A logNumber of 0, the default, leaves the tag out of the data logs; the average test relies on
// that for tag 7.
ProjectWriter::Tag internalTag(int id, int type, int length, int logNumber = 0)
{
    ProjectWriter::Tag t;
    t.id = id;
    t.name = QStringLiteral("tag%1").arg(id);
    t.dataType = qint8(type);
    t.length = length;
    t.logNumber = logNumber;
    return t;
}

// Runs the sqlite3 shell on `db` with `sql`.
bool sqlite(const QString &db, const QString &sql)
{
    // The database is built by a separate process, so no connection or lock of the test itself is
    // left on it when the window reads it. The sqlite3 program must be found on the PATH.
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {db});
    if (!p.waitForStarted(10000))
        return false;
    p.write(sql.toUtf8());
    // Ends the shell's input. Without it the shell would go on waiting for more SQL and the wait
    // below would run into its timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return false;
    }
    return true;
}

// logfileinfo1 lists the data logs and logfileinfo2 the alarm logs. The Id of an entry selects the
// table with its rows, so entry 2 of the first list belongs to datalog_2 and entry 1 of the second
// to alarmlog_1.
const char *schema = "CREATE TABLE logfileinfo1 (Id INTEGER PRIMARY KEY, RecordName TEXT, LineCount INTEGER, "
                     "MaxCount INTEGER, CurrPos INTEGER, SeqNum INTEGER);"
                     "CREATE TABLE logfileinfo2 (Id INTEGER PRIMARY KEY, RecordName TEXT, LineCount INTEGER, "
                     "MaxCount INTEGER, CurrPos INTEGER, SeqNum INTEGER);"
                     "CREATE TABLE datalog_2 (RowCount INTEGER PRIMARY KEY AUTOINCREMENT, TagName TEXT, Value TEXT, "
                     "Validity INTEGER, DateTime TEXT, ValId INTEGER);"
                     "CREATE TABLE datalog_3 (RowCount INTEGER PRIMARY KEY AUTOINCREMENT, TagName TEXT, Value TEXT, "
                     "Validity INTEGER, DateTime TEXT, ValId INTEGER);"
                     "CREATE TABLE alarmlog_1 (RowCount INTEGER PRIMARY KEY AUTOINCREMENT, Text TEXT, Name TEXT, "
                     "MSG_PROC INTEGER, Number INTEGER, Time TEXT, Date TEXT, Status INTEGER, GR TEXT, "
                     "ConnectName TEXT);";

} // namespace

// The log functions of the runtime window: the forwarders, the average of a
// logged tag over a period and the CSV export of the logs.
class LogFunctionsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void forwardersPickTheLogKind_data();
    void forwardersPickTheLogKind();
    void averageOverAPeriod_data();
    void averageOverAPeriod();
    void dataLogExport();
    void alarmLogExport();
    void exportAsksAndTellsOnce();
    void noDatabaseNoExport();
    void refusedExportIsNotSaved();
    void exportOfAnEndlessViewEnds_data();
    void exportOfAnEndlessViewEnds();
    void exportIntoTheSceneOnlyIntoItsOwnFiles_data();
    void exportIntoTheSceneOnlyIntoItsOwnFiles();
    void readersRollBackAJournalLeftByACrash_data();
    void readersRollBackAJournalLeftByACrash();
    void windowStartsTheLoggingThread();

private:
    bool open();
    QString database() const { return runtime.dir->path() + QStringLiteral("/Logs/historicaldata.db"); }
    // A file that is missing or cannot be opened reads as empty, just like an empty file. A test
    // that has to tell them apart needs a check of its own.
    QByteArray readFile(const QString &path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    std::unique_ptr<QTemporaryDir> out;
    ProjectWriter writer;
    RuntimeWindowFixture runtime;
    MainWin *&window = runtime.window;
    TestScene running{QStringLiteral("Local/logs"), 1};
    // What the export showed, in order, each entry being title and text. The question for a folder
    // is logged here too, so an export that asks and then reports adds two entries.
    QStringList boxes;
    int folderAsks = 0;
    QString folderAnswer;
    // Runs while the folder question is open, which lets a test call back into the window at that
    // moment.
    std::function<void()> whileAsking;
};

void LogFunctionsTest::initTestCase()
{
    ItemFactory::addBasicItems();
    RecordingLogBackend::install();
    MainWin::Prompts p;
    p.warning = [](QWidget *, const QString &, const QString &text) { QFAIL(qPrintable(text)); };
    p.critical = [](const QString &, const QString &text) { QFAIL(qPrintable(text)); };
    MainWin::setPrompts(p);
    LogCsvExport::Prompts e;
    // The question is counted and logged before whileAsking runs, so a second question raised from
    // there would show up in folderAsks. An empty answer stands for a cancelled choice.
    e.chooseFolder = [this](QWidget *, const QString &title, const QString &start) {
        ++folderAsks;
        boxes << QStringLiteral("folder %1 %2").arg(title, QDir(start).absolutePath());
        if (whileAsking)
            whileAsking();
        return folderAnswer;
    };
    e.warning = [this](QWidget *, const QString &title, const QString &text) { boxes << title + QLatin1Char(' ') + text; };
    e.about = [this](QWidget *, const QString &title, const QString &text) { boxes << title + QLatin1Char(' ') + text; };
    LogCsvExport::setPrompts(e);
}

void LogFunctionsTest::init()
{
    writer = ProjectWriter();
    writer.withProjectIndex = true;
    writer.releaseVersion = 402;
    writer.screenResolution = QSize(800, 480);
    writer.project.screens = {1};
    ProjectWriter::Screen s;
    s.fileName = QStringLiteral("1.sr");
    s.objects << ProjectWriter::ScreenObject{QStringLiteral("ScreenScene"), {}};
    writer.screens << s;
    // Tags 5 and 6 are recorded in data log 2. Tags 7 and 9 are in no log: the average test writes
    // its result to 7 and reads the start time, as text, from 9.
    writer.tags << internalTag(5, 8, 8, 2) << internalTag(6, 8, 8, 2) << internalTag(7, 8, 8)
                << internalTag(9, 10, 40);
    boxes.clear();
    folderAsks = 0;
    // Each data row gets a new, empty target folder, and replacing the old object deletes its
    // folder with the files in it. The tests that count files depend on this.
    out.reset(new QTemporaryDir);
    folderAnswer = out->path();
    whileAsking = nullptr;
}

void LogFunctionsTest::cleanup()
{
    runtime.close();
}

bool LogFunctionsTest::open()
{
    return runtime.open(writer, running) != nullptr;
}

void LogFunctionsTest::forwardersPickTheLogKind_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("args");
    QTest::addColumn<QString>("call");

    // The recorded call holds the kind, the log number and 1 for start or 0 for stop. Only the
    // exact text "Data log" selects the data logs: "data log" already counts as alarm. A single
    // field makes no call.
    QTest::newRow("start data") << "StartLogging" << "Data log,2" << "data 2 1";
    QTest::newRow("start other case") << "StartLogging" << "data log,2" << "alarm 2 1";
    QTest::newRow("start alarm") << "StartLogging" << "Alarm log,2" << "alarm 2 1";
    QTest::newRow("start one field") << "StartLogging" << "Data log" << "";
    QTest::newRow("stop data") << "StopLogging" << "Data log,4" << "data 4 0";
    // For clearing, the record holds the number and then 1 for data or 0 for alarm. A number that
    // cannot be read becomes 0, and the call is still made.
    QTest::newRow("clear data") << "ClearLog" << "Data log,1" << "clear 1 1";
    QTest::newRow("clear alarm") << "ClearLog" << "x,1" << "clear 1 0";
    QTest::newRow("clear no number") << "ClearLog" << "Data log,x" << "clear 0 1";
}

void LogFunctionsTest::forwardersPickTheLogKind()
{
    QFETCH(QString, function);
    QFETCH(QString, args);
    QFETCH(QString, call);
    writer.withLog = true;
    QVERIFY(open());
    RecordingLogBackend *backend = RecordingLogBackend::current;
    QVERIFY(backend);
    // Drops whatever the window called while it was opening, so that only the function under test
    // is compared.
    backend->calls.clear();
    QVERIFY(QMetaObject::invokeMethod(window, function.toLatin1().constData(), Q_ARG(QString, args)));
    QCOMPARE(backend->calls.join(QLatin1Char(';')), call);
    backend->calls.clear();
    window->OpenAllLogs();
    window->CloseAllLogs();
    QCOMPARE(backend->calls, QStringList({QStringLiteral("open"), QStringLiteral("close")}));
}

void LogFunctionsTest::averageOverAPeriod_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("range");
    QTest::addColumn<double>("result");

    // Rows of tag 5: 2023-12-31 23:59:59 100, 2024-01-01 00:00:00 2,
    // 2024-01-31 23:59:59 4, 2024-02-01 00:00:00 100; tag 6 has 50 in January.
    QTest::newRow("month") << "2024-01-17T10:30:00" << "1 Month" << 3.0;
    // The period is the calendar year that contains the start, not the twelve months after it. The
    // start in December 2024 therefore takes in the rows 2, 4 and 100 of that year, which average
    // to about 35.33, and leaves out the 100 of 2023-12-31.
    QTest::newRow("year from December") << "2024-12-05T08:00:00" << "1 Year" << (2.0 + 4 + 100) / 3;
    // The smaller ranges also cover the whole unit around the start. The day 2024-01-31 holds only
    // the row at 23:59:59, so the average is 4 although the start is 10:00.
    QTest::newRow("day") << "2024-01-31T10:00:00" << "1 Day" << 4.0;
    // 00:59 belongs to the hour that begins at 00:00:00, and the row exactly on that beginning
    // counts, giving 2.
    QTest::newRow("hour") << "2024-01-01T00:59:00" << "1 Hour" << 2.0;
    QTest::newRow("minute") << "2024-01-31T23:59:00" << "1 Minute" << 4.0;
    // The -1 in these last rows is the value the test gives tag 7 beforehand. It must still be
    // there when no row falls into the period, or when the range or the start cannot be
    // understood.
    QTest::newRow("no row in the period") << "2024-01-17T10:30:00" << "1 Day" << -1.0;
    QTest::newRow("unknown range") << "2024-01-17T10:30:00" << "1 Week" << -1.0;
    QTest::newRow("no date") << "yesterday" << "1 Month" << -1.0;
}

void LogFunctionsTest::averageOverAPeriod()
{
    QFETCH(QString, start);
    QFETCH(QString, range);
    QFETCH(double, result);
    QVERIFY(open());
    QVERIFY(QDir().mkpath(runtime.dir->path() + QStringLiteral("/Logs")));
    // Two rows lie one second outside January and two exactly on its first and last second, so a
    // boundary that is off by one second changes the month's average of 3. The row of tag 6 lies
    // inside the period and would show if the tag were not filtered.
    QVERIFY(sqlite(database(),
                    QString::fromLatin1(schema)
                        + QStringLiteral(
                            "INSERT INTO datalog_2 (TagName, Value, Validity, DateTime, ValId) VALUES "
                            "('t5','100',1,'2023-12-31 23:59:59',5), ('t5','2',1,'2024-01-01 00:00:00',5),"
                            "('t5','4',1,'2024-01-31 23:59:59',5), ('t5','100',1,'2024-02-01 00:00:00',5),"
                            "('t6','50',1,'2024-01-10 00:00:00',6);")));
    // Kept byte for byte, to be compared after the average has been read.
    const QByteArray before = readFile(database());
    setTagValue(7, -1.0);
    setTagValue(9, start);
    // The arguments are the logged tag, the tag holding the start, the range and the tag that
    // takes the result.
    window->GetLogTagAverage(QStringLiteral("5,9,%1,7").arg(range));
    QVERIFY(qAbs(::getTagValue(7).toDouble() - result) < 1e-9);
    // Read only: the file is as it was and no journal was left.
    QCOMPARE(readFile(database()), before);
    QVERIFY(!QFile::exists(database() + QStringLiteral("-journal")));
    // A tag no data log records asks nothing.
    window->GetLogTagAverage(QStringLiteral("7,9,%1,7").arg(range));
    // Tag 7 is in no log, so the call before this line must leave the earlier result as it is.
    QVERIFY(qAbs(::getTagValue(7).toDouble() - result) < 1e-9);
}

void LogFunctionsTest::dataLogExport()
{
    QVERIFY(open());
    QVERIFY(QDir().mkpath(runtime.dir->path() + QStringLiteral("/Logs")));
    // Both entries 2 and 3 are called 'Line', which makes their file names collide, and entry 4
    // has a name that points to the parent folder. Log 2 holds five rows while its list entry
    // counts 4 lines; neither the ###### row nor the one at 08:00:30 appears in the expected file.
    QVERIFY(sqlite(database(),
                    QString::fromLatin1(schema)
                        + QString::fromUtf8(
                            "INSERT INTO logfileinfo1 VALUES (2,'Line',4,100,4,4), (3,'Line',2,100,2,2),"
                            "(4,'../up',0,100,0,0);"
                            "INSERT INTO datalog_2 (TagName, Value, Validity, DateTime, ValId) VALUES "
                            "('TagA','1',1,'2024-05-01 08:00:00',1), ('TagB','2',1,'2024-05-01 08:00:00',2),"
                            "('TagA','3',1,'2024-05-01 08:00:10',1), ('######','',0,'2024-05-01 08:00:20',0),"
                            "('TagB','9',1,'2024-05-01 08:00:30',2);"
                            "INSERT INTO datalog_3 (TagName, Value, Validity, DateTime, ValId) VALUES "
                            "('温度','a,b',1,'2024-05-02 09:00:00',7), ('q','say \"hi\"',1,'2024-05-02 09:00:00',8);")));
    window->ExportDataLogFile();
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes.at(0),
             QStringLiteral("folder Select directory... %1").arg(QDir(runtime.dir->path() + QStringLiteral("/Logs")).absolutePath()));
    QCOMPARE(boxes.at(1), QStringLiteral("Tallyforge SCADA The history data file has be saved."));

    // Rows are turned into a table with one column per tag and one line per time. At 08:00:00 both
    // tags have a value, giving "1,2"; at 08:00:10 only TagA has one, so the cell of TagB stays
    // empty after "3,". The header ends with a comma, the lines below it do not.
    QCOMPARE(readFile(out->path() + QStringLiteral("/datalog_Line.csv")),
             QByteArray(",TagA,TagB,\n2024-05-01 08:00:00,1,2\n2024-05-01 08:00:10,3,\n"));
    // A second log of the same name keeps its own file; cells with a comma
    // or a quote are quoted, and the text is GBK.
    const QByteArray second = readFile(out->path() + QStringLiteral("/datalog_Line_3.csv"));
    QVERIFY(!second.isEmpty());
    // The file is read back by iconv and by Python's csv module, so the encoding and the quoting
    // are judged by programs that share no code with the export.
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("GBK"), QStringLiteral("-t"),
                                          QStringLiteral("UTF-8"), out->path() + QStringLiteral("/datalog_Line_3.csv")});
    QVERIFY(iconv.waitForFinished(30000));
    QCOMPARE(iconv.exitCode(), 0);
    const QByteArray utf8 = iconv.readAllStandardOutput();
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), QStringLiteral("import csv,sys\nfor r in csv.reader(sys.stdin): print('|'.join(r))")});
    QVERIFY(python.waitForStarted(10000));
    python.write(utf8);
    // The script reads its input to the end, so it finishes only after the channel is closed.
    python.closeWriteChannel();
    QVERIFY(python.waitForFinished(30000));
    // The header begins and ends with an empty cell, hence the outer bars. The comma and the
    // quotes are back inside their cells, which shows that the quoting can be undone.
    QCOMPARE(QString::fromUtf8(python.readAllStandardOutput()),
             QString::fromUtf8("|温度|q|\n2024-05-02 09:00:00|a,b|say \"hi\"\n"));
    // The log name cannot climb out of the folder.
    QCOMPARE(QDir(out->path()).entryList(QDir::Files).size(), 3);
    // Looks beside the target folder, where the name '../up' would have put the file if it had
    // been used as a path.
    QVERIFY(!QFile::exists(out->path() + QStringLiteral("/../up.csv")));
}

void LogFunctionsTest::alarmLogExport()
{
    QVERIFY(open());
    QVERIFY(QDir().mkpath(runtime.dir->path() + QStringLiteral("/Logs")));
    // The rows are inserted out of time order, and the file has to come out sorted by date and
    // time. The row named '#' is missing from it, and so is the fifth row, 'Late', while the list
    // entry counts 4 lines.
    QVERIFY(sqlite(database(),
                    QString::fromLatin1(schema)
                        + QStringLiteral(
                            "INSERT INTO logfileinfo2 VALUES (1,'Alarms',4,100,4,4);"
                            "INSERT INTO alarmlog_1 (Text, Name, Time, Date, Status) VALUES "
                            "('Hot','a','08:00:10','2024-05-01',6), ('Cold','a','08:00:00','2024-05-01',4),"
                            "('none','#','07:00:00','2024-05-01',1), ('Old','b','23:00:00','2024-04-30',0),"
                            "('Late','b','23:00:00','2024-06-30',1);")));
    window->ExportAlarmLogFile();
    QCOMPARE(boxes.last(), QStringLiteral("Tallyforge SCADA The history data file has be saved."));
    // The last cell follows from Status: 0 gives CD, 4 gives an empty cell and 6 gives CDA.
    QCOMPARE(readFile(out->path() + QStringLiteral("/alarmlog_Alarms.csv")),
             QByteArray("2024-04-30,23:00:00,Old,CD\n2024-05-01,08:00:00,Cold,\n2024-05-01,08:00:10,Hot,CDA\n"));
}

void LogFunctionsTest::exportAsksAndTellsOnce()
{
    QVERIFY(open());
    QVERIFY(QDir().mkpath(runtime.dir->path() + QStringLiteral("/Logs")));
    QVERIFY(sqlite(database(), QString::fromLatin1(schema)));
    // A second call while the first one asks is ignored.
    whileAsking = [this] { window->ExportDataLogFile(); };
    // An empty folder means that the question was cancelled. The one box expected afterwards is
    // the question itself.
    folderAnswer.clear();
    window->ExportDataLogFile();
    // If the nested call were not ignored, it would ask again, and that question would run
    // whileAsking once more.
    QCOMPARE(folderAsks, 1);
    // Cancelled: nothing written, no box.
    QCOMPARE(boxes.size(), 1);
    QVERIFY(QDir(out->path()).entryList(QDir::Files).isEmpty());
    whileAsking = nullptr;
    // This folder does not exist, and the export has to report a failure. The list entry added
    // below gives it a log to write, so it gets as far as the file.
    folderAnswer = out->path() + QStringLiteral("/missing/folder");
    sqlite(database(), QStringLiteral("INSERT INTO logfileinfo1 VALUES (2,'Line',0,100,0,0);"));
    window->ExportDataLogFile();
    QCOMPARE(boxes.last(), QStringLiteral("Tallyforge SCADA Can not save csv file!"));
    // No connection of the exports stays behind.
    for (const QString &name : QSqlDatabase::connectionNames())
        QVERIFY2(!name.startsWith(QLatin1String("logfile-db")), qPrintable(name));
}

void LogFunctionsTest::noDatabaseNoExport()
{
    QVERIFY(open());
    window->ExportAlarmLogFile();
    // Comparing the whole list shows that no folder was asked for: without a database the message
    // comes straight away. The next check makes sure that looking for the file did not create it.
    QCOMPARE(boxes, QStringList(QStringLiteral("Tallyforge SCADA No historical data!")));
    QVERIFY(!QFile::exists(database()));
    // No log list in the file either.
    QVERIFY(QDir().mkpath(runtime.dir->path() + QStringLiteral("/Logs")));
    // Now the file is a valid database but has no table that lists logs. This must lead to the
    // same message as having no file.
    QVERIFY(sqlite(database(), QStringLiteral("CREATE TABLE x (a);")));
    boxes.clear();
    window->ExportDataLogFile();
    QCOMPARE(boxes.last(), QStringLiteral("Tallyforge SCADA No historical data!"));
}

// An export onto a disk that refuses it keeps the older export of that
// name and does not say it saved.
void LogFunctionsTest::refusedExportIsNotSaved()
{
    REFUSING_DISK_OR_SKIP();
    QVERIFY(open());
    QVERIFY(QDir().mkpath(runtime.dir->path() + QStringLiteral("/Logs")));
    // Collects 400 value tuples for one INSERT. A comma goes in front of each tuple but the first,
    // so the text ends without one and the semicolon can follow.
    QString rows;
    for (int i = 0; i < 400; ++i)
        rows += QStringLiteral("%1('TagA','%2',1,'2024-05-01 08:00:00',1)").arg(i ? QStringLiteral(",") : QString()).arg(i);
    QVERIFY(sqlite(database(), QString::fromLatin1(schema)
                                   + QStringLiteral("INSERT INTO logfileinfo1 VALUES (2,'Line',400,1000,400,400);"
                                                    "INSERT INTO datalog_2 (TagName, Value, Validity, DateTime, ValId) VALUES ")
                                   + rows + QLatin1Char(';')));
    const QString folder = out->path() + QStringLiteral("/tiny");
    // The mount is an object on the stack, so it has to stay in scope until the old file has been
    // read again at the end.
    RefusingDisk::Mount disk(folder);
    QVERIFY2(disk.ok(), qPrintable(disk.error()));
    {
        // The inner block closes the file, so its text is written out before the export meets it.
        QFile old(folder + QStringLiteral("/datalog_Line.csv"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("older export\n");
    }
    folderAnswer = folder;
    window->ExportDataLogFile();
    QCOMPARE(boxes.last(), QStringLiteral("Tallyforge SCADA Can not save csv file!"));
    // The old text must be there in full. An export that emptied or partly overwrote the file
    // before running out of room would fail here.
    QCOMPARE(readFile(folder + QStringLiteral("/datalog_Line.csv")), QByteArray("older export\n"));
}

// A log file whose list or log table is a view that never ends: the export
// comes back, says so, and writes no file.
void LogFunctionsTest::exportOfAnEndlessViewEnds_data()
{
    QTest::addColumn<bool>("data");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("box");
    // The recursion has no end condition: it yields 1, 2, 3 and so on, so a reader that waits for
    // the last row never comes back.
    const QString endless = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) ");
    // Proper list entries for the rows that damage a log table. Without them the export would stop
    // at the list and never reach the endless view.
    const QString lists = QStringLiteral("INSERT INTO logfileinfo1 VALUES (2,'Line',4,100,4,4);"
                                         "INSERT INTO logfileinfo2 VALUES (1,'Alarms',4,100,4,4);");
    // Here the list itself never ends and yields L1, L2, L3 and so on, each looking like an
    // ordinary entry.
    QTest::newRow("data log list") << true
                                   << QStringLiteral("DROP TABLE logfileinfo1; CREATE VIEW logfileinfo1 AS ") + endless
                                          + QStringLiteral("SELECT x, 'L' || x, 4, 100, 4, 4 FROM c;")
                                   << QStringLiteral("No historical data!");
    // x starts at 1 and grows, so a < 0 is never true and the query never delivers even its first
    // row. A limit checked only between rows would not help, because control does not return from
    // fetching the first one.
    QTest::newRow("alarm log list, filtered to nothing")
        << false
        << QStringLiteral("DROP TABLE logfileinfo2; CREATE VIEW logfileinfo2 AS SELECT * FROM (") + endless
               + QStringLiteral("SELECT x AS a, 'A' AS b, 4, 100, 4, 4 FROM c) WHERE a < 0;")
        << QStringLiteral("No historical data!");
    // The list is sound and the rows of the log never end. x % 3 runs through 1, 2, 0, so the same
    // three ValIds repeat at one and the same time.
    QTest::newRow("data log table") << true
                                    << lists + QStringLiteral("DROP TABLE datalog_2; CREATE VIEW datalog_2 AS ") + endless
                                           + QStringLiteral("SELECT x AS RowCount, 'T' AS TagName, x AS Value, 1 AS Validity, "
                                                            "'2024-05-01 08:00:00' AS DateTime, x % 3 AS ValId FROM c;")
                                    << QStringLiteral("Can not save csv file!");
    QTest::newRow("alarm log table") << false
                                     << lists + QStringLiteral("DROP TABLE alarmlog_1; CREATE VIEW alarmlog_1 AS ") + endless
                                            + QStringLiteral("SELECT x AS RowCount, 'T' AS Text, 'a' AS Name, 7 AS MSG_PROC, "
                                                             "x AS Number, '08:00:00' AS Time, '2024-05-01' AS Date, "
                                                             "1 AS Status, '' AS GR, '' AS ConnectName FROM c;")
                                     << QStringLiteral("Can not save csv file!");
}

void LogFunctionsTest::exportOfAnEndlessViewEnds()
{
    QFETCH(bool, data);
    QFETCH(QString, damage);
    QFETCH(QString, box);
    QVERIFY(open());
    QVERIFY(QDir().mkpath(runtime.dir->path() + QStringLiteral("/Logs")));
    QVERIFY(sqlite(database(), QString::fromLatin1(schema) + damage));
    // The clock starts after the database is built, so only the export is measured.
    QElapsedTimer clock;
    clock.start();
    if (data)
        window->ExportDataLogFile();
    else
        window->ExportAlarmLogFile();
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(boxes.last(), QStringLiteral("Tallyforge SCADA ") + box);
    // The folder was chosen and is writable, so an unfinished file would be found here.
    QVERIFY(QDir(out->path()).entryList(QDir::Files).isEmpty());
}

void LogFunctionsTest::exportIntoTheSceneOnlyIntoItsOwnFiles_data()
{
    QTest::addColumn<QString>("made");
    QTest::addColumn<bool>("saved");
    // Only a real folder with no file of that name in it may be written to. In the other three
    // rows the path looks as if it were inside the scene, but writing to it would land outside.
    QTest::newRow("a folder of the scene") << "own" << true;
    QTest::newRow("a folder of the scene that is a link outside") << "folder link" << false;
    QTest::newRow("the file a link to a file outside") << "file link" << false;
    QTest::newRow("the file a hard link to a file outside") << "hard link" << false;
}

// A folder chosen inside the scene folder came with the scene, and so did
// what lies in it: the export writes no file outside the scene folder.
void LogFunctionsTest::exportIntoTheSceneOnlyIntoItsOwnFiles()
{
    QFETCH(QString, made);
    QFETCH(bool, saved);
    QVERIFY(open());
    QVERIFY(QDir().mkpath(runtime.dir->path() + QStringLiteral("/Logs")));
    QVERIFY(sqlite(database(), QString::fromLatin1(schema)
                                   + QStringLiteral("INSERT INTO logfileinfo1 VALUES (2,'Line',1,100,1,1);"
                                                    "INSERT INTO datalog_2 (TagName, Value, Validity, DateTime, ValId) "
                                                    "VALUES ('TagA','1',1,'2024-05-01 08:00:00',1);")));
    QTemporaryDir outside;
    QVERIFY(QDir().mkpath(outside.path() + QStringLiteral("/folder")));
    // Stands for a file outside the scene that the links lead to. Its content is written before
    // any link is made.
    const QString theirs = outside.path() + QStringLiteral("/theirs.csv");
    {
        QFile f(theirs);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("the user's own\n");
    }
    const QString folder = runtime.dir->path() + QStringLiteral("/Export");
    const QString file = folder + QStringLiteral("/datalog_Line.csv");
    // The link takes the place of the folder, so the folder is created only in the other cases.
    // For those, the link, if there is one, is the file the export would write.
    if (made == QLatin1String("folder link")) {
        QVERIFY(QFile::link(outside.path() + QStringLiteral("/folder"), folder));
    } else {
        QVERIFY(QDir().mkpath(folder));
        // A symbolic link names another path that can be looked up. A hard link is a second name
        // for the same file, so its path gives no hint that writing through it would change
        // theirs.csv.
        if (made == QLatin1String("file link"))
            QVERIFY(QFile::link(theirs, file));
        else if (made == QLatin1String("hard link"))
            QCOMPARE(::link(QFile::encodeName(theirs).constData(), QFile::encodeName(file).constData()), 0);
    }
    // Taken after the links are in place, so the only thing that can change the listing afterwards
    // is the export.
    const QStringList before = FolderListing::of(outside.path());
    folderAnswer = folder;
    window->ExportDataLogFile();
    QCOMPARE(boxes.last(), saved ? QStringLiteral("Tallyforge SCADA The history data file has be saved.")
                                 : QStringLiteral("Tallyforge SCADA Can not save csv file!"));
    QCOMPARE(FolderListing::of(outside.path()), before);
}

namespace {

// Leaves `path` as a writer killed inside a transaction leaves it: the
// committed rows of `committed`, uncommitted rows already in the file, and
// the hot journal that undoes them. The staging copy's writer still holds
// its transaction while both files are copied.
bool craftHotJournal(const QString &path, const QString &committed)
{
    // The transaction runs on a copy under another name, so that the files at `path` have no
    // living writer and no lock when a reader opens them.
    const QString staging = path + QStringLiteral(".staging");
    if (!sqlite(staging, committed))
        return false;
    bool ok = false;
    {
        // The block ends the life of db and q before removeDatabase() below, which requires that
        // nothing uses the connection any more.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("crash"));
        db.setDatabaseName(staging);
        if (db.open()) {
            QSqlQuery q(db);
            // A small cache spills the uncommitted pages into the file.
            q.exec(QStringLiteral("PRAGMA cache_size = 10"));
            q.exec(QStringLiteral("BEGIN"));
            for (int i = 0; i < 2000; ++i)
                q.exec(QStringLiteral("INSERT INTO datalog_2 (TagName, Value, Validity, DateTime, ValId) VALUES "
                                      "('t5','1000',1,'2024-01-02 00:00:00',5)"));
            // Changes a committed row as well, so the journal has to restore old content and not
            // just cut off added rows.
            q.exec(QStringLiteral("UPDATE logfileinfo1 SET RecordName = 'uncommitted'"));
            // QFile::copy does not overwrite, so older files of these names have to go first.
            QFile::remove(path);
            QFile::remove(path + QStringLiteral("-journal"));
            // An empty or missing journal would mean there is nothing to undo, and the test would
            // prove nothing. The copy of the journal must be named after the copied database,
            // because that is where SQLite looks for it.
            ok = QFileInfo(staging + QStringLiteral("-journal")).size() > 0
                 && QFile::copy(staging, path) && QFile::copy(staging + QStringLiteral("-journal"), path + QStringLiteral("-journal"));
            // Undoes the changes in the staging file only; the copies keep the interrupted state.
            q.exec(QStringLiteral("ROLLBACK"));
            q.finish();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("crash"));
    QFile::remove(staging);
    return ok;
}

} // namespace

void LogFunctionsTest::readersRollBackAJournalLeftByACrash_data()
{
    QTest::addColumn<QString>("reader");
    QTest::newRow("average") << QStringLiteral("average");
    QTest::newRow("export") << QStringLiteral("export");
    QTest::newRow("trend reader") << QStringLiteral("trend reader");
}

void LogFunctionsTest::readersRollBackAJournalLeftByACrash()
{
    QFETCH(QString, reader);
    QVERIFY(open());
    QVERIFY(QDir().mkpath(runtime.dir->path() + QStringLiteral("/Logs")));
    // The committed state is two rows of tag 5 with the values 2 and 4 and a log called 'Line'.
    // The interrupted transaction adds rows with the value 1000 and renames the log.
    QVERIFY(craftHotJournal(database(),
                            QString::fromLatin1(schema)
                                + QStringLiteral("INSERT INTO logfileinfo1 VALUES (2,'Line',2,100,2,2);"
                                                 "INSERT INTO datalog_2 (TagName, Value, Validity, DateTime, ValId) VALUES "
                                                 "('t5','2',1,'2024-01-01 00:00:00',5), ('t5','4',1,'2024-01-31 23:59:59',5);")));
    if (reader == QLatin1String("average")) {
        setTagValue(7, -1.0);
        setTagValue(9, QStringLiteral("2024-01-17T10:30:00"));
        window->GetLogTagAverage(QStringLiteral("5,9,1 Month,7"));
        // (2 + 4) / 2 is 3. One surviving row of 1000 would already push the average far above
        // that.
        QCOMPARE(::getTagValue(7).toDouble(), 3.0);
    } else if (reader == QLatin1String("export")) {
        window->ExportDataLogFile();
        QCOMPARE(boxes.last(), QStringLiteral("Tallyforge SCADA The history data file has be saved."));
        // The file name also proves the rollback: it comes from the name 'Line', which the
        // interrupted transaction had changed.
        QCOMPARE(readFile(out->path() + QStringLiteral("/datalog_Line.csv")),
                 QByteArray(",t5,\n2024-01-01 00:00:00,2\n2024-01-31 23:59:59,4\n"));
    } else {
        // The project folder has to be set before the database is asked for, as it tells the
        // reader which scene's logs to open.
        DataLogThread::setProjectFolder(runtime.dir->path());
        QSqlQuery q(DataLogThread::getDataLogDatabase());
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM datalog_2")) && q.next());
        QCOMPARE(q.value(0).toInt(), 2);
    }
    // SQLite deletes the journal when its rollback is complete, so a file left here would mean
    // that the reader had not restored the database.
    QVERIFY(!QFile::exists(database() + QStringLiteral("-journal")));
    QSqlDatabase check = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
    check.setDatabaseName(database());
    QVERIFY(check.open());
    {
        // The query is confined to its own block because it must be gone before the connection is
        // closed and removed.
        QSqlQuery q(check);
        QVERIFY(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
    }
    check.close();
    // Assigning an empty handle gives up the last reference to the connection, which
    // removeDatabase() needs.
    check = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

// The shipped programs put no backend of their own in place: the window's
// own is the logging thread, which lays out the scene's logs.
void LogFunctionsTest::windowStartsTheLoggingThread()
{
    DataLogBackend::setFactory({});
    // Puts the recording backend back on every way out, including a failed check that returns
    // early.
    const auto recordAgain = qScopeGuard([] { RecordingLogBackend::install(); });
    LogDatWriter logs;
    // The second field is the number of the log, which is why the tables waited for below are
    // datalog_1 and alarmlog_2.
    logs.dataLogs = {{QStringLiteral("Line"), 1, 100}};
    logs.alarmLogs = {{QStringLiteral("Alarms"), 2, 100}};
    // The log description has to be in the writer before open(), which builds the project from it.
    writer.resources.insert(QStringLiteral("log.dat"), logs.logDat());
    QVERIFY(open());
    // Opens and removes a connection of its own on each call, so polling does not hold the
    // database open while the thread works on it. As long as the file is missing or cannot be
    // read, the list is empty and the caller tries again.
    const auto tables = [this]() {
        QStringList names;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tables"));
            db.setDatabaseName(database());
            // Read-only, so that the polling cannot create the database that the logging thread is
            // supposed to make.
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (QFile::exists(database()) && db.open()) {
                QSqlQuery q(db);
                if (q.exec(QStringLiteral("select name from sqlite_master where type = 'table' order by name")))
                    while (q.next())
                        names << q.value(0).toString().toLower();
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("tables"));
        return names;
    };
    // The thread makes the tables one after the other: wait for both.
    const auto both = [&tables]() {
        const QStringList names = tables();
        return names.contains(QStringLiteral("datalog_1")) && names.contains(QStringLiteral("alarmlog_2"));
    };
    // The condition is evaluated again and again, each time with a new look at the file, and the
    // wait ends as soon as both tables exist. The 20 seconds are only the upper limit.
    QTRY_VERIFY_WITH_TIMEOUT(both(), 20000);
}

QTEST_MAIN(LogFunctionsTest)
#include "tst_logfunctions.moc"
