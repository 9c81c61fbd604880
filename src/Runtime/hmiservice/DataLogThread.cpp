#include "DataLogThread.h"

#include "BoundedStream.h"
#include "SceneDamage.h"

#include "AlarmLogEvent.h"
#include "DataLogEvent.h"
#include "DeadlineWake.h"
#include "JournalGatherVfs.h"
#include "LogFilePlace.h"
#include "ReadLogConnection.h"
#include "SystemAlarmEvent.h"
#include "TagServiceState.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QMutexLocker>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <QtDebug>

#include <algorithm>
#include <atomic>
#include <cstring>

#include <sqlite3.h>

namespace {
const QString WriterConnection = QStringLiteral("datalog");

struct Definitions
{
    QMutex mutex;
    QMap<int, LogDefinition> data;
    QMap<int, LogDefinition> alarm;
    QString folder;
};

Definitions &definitions()
{
    static Definitions d;
    return d;
}

// Whole characters only, so a cut never leaves half a multibyte character.
// UTF-8, the file's own encoding: the writer binds the bytes as they are.
void copyText(char *dest, int width, const QString &text)
{
    QString t = text;
    QByteArray bytes = t.toUtf8();
    while (bytes.size() > width - 1 && !t.isEmpty()) {
        t.chop(t.size() > 1 && t.at(t.size() - 1).isLowSurrogate() ? 2 : 1);
        bytes = t.toUtf8();
    }
    std::memset(dest, 0, size_t(width));
    std::memcpy(dest, bytes.constData(), size_t(bytes.size()));
}

void copyRaw(char *dest, int width, const char *src)
{
    std::memset(dest, 0, size_t(width));
    std::strncpy(dest, src, size_t(width - 1));
}

// Every parameter is bound again before each step, so bindings are left as
// they are.
bool stepOnce(sqlite3_stmt *st)
{
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

QString fromField(const char *field, int width)
{
    return QString::fromLocal8Bit(field, int(qstrnlen(field, uint(width))));
}

QString tableName(int logNumber, bool dataLog)
{
    return (dataLog ? QStringLiteral("dataLog_") : QStringLiteral("alarmLog_")) + QString::number(logNumber);
}

// One block of log definitions: a variant holding bytes (or text, or
// nothing). Any other kind is damage, and some (pictures) cannot even be
// made outside the GUI thread this runs in: nothing of them is made.
bool readBlock(QDataStream &in, QVariant &value)
{
    static const BoundedStream::Kinds kinds{QMetaType::QByteArray, QMetaType::QString, QMetaType::UnknownType};
    return BoundedStream::read(in, value, kinds);
}

QString infoTable(bool dataLog)
{
    return dataLog ? QStringLiteral("LogFileInfo1") : QStringLiteral("LogFileInfo2");
}

QString readerConnectionName()
{
    return QStringLiteral("datalogReader_%1").arg(quintptr(QThread::currentThreadId()));
}

void removeConnection(const QString &name)
{
    if (!QSqlDatabase::contains(name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen()) {
            db.rollback();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
}

bool runSql(QSqlQuery &q, const QString &sql)
{
    if (q.exec(sql))
        return true;
    qDebug().noquote() << "historical data:" << sql << q.lastError().text();
    return false;
}
} // namespace

// Not delegating: the own report must be made before it is handed on, and
// a delegated constructor would take it while the object is not yet one.
DataLogThread::DataLogThread(QObject *alarmReceiver)
    : QThread(nullptr), wake(new DeadlineWake), damage(ownReport), alarmReceiver(alarmReceiver)
{
    startFlushing();
}

DataLogThread::DataLogThread(QObject *alarmReceiver, SceneDamage &report)
    : QThread(nullptr), wake(new DeadlineWake), damage(report), alarmReceiver(alarmReceiver)
{
    startFlushing();
}

void DataLogThread::startFlushing()
{
    connect(&flushTimer, &QTimer::timeout, this, &DataLogThread::slot_timeOut);
    flushTimer.start(5000);
}

DataLogThread::~DataLogThread()
{
    stopLogging();
}

void DataLogThread::setProjectFolder(const QString &folder)
{
    Definitions &d = definitions();
    QMutexLocker lock(&d.mutex);
    d.data.clear();
    d.alarm.clear();
    d.folder = folder;
}

QString DataLogThread::projectFolder()
{
    Definitions &d = definitions();
    QMutexLocker lock(&d.mutex);
    return d.folder;
}

QString DataLogThread::databasePath()
{
    return LogFilePlace::path(projectFolder());
}

bool DataLogThread::setDataLogActive(int logNumber, bool active)
{
    Definitions &d = definitions();
    QMutexLocker lock(&d.mutex);
    auto it = d.data.find(logNumber);
    if (it == d.data.end())
        return false;
    it->active = active;
    return true;
}

bool DataLogThread::setAlarmLogActive(int logNumber, bool active)
{
    Definitions &d = definitions();
    QMutexLocker lock(&d.mutex);
    auto it = d.alarm.find(logNumber);
    if (it == d.alarm.end())
        return false;
    it->active = active;
    return true;
}

bool DataLogThread::dataLogDefinition(int logNumber, LogDefinition *out)
{
    Definitions &d = definitions();
    QMutexLocker lock(&d.mutex);
    auto it = d.data.constFind(logNumber);
    if (it == d.data.cend())
        return false;
    *out = *it;
    return true;
}

bool DataLogThread::alarmLogDefinition(int logNumber, LogDefinition *out)
{
    Definitions &d = definitions();
    QMutexLocker lock(&d.mutex);
    auto it = d.alarm.constFind(logNumber);
    if (it == d.alarm.cend())
        return false;
    *out = *it;
    return true;
}

QSqlDatabase DataLogThread::getDataLogDatabase()
{
    return LogFilePlace::openReader(readerConnectionName(), databasePath());
}

void DataLogThread::slot_timeOut()
{
    QMutexLocker lock(&queueMutex);
    // A batch being gathered is written at its deadline anyway.
    if (deadlineSet)
        return;
    flushDue = true;
    wake->wakeNow();
}

void DataLogThread::customEvent(QEvent *event)
{
    if (event->type() == DataLogEvent::EventType)
        offerData(*static_cast<DataLogEvent *>(event));
    else if (event->type() == AlarmLogEvent::EventType)
        offerAlarm(static_cast<AlarmLogEvent *>(event)->payload);
}

namespace {
bool logTakesRecords(int logNumber, bool dataLog)
{
    Definitions &d = definitions();
    QMutexLocker lock(&d.mutex);
    const QMap<int, LogDefinition> &defs = dataLog ? d.data : d.alarm;
    auto it = defs.constFind(logNumber);
    return it != defs.cend() && it->active;
}
} // namespace

void DataLogThread::offerData(const DataLogEvent &e)
{
    if (closedFlag.loadAcquire() || !logTakesRecords(e.logId, true))
        return;
    DataLogRecord data;
    data.tagId = e.tagId;
    data.valid = e.valid;
    copyText(data.tagName, sizeof(data.tagName), e.tagName);
    copyText(data.value, sizeof(data.value), e.valueText);
    // The stamp the log cycle gave the value, not the clock at hand-off.
    if (e.date[0] && e.time[0]) {
        copyRaw(data.date, sizeof(data.date), e.date);
        copyRaw(data.time, sizeof(data.time), e.time);
    } else {
        const QDateTime now = tagState().logStartTime.isValid() ? tagState().logStartTime
                                                                 : QDateTime::currentDateTime();
        copyRaw(data.date, sizeof(data.date), now.toString(QStringLiteral("yyyy-MM-dd")).toLatin1().constData());
        copyRaw(data.time, sizeof(data.time), now.toString(QStringLiteral("hh:mm:ss")).toLatin1().constData());
    }
    // Held only for the copy: the writer never keeps this lock during a pass.
    QMutexLocker lock(&queueMutex);
    if (!dataFileKeys.contains(e.logId))
        return;
    if (dataPending >= QueueCapacity) {
        reportDrop(true);
        return;
    }
    dataQueue[e.logId].append(data);
    queued(true);
}

void DataLogThread::offerAlarm(const AlarmLogPayload &p)
{
    if (closedFlag.loadAcquire() || !logTakesRecords(p.alarmLogId, false))
        return;
    AlarmLogRecord alarm;
    alarm.classNumber = p.classNumber;
    alarm.messageProcedure = p.messageProcedure;
    alarm.status = p.status;
    alarm.number = p.number;
    alarm.group = p.group;
    const QDateTime now = QDateTime::currentDateTime();
    copyRaw(alarm.date, sizeof(alarm.date), now.toString(QStringLiteral("yyyy-MM-dd")).toLatin1().constData());
    copyRaw(alarm.time, sizeof(alarm.time), now.toString(QStringLiteral("hh:mm:ss")).toLatin1().constData());
    copyRaw(alarm.text, sizeof(alarm.text), p.text);
    copyRaw(alarm.connectionName, sizeof(alarm.connectionName), p.connectionName);
    QMutexLocker lock(&queueMutex);
    if (!alarmFileKeys.contains(p.alarmLogId))
        return;
    if (alarmPending >= QueueCapacity) {
        reportDrop(false);
        return;
    }
    alarmQueue[p.alarmLogId].append(alarm);
    queued(false);
}

// Called with queueMutex held, for a record just queued. The first row of a
// batch sets the batch's deadline without waking the writer; a full batch
// wakes it at once.
void DataLogThread::queued(bool dataLog)
{
    ++(dataLog ? dataPending : alarmPending);
    reportDropsEnded(dataLog);
    if (!batchAge.isValid()) {
        batchAge.start();
        wake->wakeAfter(BatchDelayMs);
        deadlineSet = true;
    }
    if (batchRows + dataPending + alarmPending == BatchRows)
        wake->wakeNow();
}

// Called with queueMutex held. A refusal is counted; the first of a run of
// refusals is reported, and the run's length once a record is taken again.
void DataLogThread::reportDrop(bool dataLog)
{
    (dataLog ? droppedData : droppedAlarm).fetchAndAddOrdered(1);
    int &run = dataLog ? dataDropRun : alarmDropRun;
    if (run++ == 0)
        qWarning().noquote() << (dataLog ? "data log" : "alarm log") << "queue full: records are being dropped";
}

void DataLogThread::reportDropsEnded(bool dataLog)
{
    int &run = dataLog ? dataDropRun : alarmDropRun;
    if (run == 0)
        return;
    qWarning().noquote() << (dataLog ? "data log" : "alarm log") << "queue: taking records again after" << run
                         << "were dropped," << (dataLog ? droppedData : droppedAlarm).loadAcquire()
                         << "since the start";
    run = 0;
}

void DataLogThread::clearLog(int logNumber, bool dataLog)
{
    QMutexLocker lock(&queueMutex);
    commands.append({Command::Clear, logNumber, dataLog});
    wake->wakeNow();
}

void DataLogThread::openAllLogs()
{
    if (!closedFlag.loadAcquire())
        return;
    QMutexLocker lock(&queueMutex);
    commands.append({Command::Open, 0, false});
    wake->wakeNow();
}

void DataLogThread::closeAllLogs()
{
    closedFlag.storeRelease(1);
    QMutexLocker lock(&queueMutex);
    commands.append({Command::Close, 0, false});
    wake->wakeNow();
}

void DataLogThread::stopLogging()
{
    closedFlag.storeRelease(1);
    {
        QMutexLocker lock(&queueMutex);
        stopFlag = true;
        wake->wakeNow();
    }
    // isRunning() turns false as soon as the thread enters its finish, while
    // it still emits finished(): wait() returns only once it has ended (and
    // at once when it never started or has ended already).
    if (QThread::currentThread() != this)
        wait();
    flushTimer.stop();
    if (QThread::currentThread() == thread()) {
        ReadLogConnection::removeUnheld();
        removeConnection(readerConnectionName());
    }
}

namespace {
std::atomic<int> g_busyTimeoutMs{DataLogThread::BusyTimeoutMs};
}

void DataLogThread::setBusyTimeout(int ms)
{
    g_busyTimeoutMs = ms > 0 ? ms : BusyTimeoutMs;
}

bool DataLogThread::openConnection()
{
    finalizeStatements();
    removeConnection(WriterConnection);
    const QString path = databasePath();
    // The scene folder brings "Logs" and whatever lies in it: the log is
    // written only into a real folder of the scene, and never through a
    // link or into a file that has another name elsewhere.
    QString refused;
    if (!LogFilePlace::prepare(path, &refused)) {
        damage.note(QStringLiteral("Logs/historicaldata.db"), refused + QStringLiteral(": no log is kept"));
        return false;
    }
    const bool existed = QFile::exists(path);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), WriterConnection);
    // Through the layer that writes each commit's journal in one call (the
    // journal is made again for every commit, and its three writes per page
    // were most of the writer's system calls), and that opens the file and
    // its journals the same way, whenever SQLite makes them.
    const QString name = LogFilePlace::connectionName(path);
    db.setDatabaseName(name);
    const QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(g_busyTimeoutMs.load());
    db.setConnectOptions(name != path ? options + QStringLiteral(";QSQLITE_OPEN_URI") : options);
    bool open = db.open();
    if (!open && name != path && db.lastError().text().contains(QLatin1String("no such vfs"))) {
        // A driver with an SQLite of its own does not know the layer: the
        // file, looked at above, is opened as it always was.
        db.setDatabaseName(path);
        db.setConnectOptions(options);
        open = db.open();
    }
    if (!open) {
        qWarning().noquote() << "historical data: cannot open" << path << db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(WriterConnection);
        return false;
    }
    applySettings(!existed);
    return true;
}

void DataLogThread::closeConnection()
{
    finalizeStatements();
    removeConnection(WriterConnection);
}

sqlite3 *DataLogThread::writerHandle()
{
    // Looked up once per open file: the lookup takes the connection list's
    // lock, and a batch needs the handle several times.
    if (!writerDb)
        writerDb = lookUpWriterHandle();
    return writerDb;
}

sqlite3 *DataLogThread::lookUpWriterHandle()
{
    const QSqlDatabase db = QSqlDatabase::database(WriterConnection, false);
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(h.constData());
}

// Rows are written through statements compiled once per open file; SQLite
// recompiles them itself when a table is dropped and made again.
sqlite3_stmt *DataLogThread::statement(const QString &sql)
{
    for (const auto &s : qAsConst(statements)) {
        if (s.first == sql)
            return s.second;
    }
    sqlite3 *db = writerHandle();
    if (!db)
        return nullptr;
    sqlite3_stmt *st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), text.size(), &st, nullptr) != SQLITE_OK) {
        qDebug().noquote() << "historical data:" << sql << sqlite3_errmsg(db);
        sqlite3_finalize(st);
        return nullptr;
    }
    statements.append({sql, st});
    return st;
}

