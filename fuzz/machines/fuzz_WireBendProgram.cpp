// A wire-bending program file of any bytes read into the table, saved
// again and read back: the table it gives keeps its rows and cells.
#include "WbData.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
QTemporaryDir* g_dir = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    g_dir = new QTemporaryDir;
    if (!g_dir->isValid())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    const QString in = g_dir->filePath(QStringLiteral("in.wb"));
    const QString out = g_dir->filePath(QStringLiteral("out.wb"));
    {
        QFile f(in);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    WbData table;
    table.isContentEmpty(in);
    table.loadFile(in);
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
