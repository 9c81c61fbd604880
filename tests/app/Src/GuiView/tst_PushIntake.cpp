#include "../Data/NotifyPayloadBuilder.h"
#include "TestSeed.h"
#include "MemoryTempDir.h"

#include "ClientSession.h"
#include "CommittedRows.h"
#include "DGroupJoinNotify.h"
#include "DGroupJoinNotifyList.h"
#include "GroupNotifyRow.h"
#include "LocalDBOperator.h"
#include "NotifyInfoIncludeHeader.h"
#include "NotifySummary.h"
#include "NotifySummaryList.h"
#include "PushIntake.h"
#include "SummaryNotifyRow.h"
#include "SyncWatch.h"
#include "FaultingVfs.h"

#include <QRandomGenerator>
#include <QScopeGuard>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <algorithm>


namespace {
// What memory lists of the newest entries, written out: the checks do not
// follow the constant they guard.
constexpr int kListed = 200;
const quint64 kAccount = 4242;

NotifyInfoIncludeHeader push(quint64 id, quint16 type, const QByteArray& payload)
{
    QByteArray body(10, '\0');
    qToLittleEndian<quint64>(id, reinterpret_cast<uchar*>(body.data()));
    qToLittleEndian<quint16>(type, reinterpret_cast<uchar*>(body.data()) + 8);
    body += payload;
    NotifyInfoIncludeHeader n(body.constData(), quint16(body.size()), 1);
    n.destId = kAccount;
    return n;
}

QByteArray systemMessage(quint64 messageId, const QString& text)
{
    return NotifyPayloadBuilder().u64(messageId).text(text);
}

// Another part of the client writing to the cache between the intake's
// turns, with a statement that fails.
void failingOtherWrite()
{
    LocalDBOperator* db = LocalDBOperator::getInstance();
    db->beginTransaction();
    db->execInTransaction(QStringLiteral("insert into DT_NoSuchTable values (1)"));
    db->commitTransaction();
}

// The warnings of statements the tests make fail on purpose.
QtMessageHandler quietCacheWarnings()
{
    return qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg && (text.startsWith(QLatin1String("local cache:"))
                                     || text.startsWith(QLatin1String("notify:"))))
            return;
        fprintf(stderr, "%s\n", qPrintable(text));
    });
}

// The intake under test with what it acknowledged, checked at the moment
// each acknowledgement is sent: a push that lists an entry is committed by
// then. The test enters each push in `handed` (its id, and whether it lists
// an entry) before it hands the push over, so an acknowledgement sent on
// arrival is checked as well.
struct Watched {
    using Handed = QHash<quint64, QList<bool>>;
    explicit Watched(Handed* handedOver = nullptr) : handed(handedOver)
    {
        intake.setAcknowledger([this](const QList<NotifyInfoIncludeHeader>& pushes) {
            for (const NotifyInfoIncludeHeader& n : pushes) {
                const quint64 id = n.getNotifyID();
                acks.append(id);
                if (!handed)
                    continue;
                // Of the pushes of this id not acknowledged yet, one that
                // lists nothing may be acknowledged at any time, one that
                // lists only once its entry is committed.
                QList<bool>& pending = (*handed)[id];
                const bool committed = rows.has(id);
                const int at = committed ? (pending.isEmpty() ? -1 : 0) : pending.indexOf(false);
                if (at < 0)
                    ackedUncommitted.append(id);
                else
                    pending.removeAt(at);
            }
        });
    }
    // Turns until the queue is empty and the last commit has ended, as
    // the event loop would take them.
    bool drain(int timeoutMs = 120000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!intake.isIdle() && clock.elapsed() < timeoutMs) {
            intake.takeTurn();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return intake.isIdle();
    }
    PushIntake intake;
    CommittedRows rows{"HistoryInfo.sqlite", kAccount};
    Handed* handed;
    QList<quint64> acks;
    QList<quint64> ackedUncommitted;
};
}

// The intake of pushes: stored first, acknowledged once committed, listed.
class TstPushIntake : public QObject
{
    Q_OBJECT
    // What is checked is the order of commits and acknowledgements, not the
    // disk: the cache lives in memory, so thousands of commits stay quick.
    QTemporaryDir workDir{memoryTempTemplate(QStringLiteral("tst_PushIntake"))};

private slots:
    void initTestCase()
    {
        QVERIFY(QDir::setCurrent(workDir.path()));
        FaultingVfs::install();
    }