void DataLogThread::finalizeStatements()
{
    for (const auto &s : qAsConst(statements))
        sqlite3_finalize(s.second);
    statements.clear();
    writerDb = nullptr;
}

void DataLogThread::applySettings(bool newFile)
{
    QSqlQuery q(QSqlDatabase::database(WriterConnection, false));
    if (newFile)
        q.exec(QStringLiteral("PRAGMA main.page_size = 4096"));
    // Per connection: these do not persist in the file.
    q.exec(QStringLiteral("PRAGMA main.synchronous = 0"));
    q.exec(QStringLiteral("PRAGMA main.cache_size = 8000"));
    q.exec(QStringLiteral("PRAGMA count_changes = 0"));
    q.exec(QStringLiteral("PRAGMA temp_store = 2"));
}

void DataLogThread::loadLogFileInfo()
{
    QSqlDatabase db = QSqlDatabase::database(WriterConnection, false);
    for (bool dataLog : {true, false}) {
        QMap<quint32, LogFileInfo> &table = dataLog ? dataFileTable : alarmFileTable;
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT Id, RecordName, LineCount, MaxCount, CurrPos, SeqNum FROM ")
                   + infoTable(dataLog))) {
            while (q.next()) {
                LogFileInfo info;
                info.recordName = q.value(1).toString();
                info.lineCount = q.value(2).toLongLong();
                info.maxCount = q.value(3).toLongLong();
                info.currPos = q.value(4).toLongLong();
                info.seqNum = q.value(5).toLongLong();
                table.insert(q.value(0).toUInt(), info);
            }
        }
    }
    QMutexLocker lock(&queueMutex);
    dataFileKeys.clear();
    alarmFileKeys.clear();
    for (auto it = dataFileTable.cbegin(); it != dataFileTable.cend(); ++it)
        dataFileKeys.insert(int(it.key()));
    for (auto it = alarmFileTable.cbegin(); it != alarmFileTable.cend(); ++it)
        alarmFileKeys.insert(int(it.key()));
}

