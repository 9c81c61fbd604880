// A spring-machine program file of any bytes opened into the table, saved
// and opened again: the table holds no more rows than it may and the bytes
// announce, and the saved program reads back cell for cell.
#include "../OffscreenGui.h"
#include "../InputFile.h"
#include "Sm226Data.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
QTemporaryDir* g_home = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The program folder is "~/cnc": in a folder of the run's own.
    g_home = new QTemporaryDir;
    if (!g_home->isValid())
        std::abort();
    qputenv("HOME", QFile::encodeName(g_home->path()));
    startOffscreenGui(argc, argv);
    QDir(g_home->path()).mkpath(QStringLiteral("cnc"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    if (!writeInputFile(g_home->filePath(QStringLiteral("cnc/7.wb")), data, size))
        std::abort();
    Sm226Data table;
    table.open(QStringLiteral("7"));
    if (table.rowCount() > Sm226Data::MaxRows || size_t(table.rowCount()) > qMax<size_t>(1, size / 4))
        std::abort();
    for (const SpringRow& r : table.rows())
        if (r.size() < 1 || r.size() > 64)
            std::abort();
    if (table.save(8) < 0)
        std::abort();
    Sm226Data again;
    again.open(QStringLiteral("8"));
    if (again.rows() != table.rows())
        std::abort();
    return 0;
}