    void init()
    {
        SyncWatch::install();
        const LocalDBOperator::Hold cacheOpen;
        setCurrentUserId(kAccount);
        setCurrentUserName(QStringLiteral("alice"));
        enterOnlineMode();
        createSummaryNotifyTable(kAccount);
        createGroupNotifyTable(kAccount);
        NotifySummaryList().removeAllNotify(kAccount);
        DGroupJoinNotifyList().removeAllNotify(kAccount);
    }

    // Generated runs of pushes of several kinds, repeats and ids stored
    // before, taken in over turns between which other writers fail or
    // keep a transaction open, and the disk fills up or turns read-only a
    // while. The model says which ids must be stored; every push is
    // acknowledged once, and one that lists an entry only once that is
    // committed; without refused writes, in the order of the pushes.
    void acknowledgedOnlyWhenCommitted()
    {
        const quint32 seed = testSeed();
        QRandomGenerator rng(seed);
        const QtMessageHandler previous = quietCacheWarnings();
        auto restore = qScopeGuard([previous] {
            qInstallMessageHandler(previous);
            FaultingVfs::setMode(FaultingVfs::Mode::Pass);
        });
        for (int run = 0; run < 200; ++run) {
            init();
            // The model, written from what each kind of push means.
            QSet<quint64> mustBeStored;
            QList<quint64> expectedAcks;
            QList<quint64> newEntries;
            QList<quint64> newRequests;
            QList<quint64> ids;
            {
                const LocalDBOperator::Hold cacheOpen;
                for (int i = 0, n = rng.bounded(4); i < n; ++i) {
                    SummaryNotifyRow row;
                    row.notifyId = 500 + quint64(i);
                    row.notifyType = 0x2003;
                    row.notifyTitle = QStringLiteral("earlier");
                    saveSummaryNotifyRow(row);
                    mustBeStored.insert(row.notifyId);
                    ids.append(row.notifyId);
                }
            }
            Watched::Handed handed;
            Watched w(&handed);
            // Refused turns are tried again at once, so a run stays quick.
            w.intake.setRetryInterval(1);
            bool otherOpen = false;
            bool refusedAtAll = false;
            quint64 next = 1000;
            const int steps = rng.bounded(20, 300);
            for (int step = 0; step < steps; ++step) {
                const int what = rng.bounded(100);
                if (what < 55) {
                    // A push.
                    const int kind = rng.bounded(6);
                    const quint64 id = (kind == 5 && !ids.isEmpty()) ? ids.at(rng.bounded(ids.size())) : next++;
                    const bool fresh = !mustBeStored.contains(id);
                    handed[id].append(kind <= 2 || kind == 5);
                    if (kind <= 1 || kind == 5) {
                        w.intake.enqueue(push(id, 0x2003, systemMessage(id, QStringLiteral("m %1").arg(id))));
                        mustBeStored.insert(id);
                        if (fresh)
                            newEntries.append(id);
                    } else if (kind == 2) {
                        w.intake.enqueue(push(id, 0x1A04, NotifyPayloadBuilder().u64(7).text("Line A").u64(9).text("bob")));
                        mustBeStored.insert(id);
                        if (fresh) {
                            newEntries.append(id);
                            newRequests.append(id);
                        }
                    } else if (kind == 3) {
                        // Too short for a message: lists nothing.
                        w.intake.enqueue(push(id, 0x2003, QByteArray(3, 'a')));
                    } else {
                        // A kind the tab does not list.
                        w.intake.enqueue(push(id, 0x1C18, systemMessage(id, QStringLiteral("x"))));
                    }
                    ids.append(id);
                    expectedAcks.append(id);
                } else if (what < 70) {
                    w.intake.takeTurn();
                } else if (what < 80) {
                    // The event loop runs: a commit that has ended is
                    // acknowledged now, or after a later one.
                    QCoreApplication::processEvents();
                } else if (what < 86) {
                    failingOtherWrite();
                } else if (what < 94) {
                    if (!otherOpen) {
                        // Another writer begins a transaction it ends in a later turn.
                        LocalDBOperator::getInstance()->beginTransaction();
                        otherOpen = true;
                    } else {
                        failingOtherWrite();
                        LocalDBOperator::getInstance()->commitTransaction();
                        otherOpen = false;
                    }
                } else if (FaultingVfs::mode() != FaultingVfs::Mode::Pass) {
                    // The disk takes writes again.
                    FaultingVfs::setMode(FaultingVfs::Mode::Pass);
                } else {
                    // The disk fills up, or the file turns read-only.
                    FaultingVfs::setMode(what < 97 ? FaultingVfs::Mode::Full : FaultingVfs::Mode::ReadOnly);
                    refusedAtAll = true;
                }
                if (otherOpen) {
                    // Turns committed before it began are passed on; no
                    // later one ends while it stays open.
                    QCoreApplication::processEvents();
                    const int acked = w.acks.size();
                    w.intake.takeTurn();
                    QCoreApplication::processEvents();
                    QCOMPARE(w.acks.size(), acked);
                }
            }
            if (otherOpen)
                LocalDBOperator::getInstance()->commitTransaction();
            FaultingVfs::setMode(FaultingVfs::Mode::Pass);
            QVERIFY(w.drain());
            QVERIFY2(w.ackedUncommitted.isEmpty(),
                     qPrintable(QStringLiteral("run %1: %2 acknowledged before it was stored")
                                    .arg(run)
                                    .arg(w.ackedUncommitted.first())));
            QVERIFY(!w.intake.isRefused());
            if (refusedAtAll) {
                // Kept pushes are acknowledged after those that list nothing.
                QList<quint64> sortedAcks = w.acks;
                std::sort(sortedAcks.begin(), sortedAcks.end());
                std::sort(expectedAcks.begin(), expectedAcks.end());
                QCOMPARE(sortedAcks, expectedAcks);
            } else {
                QCOMPARE(w.acks, expectedAcks);
            }
            QCOMPARE(w.rows.ids(), mustBeStored);
            QList<quint64> requests;
            for (const DGroupJoinNotify* r : w.intake.joinList()->getNotifyList())
                requests.append(r->notifyId);
            QCOMPARE(requests, newRequests);
            QList<quint64> listed;
            for (const NotifySummary* e : w.intake.summaryList()->getNotifyList())
                listed.append(e->notifyId);
            QCOMPARE(listed, newEntries.mid(qMax(0, newEntries.size() - kListed)));
        }
    }

