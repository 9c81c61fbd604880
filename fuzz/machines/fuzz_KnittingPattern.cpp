// A knitting pattern file of any bytes read by the grid's pattern reader,
// twice in a row as a second open does (the second read stops the first):
// the blocks it hands on hold exactly the rows the header announces, as
// hexadecimal text of the file's own bytes, and nothing past them. The
// first byte picks the page sizes of the two reads.
#include "KMReadFileThread.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {
QTemporaryDir* g_dir = nullptr;
KMReadFileThread* g_reader = nullptr;

void check(bool sound)
{
    if (!sound)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    g_dir = new QTemporaryDir;
    if (!g_dir->isValid())
        std::abort();
    // One reader for every input, as one grid keeps its reader.
    g_reader = new KMReadFileThread;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 256 * 1024)
        return 0;
    const int firstPage = 1 + (data[0] & 0x0f);
    const int page = 1 + (data[0] >> 4);
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, int(size - 1));
    const QString path = g_dir->filePath(QStringLiteral("a.pat"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            std::abort();
    }
    g_reader->startReading(path, firstPage);
    std::unique_ptr<QFile> opened(new QFile(path));
    if (!opened->open(QIODevice::ReadOnly))
        std::abort();
    g_reader->startReading(std::move(opened), page);

    const auto* b = reinterpret_cast<const uchar*>(bytes.constData());
    const int width = bytes.size() >= 4 ? b[0] | b[1] << 8 : 0;
    const int height = bytes.size() >= 4 ? b[2] | b[3] << 8 : 0;
    const int perRow = width / 2;
    const bool sound = width > 0 && width % 2 == 0 && height > 0 && bytes.size() >= qint64(height + 1) * perRow;
    // The rows follow a first row of the header's length.
    const QByteArray text = sound ? bytes.mid(perRow, height * perRow).toHex() : QByteArray();
    // The first page is there as soon as the read has started.
    check(g_reader->block(0) == text.left(qint64(page) * width));
    g_reader->waitForRead();
    check(!g_reader->isReading());
    if (!sound) {
        check(g_reader->block(0).isEmpty());
        check(g_reader->cellText(0, 0).isEmpty());
        return 0;
    }
    qint64 handedOn = 0;
    for (int first = 0; first < height; first += page) {
        const QByteArray block = g_reader->block(first);
        check(block == text.mid(qint64(first) * width, qint64(page) * width));
        handedOn += block.size();
    }
    check(handedOn == text.size());
    check(g_reader->block(height + page).isEmpty());
    for (const int row : {0, height / 2, height - 1})
        for (const int column : {0, width / 2, width - 1})
            check(g_reader->cellText(row, column) == QString(QLatin1Char(text.at(row * width + column))));
    check(g_reader->cellText(0, width).isEmpty());
    check(g_reader->cellText(height, 0).isEmpty());
    return 0;
}
