// What a scene file may be before the runtime reads it: one look at the
// name, never a blocking open, and never more in memory than a scene file
// may hold.
#include "SceneFileCheck.h"
#include "NeededTool.h"
#include "ResidentMemory.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// The most any way of bringing a scene keeps of one file.
constexpr qint64 SceneFileBound = qint64(256) * 1024 * 1024;

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestSceneFileCheck : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void whatStandsAtTheName_data();
    void whatStandsAtTheName();
    void largeFilesAreRefusedUnread_data();
    void largeFilesAreRefusedUnread();
    void readStopsAtTheCallersBound_data();
    void readStopsAtTheCallersBound();
    void nameSwappedForAPipeNeverBlocks();

private:
    std::unique_ptr<QTemporaryDir> dir;
};

void TestSceneFileCheck::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestSceneFileCheck::whatStandsAtTheName_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why"); // empty: read
    QTest::newRow("a regular file") << "regular" << "";
    QTest::newRow("missing") << "missing" << "missing";
    QTest::newRow("a pipe") << "fifo" << "no regular file";
    QTest::newRow("a folder") << "folder" << "no regular file";
    // Not opened at all: opening a device may act.
    QTest::newRow("a device") << "device" << "no regular file";
    QTest::newRow("a link to /dev/zero") << "zero" << "a link";
    QTest::newRow("a link to a file outside") << "outside" << "a link";
    // Followed, a link is a second look at another name.
    QTest::newRow("a link to a file inside the folder") << "inside" << "a link";
    QTest::newRow("a link to nothing") << "dangling" << "a link";
}

