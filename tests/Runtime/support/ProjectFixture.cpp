/*
 * Runs one project from a temporary folder: start() writes and mounts it, sets the global scene
 * and tag state, then constructs the service, which finds all of that in place. stop() undoes this
 * in reverse and may be called repeatedly.
 */
#include "ProjectFixture.h"

#include "HMIService.h"
#include "RecordingLogBackend.h"
#include "RunningScene.h"
#include "SceneDamage.h"
#include "ScreenReading.h"
#include "TagServiceState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtTest>

ProjectFixture::ProjectFixture()
{
    // A scene folder of its own, so no connection file outlives the test.
    scene.name = QStringLiteral("tagtest-") + QFileInfo(tmp.path()).fileName();
    // Registers the memory driver for protocol ids 1 to 14.
    for (int p = 1; p <= 14; ++p)
        PlcMemoryDriver::install(p);
    RecordingLogBackend::install();
}

ProjectFixture::~ProjectFixture()
{
    stop();
}

QString ProjectFixture::sceneFolder() const
{
    return QDir::homePath() + QStringLiteral("/Documents/Projects/") + scene.name;
}

bool ProjectFixture::start()
{
    QString error;
    if (!writer.write(tmp.path(), &error)) {
        qWarning() << "project writer:" << error;
        return false;
    }
    if (!ProjectWriter::mount(tmp.path()))
        return false;
    mounted = true;
    QDir().mkpath(sceneFolder());
    RunningScene::setCurrent(runScene ? &scene : nullptr);
    resetTagService(alwaysRead, screenTags, screenBits);
    damage = std::make_unique<SceneDamage>();
    service = new HMIService(tmp.path(), &window, &alarms, *damage);
    return true;
}

void ProjectFixture::stop()
{
    // The service goes first, while the resource, the scene and the damage report it was given
    // still exist. Objects it released with deleteLater() are then destroyed before the unmount.
    delete service;
    service = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (mounted)
        ProjectWriter::unmount(tmp.path());
    mounted = false;
    RunningScene::setCurrent(nullptr);
    QDir(sceneFolder()).removeRecursively();
}

void ProjectFixture::distribute()
{
    if (service)
        service->slot_ComMsgDistribute();
    // Delivers what the pass posted, so the recorder's entries are up to date on return. Without a
    // service this is the only effect.
    QCoreApplication::sendPostedEvents();
}

PlcMemoryDriver *ProjectFixture::driver(int protocolId) const
{
    return PlcMemoryDriver::forProtocol(protocolId);
}

int ProjectFixture::variableOf(int tagId)
{
    // A tag without a variable gives -1.
    return tagState().tagVariable.value(tagId, -1);
}
