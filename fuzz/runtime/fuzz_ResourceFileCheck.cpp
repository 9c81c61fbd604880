// A scene's "runtime.rcc" as the client checks it before registering it.
// Whatever passes the check is registered and every folder and file in it
// is listed and read, as the runtime window does: an input that passes and
// then makes Qt's resource code read outside it is a fault of the check.
#include "ResourceFileCheck.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QResource>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    // A copy of exactly the input's bytes, so reads past it are seen.
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    if (!ResourceFileCheck::check(bytes))
        return 0;
    const uchar* raw = reinterpret_cast<const uchar*>(bytes.constData());
    const QString root = QStringLiteral("/fuzz");
    if (!QResource::registerResource(raw, root))
        return 0;
    int entries = 0;
    QDirIterator it(QStringLiteral(":/fuzz"), QDir::AllEntries | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    // Compressed entries may claim up to about a thousand times their
    // size, and entries may share one block: read a bounded amount, as a
    // scene reads its few files one at a time.
    qint64 unpacked = 0;
    while (it.hasNext() && ++entries < 256) {
        const QString path = it.next();
        QResource info(path);
        (void)info.isCompressed();
        unpacked += info.uncompressedSize();
        if (unpacked > 16 * 1024 * 1024)
            break;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            (void)file.readAll();
    }
    QFile index(QStringLiteral(":/fuzz/0.sr"));
    if (index.open(QIODevice::ReadOnly))
        (void)index.readAll();
    QResource::unregisterResource(raw, root);
    return 0;
}
