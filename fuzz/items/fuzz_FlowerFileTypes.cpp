// The knitting file list's settings of any bytes (name, value pairs as
// the scene streams them). The file types it lists by are the last
// "fileType" text the bytes hold, split at commas, or its own when none.
#include "../OffscreenGui.h"
#include "FlowerFileWidget.h"

#include <QApplication>
#include <QByteArray>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
QTemporaryDir* g_home = nullptr;

QByteArray spelt(const QString& text)
{
    QByteArray out;
    for (QChar c : text)
        out.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
    return out;
}
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    g_home = new QTemporaryDir;
    if (!g_home->isValid())
        std::abort();
    qputenv("HOME", QFile::encodeName(g_home->path()));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(QDir::tempPath()));
    new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    FlowerFileWidget list(2);
    const QStringList own = list.types();
    list.setWidgetData(bytes);
    const QStringList types = list.types();
    if (types == own)
        return 0;
    // Types come only with the key, and are the bytes' own text.
    if (!bytes.contains(spelt(QStringLiteral("fileType"))) || !bytes.contains(spelt(types.join(QLatin1Char(',')))))
        std::abort();
    return 0;
}
