#include "SceneDamage.h"
#include "TrendManager.h"

#include <QDataStream>
#include <QObject>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QThread>
#include <QtTest>

#include <memory>
#include <vector>

// The damage report of a scene: every reader's note reaches the scene's one
// message, also a reader's in a thread of its own that notes after the load;
// each scene's readers note into its report alone.
class SceneDamageTest : public QObject
{
    Q_OBJECT
private slots:
    void lateReaderReachesTheMessage();
    void nextSceneKeepsEachReportApart();
    void messageWaitsForNoReaderWhenNoneHolds();
    void goneContextGetsNoMessage();
    void scenesReadAtOnceKeepTheirReports();
    void fileNamedAfterTheMessageIsToldOnce();
};

namespace {

// Notes once `go` is released, as the data log's thread does with log.dat.
class LateReader : public QThread
{
public:
    LateReader(SceneDamage &report, const QString &file) : file(file), hold(report) {}
    void run() override
    {
        go.acquire();
        hold.note(file, QStringLiteral("read only in part"));
        hold.done();
    }
    QString file;
    SceneDamage::Hold hold; // taken in the loading thread, like the reader
    QSemaphore go;
};

// A trend file whose records are all of a kind no trend has: the reader
// notes each one it stops at.
QByteArray unknownTrendKind(qint32 kind)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << kind;
    return bytes;
}

// The files a message names, in its order.
QStringList named(const QString &message)
{
    const int from = message.indexOf(QLatin1String("part: "));
    const int to = message.indexOf(QLatin1String(". The scene runs"));
    if (from < 0 || to < from)
        return QStringList();
    return message.mid(from + 6, to - from - 6).split(QStringLiteral(", "));
}

} // namespace

void SceneDamageTest::lateReaderReachesTheMessage()
{
    SceneDamage report;
    LateReader reader(report, QStringLiteral("log.dat"));
    reader.start();
    report.add(QStringLiteral("0.sr"), QStringLiteral("index read only in part"));
    QStringList messages;
    QObject window;
    report.whenComplete(&window, [&messages](const QString &m) { messages << m; });
    // The load is over; the reader has not noted yet.
    QCoreApplication::processEvents();
    QVERIFY(messages.isEmpty());
    reader.go.release();
    QVERIFY(reader.wait(10000));
    QTRY_COMPARE(messages.size(), 1);
    QVERIFY2(messages.first().contains(QLatin1String("0.sr, log.dat")), qPrintable(messages.first()));
}

void SceneDamageTest::nextSceneKeepsEachReportApart()
{
    auto first = std::make_unique<SceneDamage>();
    LateReader reader(*first, QStringLiteral("log.dat"));
    reader.start();
    QStringList firstMessages, secondMessages;
    QObject firstWindow, secondWindow;
    first->whenComplete(&firstWindow, [&firstMessages](const QString &m) { firstMessages << m; });
    // The next scene opens before the first one's reader is done, and the
    // first scene's report is gone already: its reader holds on to it.
    first.reset();
    SceneDamage second;
    second.whenComplete(&secondWindow, [&secondMessages](const QString &m) { secondMessages << m; });
    reader.go.release();
    QVERIFY(reader.wait(10000));
    QTRY_COMPARE(firstMessages.size(), 1);
    QVERIFY(firstMessages.first().contains(QLatin1String("log.dat")));
    QTRY_COMPARE(secondMessages.size(), 1);
    QVERIFY(secondMessages.first().isEmpty());
    QVERIFY(second.files().isEmpty());
}

void SceneDamageTest::messageWaitsForNoReaderWhenNoneHolds()
{
    SceneDamage report;
    report.add(QStringLiteral("trends.dat"), QStringLiteral("cut short"));
    report.add(QStringLiteral("trends.dat"), QStringLiteral("cut short again"));
    QStringList messages;
    QObject window;
    report.whenComplete(&window, [&messages](const QString &m) { messages << m; });
    QTRY_COMPARE(messages.size(), 1);
    QVERIFY(messages.first().contains(QLatin1String(": trends.dat.")));
    QCOMPARE(report.entries().size(), 2);
}