void DataLogThread::createLogTables(bool existed, const QByteArray &block, bool dataLog)
{
    if (block.isEmpty())
        return;
    QSqlDatabase db = QSqlDatabase::database(WriterConnection, false);
    QSqlQuery q(db);
    const QString info = infoTable(dataLog);
    bool haveInfo = false;
    if (existed) {
        q.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?"));
        q.addBindValue(info);
        haveInfo = q.exec() && q.next() && q.value(0).toInt() == 1;
    }
    if (!haveInfo) {
        applySettings(!existed);
        runSql(q, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Id INTEGER PRIMARY KEY, RecordName TEXT, "
                               "LineCount INTEGER, MaxCount INTEGER, CurrPos INTEGER, SeqNum INTEGER)")
                    .arg(info));
    }
    const QString columns = dataLog
        ? QStringLiteral("(RowCount INTEGER PRIMARY KEY AUTOINCREMENT, TagName TEXT, Value TEXT, "
                         "Validity INTEGER, DateTime TEXT, ValId INTEGER)")
        : QStringLiteral("(RowCount INTEGER PRIMARY KEY AUTOINCREMENT, Text TEXT, Name TEXT, MSG_PROC INTEGER, "
                         "Number INTEGER, Time TEXT, Date TEXT, Status INTEGER, GR TEXT, ConnectName TEXT)");
    QMap<quint32, LogFileInfo> &fileTable = dataLog ? dataFileTable : alarmFileTable;
    QSet<int> present;
    QMap<int, LogDefinition> registered;

    QDataStream in(block);
    in.setVersion(QDataStream::Qt_5_12);
    while (!in.atEnd()) {
        LogDefinition def;
        qint32 number = 0, size = 0;
        qint16 mode = 0, further = 0, percent = 0;
        bool active = false, keep = false, withTexts = true;
        in >> def.name >> number >> size >> def.secondText;
        if (!dataLog)
            in >> withTexts;
        in >> mode >> further >> percent >> active >> keep;
        // A number below zero names no table the file can hold (the sign
        // would be part of its name), and no record is ever posted to it.
        if (number < 0) {
            damage.note(QStringLiteral("log.dat"),
                        QStringLiteral("%1 log \"%2\" numbered %3, which no log can have")
                            .arg(dataLog ? QStringLiteral("data") : QStringLiteral("alarm"), def.name)
                            .arg(number));
            continue;
        }
        // A damaged size below zero holds no rows, and keeps the file
        // table's counters from going below zero with it.
        size = qMax(0, size);
        def.size = size;
        def.mode = quint8(mode);
        def.furtherValue = further;
        def.warningPercent = percent;
        def.active = active;
        def.keep = keep;
        def.withTexts = dataLog ? true : withTexts;
        const QString table = tableName(number, dataLog);

        bool tableExists = false;
        if (existed) {
            q.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?"));
            q.addBindValue(table);
            tableExists = q.exec() && q.next() && q.value(0).toInt() > 0;
        }
        // A table is made, then its row in the file table: a kill between
        // the two leaves a table without a row, which is never written (rows
        // go in only through the file table) and is made as new.
        if (tableExists && !fileTable.contains(quint32(number)))
            tableExists = false;
        if (!tableExists) {
            runSql(q, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 %2").arg(table, columns));
            q.prepare(QStringLiteral("INSERT OR IGNORE INTO %1 (Id, RecordName, LineCount, MaxCount, CurrPos, SeqNum) "
                                     "VALUES (?, ?, 0, ?, 0, 0)")
                          .arg(info));
            q.addBindValue(number);
            q.addBindValue(def.name);
            q.addBindValue(size);
            q.exec();
            present.insert(number);
            registered.insert(number, def);
            continue;
        }
        if (!keep) {
            runSql(q, QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
            runSql(q, QStringLiteral("CREATE TABLE %1 %2").arg(table, columns));
        }
        present.insert(number);
        if (!keep) {
            q.prepare(QStringLiteral("UPDATE %1 SET RecordName=?, LineCount=0, MaxCount=?, CurrPos=0, SeqNum=0 "
                                     "WHERE Id=?")
                          .arg(info));
            q.addBindValue(def.name);
            q.addBindValue(size);
            q.addBindValue(number);
            q.exec();
            registered.insert(number, def);
        } else if (fileTable.contains(quint32(number))) {
            LogFileInfo &fi = fileTable[quint32(number)];
            fi.lineCount = qMin<qint64>(fi.lineCount, size);
            fi.currPos = qMin<qint64>(fi.currPos, size);
            q.prepare(QStringLiteral("UPDATE %1 SET RecordName=?, LineCount=?, MaxCount=?, CurrPos=? WHERE Id=?")
                          .arg(info));
            q.addBindValue(def.name);
            q.addBindValue(fi.lineCount);
            q.addBindValue(size);
            q.addBindValue(fi.currPos);
            q.addBindValue(number);
            q.exec();
            registered.insert(number, def);
        }
    }

    // The log views read by time, newest first: an index on the time keeps a
    // page of a long log within a frame, also in files written before there
    // was one. The tables stay as they are.
    // The data view counts a data log's rows on the time index and takes
    // away its blank rows, which an index of their own holds (and which the
    // writer never writes, so it stays empty at no cost to the writes).
    for (const int number : qAsConst(present)) {
        const QString table = tableName(number, dataLog);
        runSql(q, dataLog ? QStringLiteral("CREATE INDEX IF NOT EXISTS %1_DateTime ON %1 (DateTime)").arg(table)
                          : QStringLiteral("CREATE INDEX IF NOT EXISTS %1_DateTime ON %1 (Date, Time)").arg(table));
        if (dataLog)
            runSql(q, QStringLiteral("CREATE INDEX IF NOT EXISTS %1_Blank ON %1 (DateTime) "
                                     "WHERE TagName IS NULL OR TagName = '######'")
                          .arg(table));
    }

    // Tables of logs the project no longer has.
    const QString prefix = dataLog ? QStringLiteral("datalog_") : QStringLiteral("alarmlog_");
    const QStringList tables = db.tables(QSql::Tables);
    for (const QString &name : tables) {
        if (!name.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const int first = name.indexOf(QLatin1Char('_'));
        const int next = name.indexOf(QLatin1Char('_'), first + 1);
        bool ok = false;
        const int number = name.mid(first + 1, next < 0 ? -1 : next - first - 1).toInt(&ok, 10);
        if (!ok || number <= 0 || present.contains(number))
            continue;
        runSql(q, QStringLiteral("DROP TABLE IF EXISTS \"%1\"").arg(QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\""))));
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE Id=?").arg(info));
        q.addBindValue(number);
        q.exec();
        fileTable.remove(quint32(number));
    }

    Definitions &d = definitions();
    QMutexLocker lock(&d.mutex);
    QMap<int, LogDefinition> &defs = dataLog ? d.data : d.alarm;
    for (auto it = registered.cbegin(); it != registered.cend(); ++it)
        defs.insert(it.key(), it.value());
}

