// What a scene holds reaches nothing outside its folder: runtime.ini is
// read and written through the folder that was checked while another
// thread swaps its name for a link to a copy outside or a pipe.
#include "ItemFactory.h"
#include "MainWin.h"
#include "FolderListing.h"
#include "NameSwapper.h"
#include "ProjectWriter.h"
#include "RunningScene.h"
#include "RuntimeWindowFixture.h"
#include "TestScene.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// Frees a reader blocked on a pipe once no step was made for a while, and
// tells: the thing under test waited on a pipe.
class PipeWatch
{
public:
    explicit PipeWatch(QStringList pipes) : pipes(std::move(pipes))
    {
        worker = std::thread([this] {
            long seen = -1;
            int idle = 0;
            while (!done) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                const long now = steps;
                idle = now == seen ? idle + 1 : 0;
                seen = now;
                if (idle < 50)
                    continue;
                freed = true;
                for (const QString &p : this->pipes) {
                    const int fd = ::open(QFile::encodeName(p).constData(), O_RDWR | O_NONBLOCK);
                    if (fd >= 0)
                        ::close(fd);
                }
            }
        });
    }
    ~PipeWatch()
    {
        done = true;
        worker.join();
    }
    void step() { ++steps; }
    bool waited() const { return freed; }

private:
    const QStringList pipes;
    std::atomic<long> steps{0};
    std::atomic<bool> done{false};
    std::atomic<bool> freed{false};
    std::thread worker;
};

} // namespace

class TestSceneReach : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void runtimeIniUnderSwaps_data();
    void runtimeIniUnderSwaps();

private:
    ProjectWriter scene() const;
    RuntimeWindowFixture runtime;
    TestScene running{QStringLiteral("Local/reach"), 1};
};

void TestSceneReach::initTestCase()
{
    ItemFactory::addBasicItems();
    MainWin::Prompts p;
    p.warning = [](QWidget *, const QString &, const QString &) {};
    p.critical = [](const QString &, const QString &) {};
    MainWin::setPrompts(p);
}

void TestSceneReach::cleanup()
{
    runtime.close();
    RunningScene::setCurrent(nullptr);
}

ProjectWriter TestSceneReach::scene() const
{
    ProjectWriter writer;
    writer.withProjectIndex = true;
    writer.releaseVersion = 402;
    writer.screenResolution = QSize(800, 480);
    writer.addEmptyScreens({1});
    return writer;
}

void TestSceneReach::runtimeIniUnderSwaps_data()
{
    QTest::addColumn<bool>("pipe");
    QTest::newRow("a link to a copy outside") << false;
    QTest::newRow("a pipe") << true;
}

void TestSceneReach::runtimeIniUnderSwaps()
{
    QFETCH(bool, pipe);
    QVERIFY(runtime.open(scene(), running));
    const QString folder = runtime.dir->path();
    const QString ini = folder + QStringLiteral("/runtime.ini");
    // The copy outside says otherwise than the scene for every key read.
    QTemporaryDir outside;
    const QString copy = outside.filePath(QStringLiteral("runtime.ini"));
    writeFile(copy, "[General]\nReleaseVersion=402\ni18n=Outside\n[SCR]\nSCREnabled=false\nSCRInterval=77\n");
    const QStringList before = FolderListing::of(outside.path());

    PipeWatch watch({ini, ini + QStringLiteral(".intruder")});
    long swaps = 0;
    {
        NameSwapper swapper(ini, [pipe, copy](const QByteArray &at) {
            return pipe ? ::mkfifo(at.constData(), 0600) == 0 : ::symlink(QFile::encodeName(copy).constData(), at.constData()) == 0;
        });
        for (int i = 0; i < 300 && !watch.waited(); ++i) {
            runtime.window->SetDefaultLanguage(QStringLiteral("Lang%1").arg(i));
            QVERIFY(runtime.window->IsScreensaverEnabled());
            QCOMPARE(runtime.window->ScreensaverInterval(), 5.0);
            watch.step();
        }
        swaps = swapper.swaps();
    }
    QVERIFY2(!watch.waited(), "the runtime waited on a pipe");
    QVERIFY(swaps > 0);
    QCOMPARE(FolderListing::of(outside.path()), before);
    // The scene's file is a file of its own again, with its keys.
    const QFileInfo info(ini);
    QVERIFY(info.isFile() && !info.isSymLink());
}

QTEST_MAIN(TestSceneReach)
#include "tst_scenereach.moc"
