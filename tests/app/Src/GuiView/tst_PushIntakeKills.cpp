#include "CloudStandinProcess.h"
#include "CommittedRows.h"
#include "TestSeed.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <signal.h>

namespace {
const int kKillsDuringBursts = 30;

// A system message as the service lays it out: message id, then the text.
QString systemMessageHex()
{
    QByteArray p(8, '\0');
    qToLittleEndian<quint64>(7, reinterpret_cast<uchar*>(p.data()));
    return QString::fromLatin1((p + QByteArray("Line 3 stopped") + '\0').toHex());
}
}

// The client killed at random moments while a burst of pushes comes in:
// whatever the service was told was received is in the cache the client
// starts on again.
class TstPushIntakeKills : public QObject
{
    Q_OBJECT
private:
    CloudStandinProcess standin;
    QTemporaryDir folder;
    QProcess writer;
    quint64 accountId = 0;

    // killAt > 0: the writer kills itself at that write, sync or unlink of
    // the cache, counted from the first push it receives.
    bool startWriter(int killAt = 0)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (killAt > 0)
            env.insert(QStringLiteral("ORVO_KILL_AT_CALL"), QString::number(killAt));
        else
            env.remove(QStringLiteral("ORVO_KILL_AT_CALL"));
        writer.setProcessEnvironment(env);
        writer.setWorkingDirectory(folder.path());
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer.start(QStringLiteral(ORVO_PUSH_WRITER_EXE),
                     {QStringLiteral("--host"), standin.host(), QStringLiteral("--port"),
                      QString::number(standin.port()), QStringLiteral("--account"), QStringLiteral("alice"),
                      QStringLiteral("--password"), QStringLiteral("pw-alice")});
        QDeadlineTimer deadline(CloudStandinProcess::scaledTimeout(30000));
        while (!writer.canReadLine()) {
            if (writer.state() == QProcess::NotRunning || deadline.hasExpired())
                return false;
            writer.waitForReadyRead(100);
        }
        return writer.readLine().startsWith("signed-in ");
    }

    void killWriter()
    {
        ::kill(pid_t(writer.processId()), SIGKILL);
        writer.waitForFinished(CloudStandinProcess::scaledTimeout(10000));
    }

    int ackCount()
    {
        QString rest;
        if (!standin.commandOk(QStringLiteral("count fffd"), &rest))
            return -1;
        return rest.section(QLatin1Char(' '), 0, 0).toInt();
    }

    // The reference: every push the service holds as acknowledged must be
    // stored, whatever moment the kill came at.
    QSet<quint64> acknowledged()
    {
        QSet<quint64> ids;
        QString rest;
        if (!standin.commandOk(QStringLiteral("acks"), &rest, 60000))
            return ids;
        const QStringList fields = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (int i = 1; i < fields.size(); ++i)
            ids.insert(fields.at(i).section(QLatin1Char(':'), 0, 0).toULongLong());
        return ids;
    }

    // What the cache file holds for the account, read as another program
    // would read it after the client: only what was committed.
    QSet<quint64> stored()
    {
        return CommittedRows((folder.path() + QStringLiteral("/HistoryInfo.sqlite")).toLocal8Bit(), accountId).ids();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(standin.start(), qPrintable(standin.errorString()));
        QVERIFY(folder.isValid());
        QString rest;
        QVERIFY(standin.commandOk(QStringLiteral("adduser alice pw-alice alice@example.test"), &rest));
        accountId = rest.toULongLong();
    }

    void killedInBurstsLosesNoAcknowledgedPush()
    {
        const quint32 seed = testSeed();
        QRandomGenerator rng(seed);
        QVERIFY(startWriter());
        QSet<quint64> pushed;
        int kills = 0;
        int duringBursts = 0;
        while (duringBursts < kKillsDuringBursts && kills < 3 * kKillsDuringBursts) {
            const int before = ackCount();
            const int burst = rng.bounded(2000, 12000);
            // The kill comes once this many of the burst are acknowledged.
            const int killAt = rng.bounded(burst);
            QString rest;
            QVERIFY(standin.commandOk(
                QStringLiteral("push-bulk alice 2003 %1 %2").arg(systemMessageHex()).arg(burst), &rest, 60000));
            const quint64 first = rest.section(QLatin1Char(' '), 0, 0).toULongLong();
            QVERIFY(rest.section(QLatin1Char(' '), 1, 1).toInt() >= 1);
            for (int i = 0; i < burst; ++i)
                pushed.insert(first + quint64(i));
            QDeadlineTimer deadline(CloudStandinProcess::scaledTimeout(60000));
            while (ackCount() < before + killAt)
                QVERIFY2(!deadline.hasExpired() && writer.state() == QProcess::Running,
                         qPrintable(QStringLiteral("%1 of %2 acknowledged").arg(ackCount() - before).arg(burst)));
            killWriter();
            ++kills;
            if (ackCount() < before + burst)
                ++duringBursts;

            // The restart opens what the kill left, then takes pushes again.
            QVERIFY2(startWriter(), "the client does not start again on the cache the kill left");
            const QSet<quint64> have = stored();
            const QSet<quint64> missing = acknowledged() - have;
            QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("kill %1: %2 acknowledged pushes not in the cache, "
                                                                  "e.g. %3")
                                                       .arg(kills)
                                                       .arg(missing.size())
                                                       .arg(*missing.begin())));
            QVERIFY((have - pushed).isEmpty());
        }
        QCOMPARE(duringBursts, kKillsDuringBursts);
        qInfo("%d kills, %d of them during a burst; %d pushes sent, %d acknowledged", kills, duringBursts,
              int(pushed.size()), int(acknowledged().size()));

        // Without a kill, the whole of a burst is stored and acknowledged.
        const int before = ackCount();
        QString rest;
        QVERIFY(standin.commandOk(QStringLiteral("push-bulk alice 2003 %1 5000").arg(systemMessageHex()), &rest));
        const quint64 first = rest.section(QLatin1Char(' '), 0, 0).toULongLong();
        QTRY_COMPARE_WITH_TIMEOUT(ackCount(), before + 5000, CloudStandinProcess::scaledTimeout(60000));
        const QSet<quint64> have = stored();
        for (quint64 id = first; id < first + 5000; ++id)
            QVERIFY2(have.contains(id), qPrintable(QString::number(id)));
        killWriter();
    }

    // A kill at each write, sync and unlink of the cache in turn while a
    // burst is taken in, until a burst goes in whole before the call
    // counted comes: after each, the next start opens the cache, and every
    // push the service holds as acknowledged is in it.
    void killedAtEveryCallOfACommit()
    {
        int kills = 0;
        for (int call = 1;; ++call) {
            QVERIFY2(startWriter(call), qPrintable(QStringLiteral("no start after the kill at call %1").arg(call - 1)));
            const QSet<quint64> missing = acknowledged() - stored();
            QVERIFY2(missing.isEmpty(),
                     qPrintable(QStringLiteral("after the kill at call %1: %2 acknowledged pushes not in the cache")
                                    .arg(call - 1)
                                    .arg(missing.size())));
            const int before = ackCount();
            const int burst = 300;
            QString rest;
            QVERIFY(standin.commandOk(
                QStringLiteral("push-bulk alice 2003 %1 %2").arg(systemMessageHex()).arg(burst), &rest, 60000));
            QDeadlineTimer deadline(CloudStandinProcess::scaledTimeout(60000));
            // Its end shows once the process is reaped.
            while (!writer.waitForFinished(20) && ackCount() < before + burst)
                QVERIFY2(!deadline.hasExpired(), qPrintable(QStringLiteral("call %1: the burst is not taken in").arg(call)));
            if (writer.state() == QProcess::Running) {
                // The burst went in before the call counted: every call of
                // it has had its kill.
                killWriter();
                break;
            }
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
            ++kills;
            QVERIFY2(call < 1000, "the burst's calls never end");
        }
        QVERIFY(kills > 3);
        qInfo("%d kills, one at each write, sync and unlink of a burst's commits", kills);
        QVERIFY(startWriter());
        QVERIFY((acknowledged() - stored()).isEmpty());
        killWriter();
    }
};

QTEST_GUILESS_MAIN(TstPushIntakeKills)
#include "tst_PushIntakeKills.moc"
