// A picture list field cycling through eight 256 x 256 PNGs of the project
// (each update decodes its picture again, as the field does) and painting
// it, beside the floor of painting the same pictures already decoded.
#include "GraphicIOField.h"
#include "ProjectWriter.h"
#include "TextGraphLists.h"

#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPoint>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
// Compares a field that changes its picture and paints it with a loop that only paints. Generated
// PNGs are written into a temporary project and mounted as resources, and a list that names them
// is loaded. Both benchmarks share that project, which is built on first use, and step through the
// pictures in turn. The count here sets the files, the list entries and the wrap of both loops.
constexpr int Pictures = 8;

QByteArray picture(int n)
{
    QImage img(256, 256, QImage::Format_ARGB32);
    // A gradient with noise, so the PNG is not trivially small.
    quint32 seed = 12345u + quint32(n);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // The seed depends only on n, so every run gets the same pictures. The top byte is
            // used because the low bits of such a generator repeat after a few steps.
            seed = seed * 1103515245u + 12345u;
            img.setPixel(x, y, qRgb((x + n * 30) & 255, (y * 2) & 255, int(seed >> 24)));
        }
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

QByteArray graphicList()
{
    // The stream carries no type marks, so the order and the width of each number must be just
    // what the loader reads.
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    for (int table = 0; table < 3; ++table)
        s << quint32(0);
    s << quint32(1) << qint32(1) << quint32(Pictures);
    for (int i = 0; i < Pictures; ++i)
        s << qint32(i) << qint32(i);
    s << quint32(1) << qint32(1) << qint32(2);
    s << quint32(1) << qint32(1) << quint32(Pictures);
    // The names leave out the images folder under which the project stores the files: entry 3 is
    // p3.png, stored as images/p3.png.
    for (int i = 0; i < Pictures; ++i)
        s << QStringLiteral("p%1.png").arg(i);
    return out;
}

struct Project
{
    QTemporaryDir dir;
    bool ok = false;
    Project()
    {
        ProjectWriter w;
        for (int i = 0; i < Pictures; ++i)
            w.resources.insert(QStringLiteral("images/p%1.png").arg(i), picture(i));
        // Mounting is tried only if the write succeeded, and ok stays false if either fails; the
        // benchmarks then skip.
        ok = w.write(dir.path()) && ProjectWriter::mount(dir.path());
        loadTextGraphLists(graphicList());
    }
    // The destructor body runs before the members are destroyed, so the project is unmounted while
    // its folder still exists.
    ~Project() { ProjectWriter::unmount(dir.path()); }
};

Project &project()
{
    static Project p;
    return p;
}

void BM_FieldUpdateAndPaint(benchmark::State &state)
{
    if (!project().ok) {
        state.SkipWithError("project not written");
        return;
    }
    GraphicIOField field;
    field.setGeometry(QRectF(0, 0, 320, 256));
    field.setGraphListId(1);
    QImage target(320, 256, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&target);
    int i = 0;
    for (auto _ : state) {
        // The index goes 0 to 7 and round again, so each update asks for another picture than the
        // one shown.
        field.slot_tagValueChanged(i++ % Pictures, 0);
        field.paint(&painter, nullptr, nullptr);
    }
    benchmark::DoNotOptimize(target.bits());
}

void BM_PaintDecodedFloor(benchmark::State &state)
{
    if (!project().ok) {
        state.SkipWithError("project not written");
        return;
    }
    QList<QPixmap> decoded;
    // Decoding all pictures here keeps it out of the timed loop, which is then left with drawing
    // alone.
    for (int n = 0; n < Pictures; ++n)
        decoded << QPixmap(QStringLiteral(":/images/p%1.png").arg(n));
    QImage target(320, 256, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&target);
    int i = 0;
    for (auto _ : state)
        painter.drawPixmap(0, 0, decoded.at(i++ % Pictures));
    benchmark::DoNotOptimize(target.bits());
}

BENCHMARK(BM_FieldUpdateAndPaint);
BENCHMARK(BM_PaintDecodedFloor);
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
