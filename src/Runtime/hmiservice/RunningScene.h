#pragma once

#include <QString>
#include <QtGlobal>

// What the tag service needs of the client's running scene page: its name,
// its kind and whether it may write to PLCs. The scene page implements it.
class RunningScene
{
public:
    virtual ~RunningScene();
    virtual QString sceneName() const = 0;
    virtual quint8 sceneKind() const = 0;
    virtual bool writeLocked() const = 0;

    // What the page records of the running scene, for the runtime window.
    struct SceneRecord
    {
        bool cloudScene = false;
        bool ownFolderScene = false;
        quint64 sceneId = 0;
        QString sceneLabel;
        QString scenePath;
    };
    virtual SceneRecord sceneRecord() const { return SceneRecord(); }
    // The last state recorded for a connection number; 0 when none was.
    virtual int connectionState(int comNum) const
    {
        Q_UNUSED(comNum);
        return 0;
    }

    // The page that runs the current scene; null while none runs.
    static RunningScene *current();
    static void setCurrent(RunningScene *scene);
    // The running scene's folder, empty while none runs.
    static QString folder();
};
