// The scene's data and alarm log definitions (":/log.dat") as the logging
// thread reads them to lay out the log file, a few records written to each
// log, and the same scene opened again over the file it left, as after a
// restart. Afterwards no log holds more rows than its size and the file
// table's counters stay within it.
//
// Input: the bytes of ":/log.dat", served as a resource file.
#include "AlarmLogEvent.h"
#include "DataLogEvent.h"
#include "DataLogThread.h"
#include "ResourcePacker.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QResource>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
const QString kCheck = QStringLiteral("fuzz-check");

struct Entry
{
    qint64 id;
    qint64 lineCount;
    qint64 maxCount;
    qint64 currPos;
};

// The file table of one kind and each log's row count.
QList<QPair<Entry, qint64>> entries(const QString& path, bool dataLog)
{
    QList<QPair<Entry, qint64>> out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kCheck);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            QList<Entry> list;
            if (q.exec(QStringLiteral("SELECT Id, LineCount, MaxCount, CurrPos FROM ")
                       + (dataLog ? QStringLiteral("LogFileInfo1") : QStringLiteral("LogFileInfo2")))) {
                while (q.next())
                    list.append({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(),
                                 q.value(3).toLongLong()});
            }
            for (const Entry& e : list) {
                QSqlQuery rows(db);
                qint64 n = 0;
                if (rows.exec(QStringLiteral("SELECT count(*) FROM %1_%2")
                                  .arg(dataLog ? QStringLiteral("dataLog") : QStringLiteral("alarmLog"))
                                  .arg(e.id))
                    && rows.next())
                    n = rows.value(0).toLongLong();
                out.append(qMakePair(e, n));
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(kCheck);
    return out;
}

void check(const QString& path)
{
    for (bool dataLog : {true, false}) {
        for (const auto& p : entries(path, dataLog)) {
            const qint64 most = qMax<qint64>(0, p.first.maxCount);
            if (p.second > most || p.first.lineCount > most || p.first.currPos > most || p.first.currPos < 0
                || p.first.lineCount < 0)
                std::abort();
        }
    }
}

// One opening of the scene: the thread lays out the file, takes three
// records for every log the file table names, and stops.
void run(const QString& path)
{
    DataLogThread thread(nullptr);
    bool ready = false;
    QObject context;
    QObject::connect(&thread, &DataLogThread::createDatabaseFinished, &context, [&ready]() { ready = true; },
                     Qt::QueuedConnection);
    thread.start();
    QElapsedTimer t;
    t.start();
    while (!ready && !thread.isFinished() && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    if (ready) {
        for (bool dataLog : {true, false}) {
            int logs = 0;
            for (const auto& p : entries(path, dataLog)) {
                if (++logs > 8)
                    break;
                for (int i = 0; i < 3; ++i) {
                    if (dataLog) {
                        DataLogEvent e(1, int(p.first.id), 7, "2026-01-02", "03:04:05", QStringLiteral("t7"),
                                       QString::number(i));
                        QCoreApplication::sendEvent(&thread, &e);
                    } else {
                        AlarmLogPayload a;
                        a.alarmLogId = int(p.first.id);
                        a.number = i;
                        std::strcpy(a.text, "alarm");
                        AlarmLogEvent e(a);
                        QCoreApplication::sendEvent(&thread, &e);
                    }
                }
            }
        }
    }
    thread.stopLogging();
}
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16 * 1024)
        return 0;
    QTemporaryDir folder;
    if (!folder.isValid() || !QDir().mkpath(folder.path() + QStringLiteral("/Logs")))
        std::abort();
    ResourcePacker packer;
    packer.addFile(QStringLiteral("log.dat"), QByteArray(reinterpret_cast<const char*>(data), int(size)));
    const QByteArray image = packer.pack();
    const uchar* raw = reinterpret_cast<const uchar*>(image.constData());
    if (!QResource::registerResource(raw))
        return 0;
    DataLogThread::setProjectFolder(folder.path());
    const QString path = DataLogThread::databasePath();
    run(path);
    check(path);
    run(path);
    check(path);
    QResource::unregisterResource(raw);
    return 0;
}