    // The reported bursts: every push stored and acknowledged, memory
    // bounded, whatever other writers do meanwhile.
    void burstsAreStoredWhole_data()
    {
        QTest::addColumn<int>("pushes");
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("100,000 pushes") << 100000 << "nothing";
        QTest::newRow("20,000 with a failing other write") << 20000 << "failing write";
        QTest::newRow("20,000 with another transaction open a while") << 20000 << "open transaction";
    }
    void burstsAreStoredWhole()
    {
        QFETCH(int, pushes);
        QFETCH(QString, meanwhile);
        const QtMessageHandler previous = quietCacheWarnings();
        auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
        Watched w;
        const quint64 base = 7000000;
        for (int i = 0; i < pushes; ++i)
            w.intake.enqueue(push(base + quint64(i), 0x2003, systemMessage(quint64(i), QStringLiteral("burst %1").arg(i))));
        // One turn takes a slice, not the whole queue.
        w.intake.takeTurn();
        QVERIFY(w.intake.queuedCount() > 0);
        if (meanwhile == QLatin1String("failing write")) {
            failingOtherWrite();
        } else if (meanwhile == QLatin1String("open transaction")) {
            LocalDBOperator::getInstance()->beginTransaction();
            const int queued = w.intake.queuedCount();
            w.intake.takeTurn();
            QCOMPARE(w.intake.queuedCount(), queued);
            failingOtherWrite();
            LocalDBOperator::getInstance()->commitTransaction();
        }
        QVERIFY(w.drain());
        QCOMPARE(w.acks.size(), pushes);
        const QSet<quint64> stored = w.rows.ids();
        QCOMPARE(stored.size(), pushes);
        for (int i = 0; i < pushes; ++i) {
            QCOMPARE(w.acks.at(i), base + quint64(i));
            QVERIFY(stored.contains(base + quint64(i)));
        }
        QCOMPARE(w.intake.summaryList()->getNotifyList().size(), kListed);
        QCOMPARE(w.intake.summaryList()->getNotifyList().last()->notifyId, base + quint64(pushes) - 1);
    }

    // The disk's syncs of a burst's commits are made off the event loop's
    // thread, and the loop turns while they go on; what the burst stores is
    // acknowledged once, in order, and only once committed.
    void burstSyncsOffTheEventLoop()
    {
        const quint64 base = 8000000;
        const int pushes = 5000;
        Watched::Handed all;
        for (int i = 0; i < pushes; ++i)
            all[base + quint64(i)].append(true);
        Watched w(&all);
        for (int i = 0; i < pushes; ++i)
            w.intake.enqueue(push(base + quint64(i), 0x2003, systemMessage(quint64(i), QStringLiteral("s %1").arg(i))));
        SyncWatch::reset();
        int loopTurnsDuringCommits = 0;
        QElapsedTimer clock;
        clock.start();
        while (!w.intake.isIdle() && clock.elapsed() < 120000) {
            w.intake.takeTurn();
            if (!w.intake.isIdle()) {
                QCoreApplication::processEvents();
                ++loopTurnsDuringCommits;
            }
        }
        QVERIFY(w.intake.isIdle());
        QCOMPARE(SyncWatch::onHomeThread(), 0);
        QVERIFY(SyncWatch::elsewhere() > 0);
        QVERIFY(loopTurnsDuringCommits > 0);
        QVERIFY(w.ackedUncommitted.isEmpty());
        QCOMPARE(w.acks.size(), pushes);
        for (int i = 0; i < pushes; ++i)
            QCOMPARE(w.acks.at(i), base + quint64(i));
        QCOMPARE(w.rows.ids().size(), pushes);
    }