void DataLogThread::run()
{
    creating.storeRelease(1);
    QFile file(QStringLiteral(":/log.dat"));
    if (!file.open(QIODevice::ReadOnly)) {
        damage.done();
        creating.storeRelease(0);
        return;
    }
    const QByteArray content = file.readAll();
    file.close();
    QVariant first, second;
    {
        QDataStream in(content);
        in.setVersion(QDataStream::Qt_5_12);
        if (!readBlock(in, first) || !readBlock(in, second))
            damage.note(QStringLiteral("log.dat"), QStringLiteral("log definitions read only in part"));
    }
    const QByteArray dataBlock = first.toByteArray();
    const QByteArray alarmBlock = second.toByteArray();
    if (dataBlock.isEmpty() && alarmBlock.isEmpty()) {
        damage.done();
        creating.storeRelease(0);
        return;
    }
    const bool existed = QFile::exists(databasePath());
    if (!openConnection()) {
        damage.done();
        return;
    }
    if (existed)
        loadLogFileInfo();
    createLogTables(existed, dataBlock, true);
    createLogTables(existed, alarmBlock, false);
    // The definitions are all read: the scene's message may be given.
    damage.done();
    loadLogFileInfo();
    {
        QMutexLocker lock(&queueMutex);
        writerOpen = true;
    }
    emit createDatabaseFinished(0);
    creating.storeRelease(0);

    QMutexLocker lock(&queueMutex);
    for (;;) {
        // A wake set while the writer is awake is kept, so none is lost
        // while it checks without sleeping.
        while (!stopFlag && commands.isEmpty() && !flushDue) {
            if (writerOpen)
                takeQueued();
            if (batchRows >= BatchRows)
                break;
            if (writerOpen && batchRows > 0) {
                if (!batchAge.isValid())
                    batchAge.start();
                const qint64 left = BatchDelayMs - batchAge.elapsed();
                if (left <= 0)
                    break;
                // Rows kept over a close have lost the deadline set for them.
                if (!deadlineSet) {
                    wake->wakeAfter(int(left));
                    deadlineSet = true;
                }
            } else if (!writerOpen && deadlineSet) {
                // Closed: rows wait for the next open, not for their deadline.
                wake->cancelDeadline();
                deadlineSet = false;
            }
            lock.unlock();
            wake->wait();
            lock.relock();
        }
        const bool stopping = stopFlag;
        const QList<PendingCommand> todo = commands;
        commands.clear();
        // Rows gathered before a close are committed before the file closes.
        if (std::any_of(todo.cbegin(), todo.cend(), [](const PendingCommand &c) { return c.command == Command::Close; }))
            writePending(lock);
        lock.unlock();
        for (const PendingCommand &c : todo)
            runCommand(c);
        lock.relock();
        flushDue = false;
        writePending(lock);
        passes.fetchAndAddOrdered(1);
        // Records queued before the stop are written before the writer ends.
        if (stopping && !(writerOpen && (dataPending > 0 || alarmPending > 0 || batchRows > 0)))
            break;
    }
    writerOpen = false;
    lock.unlock();
    closeConnection();
}

