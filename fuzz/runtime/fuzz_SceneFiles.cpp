// The project index (":/0.sr") and a screen file (":/N.sr") through the
// readers the runtime window opens a scene with, down to each property of
// each object and the soft keys' block. The first byte picks the file and
// the release layout.
#include "../OffscreenGui.h"
#include "BoundedStream.h"
#include "ProjectIndex.h"
#include "ScreenPropertyReader.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDataStream>
#include <QBrush>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

void readObjectsOnce(const QByteArray& block);

namespace {
QGuiApplication* app = nullptr;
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
    // Fonts, pens and pictures in a screen file need a GUI application.
    app = startOffscreenGui(argc, argv);
    // Fonts, pens and pictures make Qt set up its screen and font caches
    // on first use; once here, so no run counts them as its own leak.
    QByteArray warm;
    {
        QDataStream w(&warm, QIODevice::WriteOnly);
        w.setVersion(QDataStream::Qt_5_2);
        QImage picture(2, 2, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        w << QString("font") << QVariant(QFont("Sans", 9)) << QString("brush") << QVariant(QBrush(picture))
          << QString("icon") << QVariant(QIcon(QPixmap::fromImage(picture)));
    }
    for (int i = 0; i < 2; ++i) {
        readObjectsOnce(warm);
        (void)QFontMetrics(QFont("Sans", 9)).height();
    }
    return 0;
}

namespace {

void readObjects(const QByteArray& block, bool older)
{
    ScreenPropertyReader reader(block, older);
    QString name;
    QVariant value;
    int properties = 0;
    while (reader.next(name, value) && ++properties < 100000)
        (void)value.toString();
}

void readSoftKeys(const QByteArray& block)
{
    QDataStream keys(block);
    keys.setVersion(QDataStream::Qt_5_12);
    while (!keys.atEnd()) {
        QString name;
        QVariant value;
        keys >> name;
        if (!BoundedStream::read(keys, value, ProjectIndex::softKeyKinds()))
            break;
    }
}

} // namespace

void readObjectsOnce(const QByteArray& block)
{
    readObjects(block, false);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 64 * 1024)
        return 0;
    const bool older = data[0] & 1;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), int(size - 1));
    if (data[0] & 2) {
        QVariant objects, connections;
        ScreenPropertyReader::splitFile(bytes, objects, connections);
        readObjects(objects.toByteArray(), older);
    } else {
        ProjectIndex index;
        index.read(bytes, older);
        readSoftKeys(index.softKeyBlock.toByteArray());
    }
    return 0;
}
