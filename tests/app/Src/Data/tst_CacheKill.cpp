// A client process that keeps syncing its group list into the local cache
// is killed at random moments: "HistoryInfo.sqlite" must stay sound and
// keep every group whose sync had finished before the kill.
#include "CloudStandinProcess.h"

#include "ClientSession.h"
#include "DGroupProcessor.h"
#include "Data/DGroupInfoList.h"
#include "Data/GroupInfoTable.h"
#include "InputPacket.h"
#include "NetworkConfig.h"
#include "UserLoginProcessor.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <cstdio>

namespace {
const char *const ChildHost = "ORVO_CACHEKILL_HOST";
const char *const ChildPort = "ORVO_CACHEKILL_PORT";
const char *const ChildRun = "ORVO_CACHEKILL_RUN";

// Signs in as alice and, without pause, adds a group and syncs the list
// into the cache; prints each group id once its sync has finished.
int runChild()
{
    NetworkConfig *cfg = NetworkConfig::getInstance();
    cfg->ServerName = cfg->ServerNameTest = qEnvironmentVariable(ChildHost);
    cfg->ServerPort = cfg->ServerPortTest = qEnvironmentVariable(ChildPort).toUShort();
    cfg->IsTestMode = 0;
    qRegisterMetaType<InputPacket>("InputPacket&");
    enterLocalMode();
    QList<quint64> ids;
    if (!connectValidServer(QStringLiteral("alice")))
        return 3;
    const auto login = userLogin(QStringLiteral("alice"), QStringLiteral("pw-a"), ids, 0);
    if (login.first != 1)
        return 4;
    enterOnlineMode();
    setCurrentUserId(login.second);
    createGroupInfoTable(login.second);
    std::printf("account %llu\n", static_cast<unsigned long long>(login.second));
    std::fflush(stdout);

    DGroupInfoList list;
    const QString run = qEnvironmentVariable(ChildRun);
    for (int i = 0; i < 100000; ++i) {
        const auto made = createGroup(QStringLiteral("r%1-%2").arg(run).arg(i), QStringLiteral("kill test"));
        if (made.first != 1)
            continue;
        list.updateList();
        if (list.findGroup(made.second)) {
            std::printf("synced %llu\n", static_cast<unsigned long long>(made.second));
            std::fflush(stdout);
        }
    }
    return 0;
}

struct CacheCheck
{
    QString integrity;
    QSet<quint64> groups;
};

CacheCheck readCache(const QString &path, quint64 account)
{
    CacheCheck out;
    sqlite3 *db = nullptr;
    // Read-write, as the client opens it at its next start: a kill inside a
    // transaction leaves a hot journal that only a writer may roll back.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        out.integrity = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    if (sqlite3_prepare_v2(db, "SELECT groupID FROM DT_GroupInfo WHERE accountID = ?", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_int64(st, 1, sqlite3_int64(account));
        while (sqlite3_step(st) == SQLITE_ROW)
            out.groups.insert(quint64(sqlite3_column_int64(st, 0)));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}
} // namespace

class TstCacheKill : public QObject
{
    Q_OBJECT
private slots:
    void killedSyncKeepsFinishedGroups();
};

void TstCacheKill::killedSyncKeepsFinishedGroups()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    CloudStandinProcess standin;
    QVERIFY2(standin.start(), qPrintable(standin.errorString()));
    QVERIFY(standin.commandOk(QStringLiteral("adduser alice pw-a alice@example.test")));
    QRandomGenerator rng(QRandomGenerator::global()->generate());

    QSet<quint64> finished;
    quint64 account = 0;
    for (int run = 0; run < 10; ++run) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(ChildHost), standin.host());
        env.insert(QString::fromLatin1(ChildPort), QString::number(standin.port()));
        env.insert(QString::fromLatin1(ChildRun), QString::number(run));
        env.insert(QStringLiteral("HOME"), dir.path());
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(dir.path());
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        int syncedThisRun = 0;
        QByteArray pending;
        auto drain = [&] {
            pending += child.readAllStandardOutput();
            int nl;
            while ((nl = pending.indexOf('\n')) >= 0) {
                const QByteArray line = pending.left(nl);
                pending.remove(0, nl + 1);
                if (line.startsWith("synced ")) {
                    finished.insert(line.mid(7).toULongLong());
                    ++syncedThisRun;
                } else if (line.startsWith("account ")) {
                    account = line.mid(8).toULongLong();
                }
            }
        };
        connect(&child, &QProcess::readyReadStandardOutput, drain);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(child.waitForStarted(10000));
        // The kill lands after a random number of finished syncs, so at a
        // random point of the next one.
        const int killAt = 1 + int(rng.bounded(8));
        QTRY_VERIFY_WITH_TIMEOUT(syncedThisRun >= killAt || child.state() == QProcess::NotRunning, 60000);
        QCOMPARE(child.state(), QProcess::Running);
        child.kill();
        QVERIFY(child.waitForFinished(10000));
        // Lines written before the kill may still be in the pipe.
        drain();

        QVERIFY(account != 0);
        const CacheCheck c = readCache(dir.filePath(QStringLiteral("HistoryInfo.sqlite")), account);
        QCOMPARE(c.integrity, QStringLiteral("ok"));
        const QSet<quint64> missing = finished - c.groups;
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("run %1: %2 of %3 synced groups missing")
                                                   .arg(run).arg(missing.size()).arg(finished.size())));
    }
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(ChildHost)) {
        QCoreApplication app(argc, argv);
        return runChild();
    }
    QCoreApplication app(argc, argv);
    TstCacheKill t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_CacheKill.moc"
