// A wire-bending program file of any bytes read into the table, saved
// again and read back: the table it gives keeps its rows and cells, and
// holds no more rows than the file's bytes announce.
#include "../OffscreenGui.h"
#include "../InputFile.h"
#include "WbData.h"

#include <QBrush>
#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
QTemporaryDir* g_dir = nullptr;
}

// Qt's Gui types handler frees one of the value types a header can name
// (type 0x51 under the 0x40000000 flag) with a size 4 bytes short of what
// it allocated: a diagnostic inside Qt, on any reader of such a variant.
extern "C" const char* __asan_default_options()
{
    return "new_delete_type_mismatch=0";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // A cell may hold any variant, pictures and fonts too, which the client
    // reads inside its GUI application.
    startOffscreenGui(argc, argv);
    // Saving syncs each file: in memory where the machine has a tmpfs.
    const QString shm = QStringLiteral("/dev/shm");
    const QString base = QFileInfo(shm).isDir() && QFileInfo(shm).isWritable() ? shm : QDir::tempPath();
    g_dir = new QTemporaryDir(base + QStringLiteral("/fuzz_WireBendProgram-XXXXXX"));
    if (!g_dir->isValid())
        std::abort();
    // Fonts and pictures set up Qt's screen and font caches on first use;
    // once here, so no run counts them as its own leak.
    QImage picture(2, 2, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QByteArray warm;
    QDataStream w(&warm, QIODevice::WriteOnly);
    w << QVariant(QFont("Sans", 9)) << QVariant(QBrush(picture)) << QVariant(QIcon(QPixmap::fromImage(picture)));
    QDataStream r(warm);
    for (QVariant v; !r.atEnd() && r.status() == QDataStream::Ok;)
        r >> v;
    (void)QFontMetrics(QFont("Sans", 9)).height();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    const QString in = g_dir->filePath(QStringLiteral("in.wb"));
    const QString out = g_dir->filePath(QStringLiteral("out.wb"));
    if (!writeInputFile(in, data, size))
        std::abort();
    WbData table;
    const bool empty = table.isContentEmpty(in);
    table.loadFile(in);
    // Every row takes at least its four length bytes after the eight of
    // the header; a file that does not read at all leaves one empty row.
    if (table.rowCount() > qMax<int>(1, int(size / 4)))
        std::abort();
    bool anyCell = false;
    for (int r = 0; r < table.rowCount(); ++r)
        for (int c = 0; c < table.columnCount(); ++c)
            anyCell = anyCell || table.value(r, c).isValid();
    // A file the quick look finds empty reads with no value. (The other way
    // round need not hold: a later empty cell of the same column clears
    // an earlier value.)
    if (empty && anyCell)
        std::abort();
    if (!table.saveFile(out))
        std::abort();
    WbData again;
    again.loadFile(out);
    if (again.rowCount() != table.rowCount())
        std::abort();
    for (int r = 0; r < table.rowCount(); ++r)
        for (int c = 0; c < table.columnCount(); ++c)
            if (again.cellText(r, c) != table.cellText(r, c))
                std::abort();
    return 0;
}
