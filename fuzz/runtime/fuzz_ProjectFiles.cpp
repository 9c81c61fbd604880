// The scene's connection list (":/connect.dat") as the tag service
// registers a project, its scheduled jobs (":/jobs.dat") and the alarm
// classes and alarm view settings of its project index, as the runtime
// window hands them to alarm administration. The first byte picks which.
#include "../OffscreenGui.h"
#include "AlarmAdmin.h"
#include "CommRegistry.h"
#include "HMIService.h"
#include "ResourcePacker.h"
#include "Scheduler.h"
#include "SceneDamage.h"
#include "TagServiceState.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QResource>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {
QTemporaryDir* folder = nullptr;
QGuiApplication* app = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Alarm view settings may hold pictures, which need the GUI
    // application the runtime always has.
    app = startOffscreenGui(argc, argv);
    folder = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 64 * 1024)
        return 0;
    const int which = data[0] % 4;
    const QByteArray content(reinterpret_cast<const char*>(data + 1), int(size - 1));
    SceneDamage damage;
    if (which >= 2) {
        AlarmAdmin admin;
        if (which == 2)
            admin.loadAlarmClasses(content, damage);
        else
            admin.createAlarmViewModels(content, damage);
        return 0;
    }
    ResourcePacker packer;
    packer.addFile(which == 0 ? QStringLiteral("connect.dat") : QStringLiteral("jobs.dat"), content);
    const QByteArray image = packer.pack();
    const uchar* raw = reinterpret_cast<const uchar*>(image.constData());
    if (!QResource::registerResource(raw))
        return 0;
    if (which == 0) {
        HMIService::registerProject(folder->path(), false);
    } else {
        delete Scheduler::create(nullptr, damage);
        Scheduler::reset();
    }
    QResource::unregisterResource(raw);
    shutdownCommServices();
    tagState().releaseProjectRecords();
    return 0;
}
