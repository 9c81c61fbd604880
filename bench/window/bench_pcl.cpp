// A screen picture of an A4 page turned into a PCL raster job, at 150 and
// 300 dpi, beside loading it, convertToFormat(Mono) and writing the bits raw.
#include "PrinterServer.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Text, lines and filled shapes over a light background, like a screen.
QImage pagePicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(235, 238, 242));
    QPainter p(&image);
    QFont font = p.font();
    // Sizes follow the page, so both resolutions show the same layout: 1653 / 60 gives 27 pixels
    // and 3306 / 60 gives 55.
    font.setPixelSize(height / 60);
    p.setFont(font);
    for (int row = 0; row < 40; ++row) {
        const int y = height * row / 40;
        p.setPen(QColor(30, 30, 60));
        p.drawText(width / 20, y + height / 50, QStringLiteral("Line %1  pressure 4.%2 bar  temperature 6%3 C").arg(row).arg(row % 10).arg(row % 7));
        p.setPen(QPen(QColor(120, 120, 140), 2));
        p.drawLine(width / 20, y + height / 45, width - width / 20, y + height / 45);
        // The bars cycle through nine lengths. At a width of 1168 they start at 778 and are 29 to
        // 262 pixels long, so they end inside the page.
        p.fillRect(QRect(width * 2 / 3, y + 4, (width / 4) * (row % 9 + 1) / 10, height / 60), QColor(40, 120, 200));
    }
    p.end();
    return image;
}

// Holds the picture as a file in its own temporary folder and also as bytes in memory. The folder,
// with any output written next to the picture, goes when the job does.
struct Job
{
    QTemporaryDir dir;
    QString picture;
    QByteArray png;
    PrinterServer::Page page;
    explicit Job(unsigned int dpi)
    {
        page.resolution = dpi;
        // Whole-number division, so dpi should be a multiple of 150: 150 gives 1168 x 1653 and 300
        // gives 2336 x 3306.
        page.widthPixels = 1168 * int(dpi / 150);
        page.heightPixels = 1653 * int(dpi / 150);
        picture = dir.path() + QStringLiteral("/page.png");
        pagePicture(page.widthPixels, page.heightPixels).save(picture);
        QFile f(picture);
        f.open(QIODevice::ReadOnly);
        png = f.readAll();
    }
    // Puts the original bytes back, so each pass starts from the same file whatever the last one
    // did to it.
    void restore() const
    {
        QFile f(picture);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(png);
    }
};

void BM_ConvertImageToPCL(benchmark::State &state)
{
    Job job(unsigned(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        job.restore();
        state.ResumeTiming();
        if (!PrinterServer::ConvertImageToPCL(job.picture, job.page)) {
            state.SkipWithError("conversion failed");
            break;
        }
    }
    // The job is looked for next to the picture, as page.png.pcl.
    state.counters["job bytes"] = QFileInfo(job.picture + QStringLiteral(".pcl")).size();
}
BENCHMARK(BM_ConvertImageToPCL)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_MonoRawWriteFloor(benchmark::State &state)
{
    Job job(unsigned(state.range(0)));
    const QString out = job.picture + QStringLiteral(".raw");
    for (auto _ : state) {
        // Loading and decoding the PNG is part of the timed work.
        QImage image(job.picture);
        image = image.convertToFormat(QImage::Format_Mono, Qt::MonoOnly);
        QFile f(out);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // Rows are written one by one because QImage pads scan lines to 4 bytes: 1168 pixels need
        // 146 bytes, but a line takes 148.
        const int rowBytes = (image.width() + 7) / 8;
        for (int y = 0; y < image.height(); ++y)
            f.write(reinterpret_cast<const char *>(image.constScanLine(y)), rowBytes);
        f.close();
    }
    state.counters["raw bytes"] = QFileInfo(out).size();
}
BENCHMARK(BM_MonoRawWriteFloor)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