// Called and returns with queueMutex held; writes without it.
void DataLogThread::writePending(QMutexLocker &lock)
{
    QMap<int, QVector<DataLogRecord>> data;
    QMap<int, QVector<AlarmLogRecord>> alarms;
    if (writerOpen) {
        takeQueued();
        data.swap(batchData);
        alarms.swap(batchAlarms);
        batchRows = 0;
        batchAge.invalidate();
        if (deadlineSet) {
            wake->cancelDeadline();
            deadlineSet = false;
        }
    }
    const bool open = writerOpen;
    lock.unlock();
    if (open) {
        // One transaction per batch, begun and ended through statements of
        // their own, like the rows.
        sqlite3_stmt *begin = statement(QStringLiteral("BEGIN"));
        sqlite3_stmt *commit = statement(QStringLiteral("COMMIT"));
        sqlite3 *handle = writerHandle();
        if (begin && commit && handle) {
            // A commit refused earlier (a reader held the file past the busy
            // wait) left its transaction open: these rows join it, and both
            // are committed together.
            if (sqlite3_get_autocommit(handle))
                stepOnce(begin);
            if (!data.isEmpty())
                writeDataLogs(data);
            if (!alarms.isEmpty())
                writeAlarmLogs(alarms);
            if (!stepOnce(commit))
                qDebug().noquote() << "historical data: commit deferred:" << sqlite3_errmsg(handle);
        }
    }
    lock.relock();
}

