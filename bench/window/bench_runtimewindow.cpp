// Tag events handed to a shown 300-item screen, beside the floor of
// posting, dispatching and emitting to five empty slots; and loading 200
// screens of 200 items with 15 properties each, beside decoding the same
// streams and setting the properties on plain objects.
#include "ItemFactory.h"
#include "MainWin.h"
#include "OutOfLimitEvent.h"
#include "ProjectWriter.h"
#include "ResourceFileCheck.h"
#include "RunningScene.h"

#include <QApplication>
#include <QDataStream>
#include <QPen>
#include <QRectF>
#include <QResource>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Generated projects are written to a temporary folder and opened in a real MainWin, with this
// minimal scene set as the current one. One benchmark opens a window once and posts tag events to
// it; another opens and closes a project in every pass. Each has a floor that does the bare Qt
// part of the work, either with a small sender and receivers or by decoding the same screen
// streams. Project ties the parts together and must set the current scene before a window is
// opened.
class BenchScene : public RunningScene
{
public:
    QString sceneName() const override { return QStringLiteral("bench"); }
    quint8 sceneKind() const override { return 1; }
    bool writeLocked() const override { return false; }
};

// One number field per tag, 15 properties each.
ProjectWriter::ScreenObject field(int id, int tag)
{
    // A grid of 20 x 12 cells of 40 pixels fills the 800 x 480 screen. Id 45 lands at (200, 80);
    // from id 240 on the rows wrap, so id 241 covers id 1.
    const int x = (id % 20) * 40, y = (id / 20 % 12) * 40;
    return {QStringLiteral("NumberIOField"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("geometry"), QRectF(x, y, 38, 38)},
             {QStringLiteral("tagId"), tag},
             {QStringLiteral("editMode"), 1},
             {QStringLiteral("decimals"), 1},
             {QStringLiteral("maxLength"), 8},
             {QStringLiteral("authorizationId"), -1},
             {QStringLiteral("toolTip"), QStringLiteral("field %1").arg(id)},
             {QStringLiteral("pen"), QPen(Qt::black)},
             {QStringLiteral("brush"), QBrush(Qt::white)},
             {QStringLiteral("upperLimitColor"), QColor(Qt::red)},
             {QStringLiteral("lowerLimitColor"), QColor(Qt::blue)},
             {QStringLiteral("hasFrame"), true},
             {QStringLiteral("isTransparent"), false},
             {QStringLiteral("zValue"), 1.0}}};
}

// Writes the project on construction but opens no window. A benchmark calls open() when it wants
// one, and close() allows another open() afterwards.
struct Project
{
    QTemporaryDir dir;
    ProjectWriter writer;
    BenchScene scene;
    QWidget host;
    MainWin *window = nullptr;

    Project(int screens, int itemsPerScreen, int tags)
    {
        writer.withProjectIndex = true;
        writer.releaseVersion = 402;
        writer.screenResolution = QSize(800, 480);
        for (int t = 1; t <= tags; ++t) {
            ProjectWriter::Tag tag;
            tag.id = t;
            tag.name = QStringLiteral("t%1").arg(t);
            tag.dataType = 8;
            tag.length = 8;
            writer.tags << tag;
        }
        int id = 1;
        // The ids run on across screens, so with 200 items the second screen starts at 201.
        for (int s = 1; s <= screens; ++s) {
            writer.project.screens << s;
            ProjectWriter::Screen screen;
            screen.fileName = QStringLiteral("%1.sr").arg(s);
            // Each screen begins with an object for the scene itself, without properties, which
            // makes 201 objects for 200 items.
            screen.objects << ProjectWriter::ScreenObject{QStringLiteral("ScreenScene"), {}};
            for (int i = 0; i < itemsPerScreen; ++i, ++id)
                screen.objects << field(id, tags ? 1 + (i % tags) : -1);
            writer.screens << screen;
        }
        writer.write(dir.path());
        RunningScene::setCurrent(&scene);
        host.resize(801, 481);
    }
    void open() { window = new MainWin(1, dir.path(), QStringLiteral("runtime"), &host); }
    void close()
    {
        // The window is deleted here, ahead of its parent host. Setting the pointer to null lets
        // the destructor call close() again without a second delete.
        delete window;
        window = nullptr;
        ResourceFileCheck::unregisterChecked(dir.path() + QStringLiteral("/runtime.rcc"));
    }
    ~Project()
    {
        // The window goes first, while the current scene is still set; the pointer to the scene is
        // then cleared before the member is destroyed.
        close();
        RunningScene::setCurrent(nullptr);
    }
};

