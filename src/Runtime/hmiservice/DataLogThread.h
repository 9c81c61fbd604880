#pragma once

#include "AlarmLogRecord.h"
#include "DataLogRecord.h"
#include "LogDefinition.h"
#include "LogFileInfo.h"
#include "SceneDamage.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QSqlDatabase>
#include <QThread>
#include <QTimer>
#include <QVector>

#include <memory>
#include <utility>

class DataLogEvent;
class DeadlineWake;
class QSqlQuery;
struct AlarmLogPayload;
struct sqlite3;
struct sqlite3_stmt;

// Writes the project's data logs and alarm logs into
// "Logs/historicaldata.db". The tag service and the alarm administration
// hand each entry over in their own thread, and it is copied into a bounded
// queue before the call returns (runtime events sent to the thread object
// take the same way); the writer thread alone owns the "datalog"
// connection, so clearing, opening and closing the logs are commands it
// carries out between passes.
class DataLogThread : public QThread
{
    Q_OBJECT
public:
    // What log.dat lost goes to `damage`, the scene's report; without one
    // the thread keeps a report of its own.
    DataLogThread(QObject *alarmReceiver, SceneDamage &damage);
    explicit DataLogThread(QObject *alarmReceiver);
    ~DataLogThread() override;

    static void setProjectFolder(const QString &folder);
    static QString projectFolder();
    // Switch a log on or off; false when there is no such log.
    static bool setDataLogActive(int logNumber, bool active);
    static bool setAlarmLogActive(int logNumber, bool active);
    static bool dataLogDefinition(int logNumber, LogDefinition *out);
    static bool alarmLogDefinition(int logNumber, LogDefinition *out);

    // Any thread. A record is in its log's queue, or counted as dropped,
    // when the call returns: nothing holds records outside the bounded queue.
    void offerData(const DataLogEvent &record);
    void offerAlarm(const AlarmLogPayload &payload);

    void clearLog(int logNumber, bool dataLog);
    void openAllLogs();
    void closeAllLogs();
    void stopLogging();

    // A connection of the calling thread's own on the log file, for readers.
    static QSqlDatabase getDataLogDatabase();
    static QString databasePath();

    // Records refused because their queue was full, since the start.
    int droppedDataRecords() const { return droppedData.loadAcquire(); }
    int droppedAlarmRecords() const { return droppedAlarm.loadAcquire(); }
    bool isCreating() const { return creating.loadAcquire() != 0; }
    // Passes and commands carried out so far.
    int passCount() const { return passes.loadAcquire(); }

    // Records of each kind wait in one queue until the writer takes them.
    // It holds two seconds of records at the highest rate a scene logs: a
    // tag is distributed at most once a pass, a hundred passes a second, so
    // 20,000 a second is 200 logged tags that all change on every pass. A
    // writer held up that long (a reader holding the file, a busy machine)
    // loses nothing; a record that finds the queue full is dropped:
    // counted, and logged at the start and end of each run of drops. The
    // earlier records are the ones kept. At some 100 bytes a record the
    // queues hold at most about 8 MB.
    static constexpr int PeakRecordsPerSecond = 20000;
    static constexpr int QueueCapacity = 2 * PeakRecordsPerSecond;
    // Rows are gathered into one transaction: it is committed when this many
    // wait, or BatchDelayMs after the first of them, whichever comes first.
    static constexpr int BatchRows = 256;
    static constexpr int BatchDelayMs = 100;
    // How long a write waits for a reader to let go of the file, for
    // connections opened from now on (0: BusyTimeoutMs); tests shorten it.
    static constexpr int BusyTimeoutMs = 5000;
    static void setBusyTimeout(int ms);

signals:
    void createDatabaseFinished(int);

public slots:
    void slot_timeOut();

protected:
    void run() override;
    void customEvent(QEvent *event) override;

private:
    void startFlushing();
    enum class Command { Clear, Open, Close };
    struct PendingCommand
    {
        Command command;
        int logNumber;
        bool dataLog;
    };

    bool openConnection();
    void closeConnection();
    void applySettings(bool newFile);
    void loadLogFileInfo();
    void createLogTables(bool existed, const QByteArray &block, bool dataLog);
    void runCommand(const PendingCommand &c);
    void writeDataLogs(QMap<int, QVector<DataLogRecord>> &queue);
    void writeAlarmLogs(QMap<int, QVector<AlarmLogRecord>> &queue);
    template <typename Record>
    void writeLog(int logNumber, const LogDefinition &def, LogFileInfo &info, const QVector<Record> &records,
                  bool dataLog);
    bool bindAndRun(sqlite3_stmt *st, const DataLogRecord &r, qint64 slot, const LogDefinition &def);
    bool bindAndRun(sqlite3_stmt *st, const AlarmLogRecord &r, qint64 slot, const LogDefinition &def);
    sqlite3 *writerHandle();
    sqlite3 *lookUpWriterHandle();
    sqlite3_stmt *statement(const QString &sql);
    void finalizeStatements();
    void storeCounters(bool dataLog);
    void postNotice(int number, const QString &text);
    void reportDrop(bool dataLog);
    void reportDropsEnded(bool dataLog);
    void writePending(QMutexLocker &lock);
    void takeQueued();
    void queued(bool dataLog);

    // Queues, command list and flags, all under queueMutex.
    QMutex queueMutex;
    // The writer sleeps on it without queueMutex. It wakes once per batch:
    // when the batch is full, or at its deadline, which the batch's first
    // row sets without waking it. Commands and the stop wake it at once.
    std::unique_ptr<DeadlineWake> wake;
    QMap<int, QVector<DataLogRecord>> dataQueue;
    QMap<int, QVector<AlarmLogRecord>> alarmQueue;
    int dataPending = 0;
    int alarmPending = 0;
    // Started when the first row of a batch is queued, cleared when the
    // batch is taken for its commit; while it runs the batch's deadline is
    // set on the wake.
    QElapsedTimer batchAge;
    bool deadlineSet = false;
    bool flushDue = false;
    bool stopFlag = false;
    bool writerOpen = false;
    // Records dropped in the current run of drops, per kind.
    int dataDropRun = 0;
    int alarmDropRun = 0;
    QList<PendingCommand> commands;
    // Log numbers that have a file-table entry: the writer publishes them.
    QSet<int> dataFileKeys;
    QSet<int> alarmFileKeys;

    // Writer-only: rows taken off the queues for the transaction to come.
    QMap<int, QVector<DataLogRecord>> batchData;
    QMap<int, QVector<AlarmLogRecord>> batchAlarms;
    // Their count, under queueMutex: the GUI thread reads it to decide
    // when the writer needs waking.
    int batchRows = 0;
    // Writer-only: statements compiled once per open file, by their text.
    QVector<std::pair<QString, sqlite3_stmt *>> statements;
    // Writer-only: the open file's handle, null while none is known.
    sqlite3 *writerDb = nullptr;
    QMap<quint32, LogFileInfo> dataFileTable;
    QMap<quint32, LogFileInfo> alarmFileTable;

    QAtomicInt closedFlag;
    QAtomicInt creating;
    QAtomicInt droppedData;
    QAtomicInt droppedAlarm;
    QAtomicInt passes;
    // The report of the scene whose log.dat this thread reads.
    SceneDamage ownReport;
    SceneDamage::Hold damage;
    QTimer flushTimer;
    QObject *alarmReceiver;
};