// Called with queueMutex held: moves the queued rows behind the batch's,
// keeping each log's order.
void DataLogThread::takeQueued()
{
    if (dataPending == 0 && alarmPending == 0)
        return;
    for (auto it = dataQueue.begin(); it != dataQueue.end(); ++it)
        batchData[it.key()].append(it.value());
    for (auto it = alarmQueue.begin(); it != alarmQueue.end(); ++it)
        batchAlarms[it.key()].append(it.value());
    dataQueue.clear();
    alarmQueue.clear();
    batchRows += dataPending + alarmPending;
    dataPending = 0;
    alarmPending = 0;
}

void DataLogThread::runCommand(const PendingCommand &c)
{
    switch (c.command) {
    case Command::Close: {
        QMutexLocker lock(&queueMutex);
        if (!writerOpen)
            return;
        writerOpen = false;
        lock.unlock();
        closeConnection();
        return;
    }
    case Command::Open: {
        bool open;
        {
            QMutexLocker lock(&queueMutex);
            open = writerOpen;
        }
        if (!open) {
            if (!openConnection())
                return;
            loadLogFileInfo();
            QMutexLocker lock(&queueMutex);
            writerOpen = true;
        }
        closedFlag.storeRelease(0);
        return;
    }
    case Command::Clear: {
        QSqlDatabase db = QSqlDatabase::database(WriterConnection, false);
        if (!db.isOpen())
            return;
        QSqlQuery q(db);
        db.transaction();
        runSql(q, QStringLiteral("DELETE FROM %1 WHERE RowCount > 0").arg(tableName(c.logNumber, c.dataLog)));
        LogFileInfo &fi = (c.dataLog ? dataFileTable : alarmFileTable)[quint32(c.logNumber)];
        fi.lineCount = 0;
        fi.currPos = 0;
        q.prepare(QStringLiteral("UPDATE %1 SET LineCount=0, CurrPos=0 WHERE Id=?").arg(infoTable(c.dataLog)));
        q.addBindValue(c.logNumber);
        if (!q.exec())
            qDebug().noquote() << "historical data: clear" << c.logNumber << q.lastError().text();
        db.commit();
        return;
    }
    }
}

