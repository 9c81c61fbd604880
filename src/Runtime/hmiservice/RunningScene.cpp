/*
 * Keeps one process-wide pointer to the current scene page, without owning it, and derives that
 * scene's folder from its name.
 */
#include "RunningScene.h"

#include "ConnectFileGuard.h"

#include <QDir>

namespace {
RunningScene *runningScene = nullptr;
}

RunningScene::~RunningScene()
{
    // A page destroyed after another became current must leave the newer pointer alone.
    if (runningScene == this)
        runningScene = nullptr;
}

RunningScene *RunningScene::current()
{
    return runningScene;
}

void RunningScene::setCurrent(RunningScene *scene)
{
    runningScene = scene;
}

QString RunningScene::folder()
{
    if (!runningScene)
        return QString();
    return ConnectFileGuard::sceneFolder(runningScene->sceneName());
}