void TestSceneFileCheck::whatStandsAtTheName()
{
    QFETCH(QString, kind);
    QFETCH(QString, why);
    const QString path = dir->filePath(QStringLiteral("runtime.rcc"));
    const QByteArray content("qres and some bytes");
    QTemporaryDir outside;
    if (kind == QLatin1String("regular")) {
        QVERIFY(writeFile(path, content));
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("device")) {
        // The null device's numbers; devices may be made as root, as CI is.
        if (::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            NEEDED_TOOL_OR_SKIP("no devices may be made here (run as root)");
    } else if (kind == QLatin1String("zero")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else if (kind == QLatin1String("outside") || kind == QLatin1String("inside")) {
        const QString target = kind == QLatin1String("inside") ? dir->filePath(QStringLiteral("kept.rcc"))
                                                               : outside.filePath(QStringLiteral("runtime.rcc"));
        QVERIFY(writeFile(target, content));
        QVERIFY(QFile::link(target, path));
    } else if (kind == QLatin1String("dangling")) {
        QVERIFY(QFile::link(outside.filePath(QStringLiteral("none")), path));
    }
    QString reason;
    QCOMPARE(SceneFileCheck::isUsable(path, 1024, &reason), why.isEmpty());
    QCOMPARE(reason, why);
    QByteArray bytes("left as it was");
    reason.clear();
    QCOMPARE(SceneFileCheck::read(path, 1024, &bytes, &reason), why.isEmpty());
    QCOMPARE(reason, why);
    QCOMPARE(bytes, why.isEmpty() ? content : QByteArray("left as it was"));
    // The folder's check tells the same, missing files apart.
    reason.clear();
    QCOMPARE(SceneFileCheck::folderUsable(dir->path(), &reason), why.isEmpty() || why == QLatin1String("missing"));
    QCOMPARE(reason, why.isEmpty() || why == QLatin1String("missing") ? QString()
                                                                       : QStringLiteral("runtime.rcc: ") + why);
}

void TestSceneFileCheck::largeFilesAreRefusedUnread_data()
{
    QTest::addColumn<qint64>("size");
    QTest::newRow("one byte past 256 MiB") << SceneFileBound + 1;
    // The sparse file that took more than 1.5 GB before it was refused.
    QTest::newRow("1.9 GB") << qint64(1900) * 1000 * 1000;
    QTest::newRow("2 GiB") << qint64(2) * 1024 * 1024 * 1024;
    QTest::newRow("8 GiB") << qint64(8) * 1024 * 1024 * 1024;
}

void TestSceneFileCheck::largeFilesAreRefusedUnread()
{
    QFETCH(qint64, size);
    const QString path = dir->filePath(QStringLiteral("runtime.rcc"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Holes only: no room on the disk, and nothing to read but zeros.
        QVERIFY(f.resize(size));
    }
    ResidentMemory::resetPeak();
    const qint64 before = ResidentMemory::nowKb();
    QByteArray bytes;
    QString reason;
    // However much the caller allows, no scene file is larger.
    QVERIFY(!SceneFileCheck::read(path, std::numeric_limits<qint64>::max(), &bytes, &reason));
    QCOMPARE(reason, QStringLiteral("too large"));
    QVERIFY(bytes.isEmpty());
    QVERIFY2(ResidentMemory::peakKb() - before < 16 * 1024, qPrintable(QString::number(ResidentMemory::peakKb() - before)));
    reason.clear();
    QVERIFY(!SceneFileCheck::folderUsable(dir->path(), &reason));
    QCOMPARE(reason, QStringLiteral("runtime.rcc: too large"));
}

void TestSceneFileCheck::readStopsAtTheCallersBound_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("bound");
    QTest::addColumn<bool>("read");
    QTest::newRow("empty") << 0 << 0 << true;
    QTest::newRow("at the bound") << 4096 << 4096 << true;
    QTest::newRow("one byte past") << 4097 << 4096 << false;
    QTest::newRow("within, in blocks") << 3 * 1024 * 1024 + 5 << 4 * 1024 * 1024 << true;
    QTest::newRow("a byte where none is allowed") << 1 << 0 << false;
}

void TestSceneFileCheck::readStopsAtTheCallersBound()
{
    QFETCH(int, size);
    QFETCH(int, bound);
    QFETCH(bool, read);
    QByteArray content(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        content[i] = char(i * 7 + i / 251);
    const QString path = dir->filePath(QStringLiteral("runtime.ini"));
    QVERIFY(writeFile(path, content));
    QByteArray bytes;
    QString reason;
    QCOMPARE(SceneFileCheck::read(path, bound, &bytes, &reason), read);
    QCOMPARE(bytes, read ? content : QByteArray());
    QCOMPARE(reason, read ? QString() : QStringLiteral("too large"));
}

// The name flips between a file, nothing and a pipe nobody writes to while
// it is read again and again. A read whose open follows a look at the name
// blocks for ever once the pipe slips in between; one open never does, and
// every read either gives the whole file or refuses what it found.
void TestSceneFileCheck::nameSwappedForAPipeNeverBlocks()
{
    const QString path = dir->filePath(QStringLiteral("runtime.rcc"));
    const QByteArray regular = QFile::encodeName(dir->filePath(QStringLiteral("regular")));
    const QByteArray pipe = QFile::encodeName(dir->filePath(QStringLiteral("pipe")));
    const QByteArray name = QFile::encodeName(path);
    const QByteArray content(5000, 'r');
    QVERIFY(writeFile(QFile::decodeName(regular), content));
    QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);

    std::atomic_bool stop{false};
    std::atomic<qint64> flips{0};
    std::thread swapper([&] {
        while (!stop) {
            ::rename(regular.constData(), name.constData());
            ::rename(name.constData(), regular.constData());
            ::rename(pipe.constData(), name.constData());
            ::rename(name.constData(), pipe.constData());
            ++flips;
        }
    });
    // A read that blocks is freed by a writer on the pipe, and counted.
    std::atomic<qint64> reads{0};
    std::atomic_bool blocked{false};
    std::thread watchdog([&] {
        qint64 seen = -1;
        QElapsedTimer still;
        still.start();
        while (!stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (reads != seen) {
                seen = reads;
                still.restart();
                continue;
            }
            if (still.elapsed() < 5000)
                continue;
            blocked = true;
            for (const QByteArray &at : {pipe, name}) {
                const int fd = ::open(at.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
            }
            still.restart();
        }
    });
    const auto joined = qScopeGuard([&] {
        stop = true;
        swapper.join();
        watchdog.join();
    });

    qint64 whole = 0;
    qint64 refused = 0;
    QElapsedTimer clock;
    clock.start();
    while ((clock.elapsed() < 3000 || flips < 1000) && clock.elapsed() < 20000 && !blocked) {
        QByteArray bytes;
        QString reason;
        const bool ok = SceneFileCheck::read(path, SceneFileBound, &bytes, &reason);
        ++reads;
        if (ok) {
            QCOMPARE(bytes, content);
            ++whole;
        } else {
            QVERIFY2(reason == QLatin1String("missing") || reason == QLatin1String("no regular file"),
                     qPrintable(reason));
            ++refused;
        }
    }
    QVERIFY2(!blocked, "a read blocked on the pipe");
    qInfo("%lld reads (%lld whole, %lld refused) over %lld flips", qint64(reads), whole, refused, qint64(flips));
    QVERIFY(flips >= 1000);
}

QTEST_GUILESS_MAIN(TestSceneFileCheck)
#include "tst_scenefilecheck.moc"
