// A picture of a scene, as the runtime takes it: packed into the scene's
// runtime.rcc, registered through the runtime's own check (which empties a
// picture whose headers give more than a picture may take), then shown as
// the items show it: a QImage (GraphicsView), a QPixmap and a QIcon
// (PushButtonItem), which reads every image of the file. The name's
// suffix, which picks the first reader Qt tries, comes from the input's
// last byte. A picture the check refuses must read as an empty file, one
// it passes as its own bytes; the run's memory bound catches a decode the
// check let through.
#include "../OffscreenGui.h"
#include "ResourceFileCheck.h"
#include "ResourcePacker.h"
#include "ScenePictureCheck.h"

#include <QByteArray>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
QString rccPath;
QList<QByteArray> formats;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startOffscreenGui(argc, argv);
    static QTemporaryDir dir;
    rccPath = dir.path() + QStringLiteral("/runtime.rcc");
    formats = QImageReader::supportedImageFormats();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0 || size > 1024 * 1024)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const QString path = QStringLiteral("images/p.") + QString::fromLatin1(formats.at(data[size - 1] % formats.size()));
    ResourcePacker packer;
    if (!packer.addFile(path, bytes) || !packer.write(rccPath))
        return 0;
    if (!ResourceFileCheck::registerChecked(rccPath))
        std::abort();
    const QString name = QStringLiteral(":/") + path;
    QFile file(name);
    const QByteArray read = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot open)");
    const bool fits = ScenePictureCheck::fits(bytes);
    if (read != (fits ? bytes : QByteArray())) {
        std::fprintf(stderr, "%s reads %d bytes, the check %s it\n", qPrintable(path), read.size(),
                     fits ? "passed" : "refused");
        std::abort();
    }
    {
        const QImage image(name);
        const QPixmap pixmap(name);
        const QIcon icon(name);
        (void)icon.pixmap(32, 32);
    }
    ResourceFileCheck::unregisterChecked(rccPath);
    return 0;
}
