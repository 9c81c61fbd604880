#include "SceneDamage.h"

#include <QObject>
#include <QSemaphore>
#include <QThread>
#include <QtTest>

#include <memory>

// The damage report of a scene: every reader's note reaches the scene's one
// message, also a reader's in a thread of its own that notes after the load.
class SceneDamageTest : public QObject
{
    Q_OBJECT
private slots:
    void lateReaderReachesTheMessage();
    void nextSceneKeepsEachReportApart();
    void messageWaitsForNoReaderWhenNoneHolds();
    void goneContextGetsNoMessage();
};

namespace {

// Notes once `go` is released, as the data log's thread does with log.dat.
class LateReader : public QThread
{
public:
    explicit LateReader(const QString &file) : file(file) {}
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

} // namespace

void SceneDamageTest::lateReaderReachesTheMessage()
{
    const std::shared_ptr<SceneDamage> report = SceneDamage::begin();
    LateReader reader(QStringLiteral("log.dat"));
    reader.start();
    SceneDamage::note(QStringLiteral("0.sr"), QStringLiteral("index read only in part"));
    QStringList messages;
    QObject window;
    report->whenComplete(&window, [&messages](const QString &m) { messages << m; });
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
    const std::shared_ptr<SceneDamage> first = SceneDamage::begin();
    LateReader reader(QStringLiteral("log.dat"));
    reader.start();
    QStringList firstMessages, secondMessages;
    QObject firstWindow, secondWindow;
    first->whenComplete(&firstWindow, [&firstMessages](const QString &m) { firstMessages << m; });
    // The next scene opens before the first one's reader is done.
    const std::shared_ptr<SceneDamage> second = SceneDamage::begin();
    second->whenComplete(&secondWindow, [&secondMessages](const QString &m) { secondMessages << m; });
    reader.go.release();
    QVERIFY(reader.wait(10000));
    QTRY_COMPARE(firstMessages.size(), 1);
    QVERIFY(firstMessages.first().contains(QLatin1String("log.dat")));
    QTRY_COMPARE(secondMessages.size(), 1);
    QVERIFY(secondMessages.first().isEmpty());
    QVERIFY(second->files().isEmpty());
}

void SceneDamageTest::messageWaitsForNoReaderWhenNoneHolds()
{
    const std::shared_ptr<SceneDamage> report = SceneDamage::begin();
    SceneDamage::note(QStringLiteral("trends.dat"), QStringLiteral("cut short"));
    SceneDamage::note(QStringLiteral("trends.dat"), QStringLiteral("cut short again"));
    QStringList messages;
    QObject window;
    report->whenComplete(&window, [&messages](const QString &m) { messages << m; });
    QTRY_COMPARE(messages.size(), 1);
    QVERIFY(messages.first().contains(QLatin1String(": trends.dat.")));
    QCOMPARE(report->entries().size(), 2);
}

void SceneDamageTest::goneContextGetsNoMessage()
{
    const std::shared_ptr<SceneDamage> report = SceneDamage::begin();
    LateReader reader(QStringLiteral("log.dat"));
    reader.start();
    int calls = 0;
    {
        QObject window;
        report->whenComplete(&window, [&calls](const QString &) { ++calls; });
        report->cancel();
    }
    reader.go.release();
    QVERIFY(reader.wait(10000));
    QCoreApplication::processEvents();
    QCOMPARE(calls, 0);
}

QTEST_GUILESS_MAIN(SceneDamageTest)
#include "tst_scenedamagereport.moc"