void BM_TagEventIntoShownScreen(benchmark::State &state)
{
    Project p(1, 300, 300);
    p.open();
    int tag = 0;
    double value = 0;
    for (auto _ : state) {
        // Cycles through tags 1 to 300, going back to 1 after 300. The value grows with every
        // event, so a field never receives the same one twice in a row: tag 1 gets 0.5 and then
        // 150.5.
        tag = tag % 300 + 1;
        value += 0.5;
        // The event queue takes ownership of the event and deletes it after delivery, so it must
        // come from the heap. The next call sends whatever is queued for this thread.
        QCoreApplication::postEvent(p.window, new OutOfLimitEvent(tag, 0, QVariant(value)));
        QCoreApplication::sendPostedEvents();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TagEventIntoShownScreen);

class Receiver : public QObject
{
    Q_OBJECT
public slots:
    void slot(const QVariant &, int) {}
};

class Carrier : public QObject
{
    Q_OBJECT
signals:
    void update(const QVariant &value, int status);

protected:
    // The cast relies on the floor posting nothing but OutOfLimitEvent to this object.
    void customEvent(QEvent *e) override
    {
        auto *ev = static_cast<OutOfLimitEvent *>(e);
        emit update(ev->value, ev->limitState);
    }
};

void BM_PostDispatchEmitFloor(benchmark::State &state)
{
    Carrier carrier;
    // Sender and receivers live in one thread, so the five slots run directly inside the emit and
    // are part of the measured time.
    Receiver receivers[5];
    for (Receiver &r : receivers)
        QObject::connect(&carrier, &Carrier::update, &r, &Receiver::slot);
    double value = 0;
    for (auto _ : state) {
        value += 0.5;
        QCoreApplication::postEvent(&carrier, new OutOfLimitEvent(1, 0, QVariant(value)));
        QCoreApplication::sendPostedEvents();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PostDispatchEmitFloor);

void BM_LoadScreens(benchmark::State &state)
{
    // Without tags every field gets the tag id -1, and the project defines no tags at all.
    Project p(200, 200, 0);
    for (auto _ : state) {
        p.open();
        // Closing the window is left out of the time, so only its construction counts.
        state.PauseTiming();
        p.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadScreens)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: the same object blocks decoded and each property set by name
// on a plain object with a dynamic property.
void BM_DecodeAndSetPropertyFloor(benchmark::State &state)
{
    Project p(200, 200, 0);
    QList<QByteArray> blocks;
    for (const ProjectWriter::Screen &s : p.writer.screens) {
        QDataStream in(p.writer.screenDat(s));
        // The outer stream and the block inside it use different stream versions. This unwrapping
        // is done once, before the timing.
        in.setVersion(QDataStream::Qt_5_12);
        QVariant block;
        in >> block;
        blocks << block.toByteArray();
    }
    for (auto _ : state) {
        std::vector<std::unique_ptr<QObject>> objects;
        // 200 screens with 201 objects each, so the vector does not grow while timed.
        objects.reserve(200 * 201);
        for (const QByteArray &block : qAsConst(blocks)) {
            QDataStream in(block);
            in.setVersion(QDataStream::Qt_5_2);
            // A block is a plain run of names and values. A className starts a new object and the
            // names after it belong to that object, so a block has to begin with one.
            while (!in.atEnd()) {
                QString name;
                QVariant value;
                in >> name;
                // Pens are read in an older format than the rest. Values carry no length, so a
                // wrong version here could shift everything that follows; the version is therefore
                // switched back right after the value.
                if (name == QLatin1String("pen"))
                    in.setVersion(QDataStream::Qt_4_5);
                in >> value;
                in.setVersion(QDataStream::Qt_5_2);
                if (name == QLatin1String("className"))
                    objects.emplace_back(new QObject);
                else
                    objects.back()->setProperty(name.toLatin1().constData(), value);
            }
        }
        benchmark::DoNotOptimize(objects.data());
    }
}
BENCHMARK(BM_DecodeAndSetPropertyFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // Runs before the benchmarks, which load screens made of NumberIOField items.
    ItemFactory::addBasicItems();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

#include "bench_runtimewindow.moc"