namespace {
// The field's bytes up to its end or first NUL.
void bindField(sqlite3_stmt *st, int index, const char *field, int width)
{
    sqlite3_bind_text(st, index, field, int(qstrnlen(field, uint(width))), SQLITE_STATIC);
}
} // namespace

bool DataLogThread::bindAndRun(sqlite3_stmt *st, const DataLogRecord &r, qint64 slot, const LogDefinition &)
{
    char stamp[sizeof(r.date) + 1 + sizeof(r.time)];
    const int dateLength = int(qstrnlen(r.date, sizeof(r.date)));
    const int timeLength = int(qstrnlen(r.time, sizeof(r.time)));
    std::memcpy(stamp, r.date, size_t(dateLength));
    stamp[dateLength] = ' ';
    std::memcpy(stamp + dateLength + 1, r.time, size_t(timeLength));
    bindField(st, 1, r.tagName, sizeof(r.tagName));
    bindField(st, 2, r.value, sizeof(r.value));
    sqlite3_bind_int(st, 3, r.valid);
    sqlite3_bind_text(st, 4, stamp, dateLength + 1 + timeLength, SQLITE_STATIC);
    sqlite3_bind_int(st, 5, r.tagId);
    sqlite3_bind_int64(st, 6, slot);
    return stepOnce(st);
}

bool DataLogThread::bindAndRun(sqlite3_stmt *st, const AlarmLogRecord &r, qint64 slot, const LogDefinition &def)
{
    // Alarm texts come in the local 8-bit encoding; the file holds UTF-8.
    const QByteArray text = def.withTexts ? fromField(r.text, sizeof(r.text)).toUtf8() : QByteArray("");
    const QByteArray connection =
        def.withTexts ? fromField(r.connectionName, sizeof(r.connectionName)).toUtf8() : QByteArray("");
    const QByteArray time = fromField(r.time, sizeof(r.time)).toUtf8();
    const QByteArray date = fromField(r.date, sizeof(r.date)).toUtf8();
    const QByteArray className = QByteArray::number(r.classNumber);
    const QByteArray group = QByteArray::number(r.group);
    sqlite3_bind_text(st, 1, text.constData(), text.size(), SQLITE_STATIC);
    sqlite3_bind_text(st, 2, className.constData(), className.size(), SQLITE_STATIC);
    sqlite3_bind_int(st, 3, int(r.messageProcedure));
    sqlite3_bind_int64(st, 4, qint64(r.number));
    sqlite3_bind_text(st, 5, time.constData(), time.size(), SQLITE_STATIC);
    sqlite3_bind_text(st, 6, date.constData(), date.size(), SQLITE_STATIC);
    sqlite3_bind_int(st, 7, int(r.status));
    sqlite3_bind_text(st, 8, group.constData(), group.size(), SQLITE_STATIC);
    sqlite3_bind_text(st, 9, connection.constData(), connection.size(), SQLITE_STATIC);
    sqlite3_bind_int64(st, 10, slot);
    return stepOnce(st);
}

