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

    // The page that runs the current scene; null while none runs.
    static RunningScene *current();
    static void setCurrent(RunningScene *scene);
    // The running scene's folder, empty while none runs.
    static QString folder();
};