void SceneDamageTest::goneContextGetsNoMessage()
{
    SceneDamage report;
    LateReader reader(report, QStringLiteral("log.dat"));
    reader.start();
    int calls = 0;
    {
        QObject window;
        report.whenComplete(&window, [&calls](const QString &) { ++calls; });
        report.cancel();
    }
    reader.go.release();
    QVERIFY(reader.wait(10000));
    QCoreApplication::processEvents();
    QCOMPARE(calls, 0);
}

void SceneDamageTest::scenesReadAtOnceKeepTheirReports()
{
    // Scenes read at the same time, each in a thread of its own through the
    // trend reader, and one after another in this one: each report holds
    // exactly the notes of its own scene's files (the model: the kinds each
    // scene's reader was handed, in order).
    constexpr int Scenes = 6;
    constexpr int FilesEach = 40;
    QRandomGenerator random(20260517);
    std::vector<std::unique_ptr<SceneDamage>> reports;
    QList<QList<qint32>> kinds;
    for (int s = 0; s < Scenes; ++s) {
        reports.push_back(std::make_unique<SceneDamage>());
        QList<qint32> mine;
        for (int f = 0; f < FilesEach; ++f)
            mine << qint32(1000 + s * 100000 + int(random.bounded(90000)));
        kinds << mine;
    }
    const auto readAll = [&](int s) {
        for (qint32 kind : kinds.at(s)) {
            QDataStream in(unknownTrendKind(kind));
            TrendManager manager;
            manager.loadFrom(in, *reports[size_t(s)]);
        }
    };
    std::vector<std::unique_ptr<QThread>> threads;
    for (int s = 0; s < Scenes - 1; ++s)
        threads.emplace_back(QThread::create(readAll, s));
    for (auto &t : threads)
        t->start();
    readAll(Scenes - 1);
    for (auto &t : threads)
        QVERIFY(t->wait(30000));
    for (int s = 0; s < Scenes; ++s) {
        QStringList expected;
        for (qint32 kind : kinds.at(s))
            expected << QStringLiteral("trends.dat: trend of unknown kind %1 and the trends after it dropped").arg(kind);
        QCOMPARE(reports[size_t(s)]->entries(), expected);
    }
}

void SceneDamageTest::fileNamedAfterTheMessageIsToldOnce()
{
    // Generated sequences of notes, some before the load ends and some
    // after the message went; the model: the first message names the files
    // noted before it, and each file first noted after it gets one message
    // of its own; a file named before is not named again.
    QRandomGenerator random(7);
    const QStringList files{QStringLiteral("0.sr"), QStringLiteral("images/A.qm"), QStringLiteral("log.dat"),
                            QStringLiteral("images/UserScripts_Count.js"), QStringLiteral("trends.dat")};
    for (int round = 0; round < 200; ++round) {
        SceneDamage report;
        QStringList messages;
        QObject window;
        QStringList told;
        const int before = int(random.bounded(4));
        for (int i = 0; i < before; ++i) {
            const QString f = files.at(int(random.bounded(files.size())));
            report.add(f, QStringLiteral("before"));
            if (!told.contains(f))
                told << f;
        }
        report.whenComplete(&window, [&messages](const QString &m) { messages << m; });
        QTRY_COMPARE(messages.size(), 1);
        QCOMPARE(named(messages.first()), told);
        int given = 1;
        const int after = int(random.bounded(5));
        for (int i = 0; i < after; ++i) {
            const QString f = files.at(int(random.bounded(files.size())));
            report.add(f, QStringLiteral("after"));
            QCoreApplication::sendPostedEvents(&window);
            if (!told.contains(f)) {
                told << f;
                ++given;
                QCOMPARE(messages.size(), given);
                QCOMPARE(named(messages.last()), QStringList{f});
            }
            QCOMPARE(messages.size(), given);
        }
    }
}

QTEST_GUILESS_MAIN(SceneDamageTest)
#include "tst_scenedamagereport.moc"
