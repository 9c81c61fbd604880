// The scene's trend definitions (":/trends.dat") as the trend manager reads
// them, then sampled, laid out and drawn as the views do. Every trend kept
// took its record's bytes from the input, is valid, and holds no more
// points than a record may ask for.
#include "../OffscreenGui.h"
#include "BufferBitTrend.h"
#include "DataLogThread.h"
#include "SceneDamage.h"
#include "Trend.h"
#include "TrendManager.h"

#include <QByteArray>
#include <QDataStream>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
// The kind, the key halves, style, two doubles, line type and width, the
// point count, a null colour name, the unused word and three null texts.
constexpr size_t kSmallestRecord = 4 + 8 + 4 + 16 + 12 + 4 + 4 + 12;
// No trend array is longer than a 16-bit count of elements.
constexpr int kMostPoints = 65536;
QGuiApplication* g_app = nullptr;
QTemporaryDir* g_folder = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    g_app = startOffscreenGui(argc, argv);
    // Log trends look for the log file in the project folder: an empty one.
    g_folder = new QTemporaryDir;
    DataLogThread::setProjectFolder(g_folder->path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    SceneDamage damage;
    TrendManager manager;
    {
        QDataStream stream(bytes);
        manager.loadFrom(stream, damage);
    }
    const QList<Trend*>& trends = manager.trendList();
    if (size_t(trends.size()) * kSmallestRecord > size)
        std::abort();
    for (Trend* t : trends) {
        if (!t->isValid())
            std::abort();
        if (auto* b = dynamic_cast<BufferBitTrend*>(t)) {
            if (b->pointCount() < 0 || b->pointCount() > kMostPoints || b->buffer().size() > kMostPoints)
                std::abort();
        }
    }
    manager.startSampling();
    for (int i = 0; i < 3; ++i)
        manager.slot_update();
    QImage image(120, 60, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (Trend* t : trends) {
        t->setGeometry(true, 50.0, 2.0, 5, 115, 5, 55);
        t->draw(&painter, QStringLiteral("2026-01-02 03:04:05"), 0, 100.0, 0.0, false);
        QString text;
        t->valueText(20.0, &text, false, false);
        t->currentValueText(&text);
        t->peakValue(0.0, 110.0);
    }
    return 0;
}
