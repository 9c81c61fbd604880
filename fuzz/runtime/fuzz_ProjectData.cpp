// The project's tag and alarm definitions (":/variable.dat", ":/alarm.dat")
// as the tag service loads them when a scene opens, then released as when
// it closes. The input is served as a resource file made in memory; the
// first byte picks which file it is.
#include "AlarmEvaluation.h"
#include "CommRegistry.h"
#include "ProjectLoader.h"
#include "ResourcePacker.h"
#include "SceneDamage.h"
#include "TagServiceState.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QResource>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Each element of an array is a record of its own: a few tags of the
    // largest count already make a million of them.
    if (size < 1 || size > 1024)
        return 0;
    const bool alarms = data[0] & 1;
    const QByteArray content(reinterpret_cast<const char*>(data + 1), int(size - 1));
    ResourcePacker packer;
    packer.addFile(alarms ? QStringLiteral("alarm.dat") : QStringLiteral("variable.dat"), content);
    const QByteArray image = packer.pack();
    const uchar* raw = reinterpret_cast<const uchar*>(image.constData());
    if (!QResource::registerResource(raw))
        return 0;
    SceneDamage damage;
    if (alarms)
        loadAlarms();
    else
        loadTags(damage);
    QResource::unregisterResource(raw);
    // Closing the scene frees what was loaded.
    shutdownCommServices();
    tagState().releaseProjectRecords();
    return 0;
}