template <typename Record>
void DataLogThread::writeLog(int logNumber, const LogDefinition &def, LogFileInfo &info,
                             const QVector<Record> &records, bool dataLog)
{
    const QString table = tableName(logNumber, dataLog);
    sqlite3_stmt *insert = nullptr;
    sqlite3_stmt *update = nullptr;
    if (dataLog) {
        insert = statement(QStringLiteral("INSERT INTO %1 (TagName, Value, Validity, DateTime, ValId, RowCount) "
                                          "VALUES (?, ?, ?, ?, ?, ?)").arg(table));
        update = statement(QStringLiteral("UPDATE %1 SET TagName=?, Value=?, Validity=?, DateTime=?, ValId=? "
                                          "WHERE RowCount=?").arg(table));
    } else {
        insert = statement(QStringLiteral("INSERT INTO %1 (Text, Name, MSG_PROC, Number, Time, Date, Status, GR, "
                                          "ConnectName, RowCount) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(table));
        update = statement(QStringLiteral("UPDATE %1 SET Text=?, Name=?, MSG_PROC=?, Number=?, Time=?, Date=?, "
                                          "Status=?, GR=?, ConnectName=? WHERE RowCount=?").arg(table));
    }
    sqlite3 *handle = writerHandle();
    if (!insert || !update || !handle)
        return;
    const qint64 maxCount = def.size;
    // A row overwritten in place, or laid anew where the slot is missing.
    auto put = [&](const Record &r, qint64 slot, bool overwrite) {
        if (overwrite) {
            if (!bindAndRun(update, r, slot, def))
                return false;
            if (sqlite3_changes(handle) > 0)
                return true;
        }
        return bindAndRun(insert, r, slot, def);
    };

    if (def.mode == 0 || def.mode == 1) {
        if (info.lineCount >= maxCount)
            return;
        const quint32 threshold = (quint32(maxCount) * quint32(def.warningPercent)) / 100u;
        for (const Record &r : records) {
            const qint64 slot = info.currPos + 1;
            // Counters move only for rows that were really written.
            if (!put(r, slot, info.seqNum >= maxCount))
                continue;
            info.currPos = slot;
            ++info.lineCount;
            if (def.mode == 0 && info.lineCount == maxCount) {
                postNotice(100001, dataLog
                    ? tr("Data log \"") + def.name + tr("\"is full")
                    : tr("Alarm log file\"") + def.name + tr("\"is full"));
                return;
            }
            if (def.mode == 1 && quint32(info.lineCount) == threshold)
                postNotice(100002, tr("Log \"") + def.name + tr("\" is ") + QString::number(def.warningPercent)
                                       + tr(" percent full."));
            if (info.lineCount >= maxCount)
                return;
        }
        return;
    }

    if (maxCount <= 0)
        return;
    for (const Record &r : records) {
        const qint64 slot = info.currPos >= maxCount ? 1 : info.currPos + 1;
        const bool fresh = info.lineCount < maxCount && info.seqNum < maxCount;
        if (!put(r, slot, !fresh))
            continue;
        info.currPos = slot;
        if (info.lineCount < maxCount)
            ++info.lineCount;
    }
}

void DataLogThread::writeDataLogs(QMap<int, QVector<DataLogRecord>> &queue)
{
    for (auto it = queue.cbegin(); it != queue.cend(); ++it) {
        LogDefinition def;
        if (!dataLogDefinition(it.key(), &def))
            continue;
        auto fi = dataFileTable.find(quint32(it.key()));
        if (fi == dataFileTable.end())
            continue;
        writeLog(it.key(), def, *fi, it.value(), true);
    }
    queue.clear();
    storeCounters(true);
}

void DataLogThread::writeAlarmLogs(QMap<int, QVector<AlarmLogRecord>> &queue)
{
    for (auto it = queue.cbegin(); it != queue.cend(); ++it) {
        LogDefinition def;
        if (!alarmLogDefinition(it.key(), &def))
            continue;
        auto fi = alarmFileTable.find(quint32(it.key()));
        if (fi == alarmFileTable.end())
            continue;
        writeLog(it.key(), def, *fi, it.value(), false);
    }
    queue.clear();
    storeCounters(false);
}

void DataLogThread::storeCounters(bool dataLog)
{
    sqlite3_stmt *st =
        statement(QStringLiteral("UPDATE %1 SET LineCount=?, MaxCount=?, CurrPos=? WHERE Id=?").arg(infoTable(dataLog)));
    if (!st)
        return;
    const QMap<quint32, LogFileInfo> &table = dataLog ? dataFileTable : alarmFileTable;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        LogDefinition def;
        const bool known = dataLog ? dataLogDefinition(int(it.key()), &def) : alarmLogDefinition(int(it.key()), &def);
        sqlite3_bind_int64(st, 1, it->lineCount);
        sqlite3_bind_int64(st, 2, known ? qint64(def.size) : it->maxCount);
        sqlite3_bind_int64(st, 3, it->currPos);
        sqlite3_bind_int64(st, 4, qint64(it.key()));
        stepOnce(st);
    }
}

void DataLogThread::postNotice(int number, const QString &text)
{
    if (alarmReceiver)
        QCoreApplication::postEvent(alarmReceiver, new SystemAlarmEvent(number, text, QString()));
}
