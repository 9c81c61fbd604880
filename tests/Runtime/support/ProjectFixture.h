#pragma once

#include "EventRecorder.h"
#include "PlcMemoryDriver.h"
#include "ProjectWriter.h"
#include "RuntimeWindowProbe.h"
#include "TestScene.h"

#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QTemporaryDir>

#include <memory>

class HMIService;
class SceneDamage;

// One project run for a test: writes and mounts the project, resets the
// tag service and constructs it with probes standing for the runtime
// window and the alarm administration. Memory drivers serve every protocol.
class ProjectFixture
{
public:
    ProjectFixture();
    ~ProjectFixture();

    bool start();
    void stop();
    // One distribution pass now, then deliver the posted events.
    void distribute();
    QString dir() const { return tmp.path(); }
    QString sceneFolder() const;
    PlcMemoryDriver *driver(int protocolId) const;
    static int variableOf(int tagId);

    ProjectWriter writer;
    RuntimeWindowProbe window;
    EventRecorder alarms;
    TestScene scene;
    bool runScene = true;
    QList<int> alwaysRead;
    QHash<int, QList<int>> screenTags;
    QMultiHash<int, int> screenBits;
    HMIService *service = nullptr;
    // The report of the project start() opened.
    std::unique_ptr<SceneDamage> damage;

private:
    QTemporaryDir tmp;
    bool mounted = false;
};