    // A push whose entry the cache cannot take is not acknowledged but
    // kept; one that lists nothing is acknowledged and passed on at once,
    // and the kept one is stored and acknowledged once the cache takes
    // rows again.
    void unstoredPushesWaitUnacknowledged()
    {
        const QtMessageHandler previous = quietCacheWarnings();
        auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
        Watched w;
        w.intake.setRetryInterval(1);
        QVERIFY(LocalDBOperator::getInstance()->execDML(QStringLiteral("drop table DT_SummaryNotify")) >= 0);
        QSignalSpy elsewhere(&w.intake, &PushIntake::userLoginInElse);
        QByteArray signedIn(24, '\0');
        qToLittleEndian<quint64>(kAccount, reinterpret_cast<uchar*>(signedIn.data()) + 16);
        w.intake.enqueue(push(1, 0x2003, systemMessage(1, QStringLiteral("kept"))));
        w.intake.enqueue(push(2, 0x1207, signedIn));
        QTRY_COMPARE(w.acks, QList<quint64>({2}));
        QCOMPARE(elsewhere.count(), 1);
        QVERIFY(w.intake.isRefused());
        QCOMPARE(w.intake.queuedCount(), 1);
        QVERIFY(w.intake.summaryList()->getNotifyList().isEmpty());
        createSummaryNotifyTable(kAccount);
        w.intake.enqueue(push(3, 0x2003, systemMessage(3, QStringLiteral("later"))));
        QVERIFY(w.drain());
        QCOMPARE(w.acks, QList<quint64>({2, 1, 3}));
        QCOMPARE(w.rows.ids(), QSet<quint64>({1, 3}));
        QVERIFY(!w.intake.isRefused());
    }

    // A service message far longer than a reply's text field is stored and
    // listed whole; one whose text runs past its payload is damaged: it is
    // acknowledged, lists nothing, and the log names its kind and length.
    void longMessagesAreKeptAndDamagedOnesLogged()
    {
        static QStringList logged;
        logged.clear();
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            logged.append(text);
        });
        auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
        Watched w;
        const QString longText(60000, QLatin1Char('L'));
        w.intake.enqueue(push(21, 0x2003, systemMessage(21, longText)));
        QByteArray unterminated = systemMessage(22, QStringLiteral("cut"));
        unterminated.chop(1);
        w.intake.enqueue(push(22, 0x2003, unterminated));
        QVERIFY(w.drain());
        QCOMPARE(w.acks, QList<quint64>({21, 22}));
        QCOMPARE(w.rows.ids(), QSet<quint64>({21}));
        QCOMPARE(w.intake.summaryList()->getNotifyList().size(), 1);
        QCOMPARE(w.intake.summaryList()->getNotifyList().first()->notifyContent, longText);
        // 8 bytes of message id and the three letters, without their NUL.
        const QStringList damaged = logged.filter(QStringLiteral("damaged"));
        QCOMPARE(damaged.size(), 1);
        QVERIFY2(damaged.first().contains(QLatin1String("22")) && damaged.first().contains(QLatin1String("0x2003"))
                     && damaged.first().contains(QLatin1String("11 payload bytes")),
                 qPrintable(damaged.first()));
    }

    // Pushes queued for an account that signed out before they were taken
    // in are not stored under the next one, nor acknowledged.
    void pushesOfAnAccountSignedOutMeanwhile()
    {
        const QtMessageHandler previous = quietCacheWarnings();
        auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
        Watched w;
        setCurrentUserId(777);
        w.intake.enqueue(push(11, 0x2003, systemMessage(11, QStringLiteral("for 777"))));
        setCurrentUserId(kAccount);
        w.intake.enqueue(push(12, 0x2003, systemMessage(12, QStringLiteral("for 4242"))));
        QVERIFY(w.drain());
        QCOMPARE(w.acks, QList<quint64>({12}));
        QCOMPARE(w.rows.ids(), QSet<quint64>({12}));
    }
};

QTEST_MAIN(TstPushIntake)
#include "tst_PushIntake.moc"
