#pragma once

#include "RunningScene.h"

// A running scene as the scene page would present it.
class TestScene : public RunningScene
{
public:
    explicit TestScene(const QString &name = QStringLiteral("tagtest"), quint8 kind = 1, bool locked = false)
        : name(name), kind(kind), locked(locked)
    {
    }
    QString sceneName() const override { return name; }
    quint8 sceneKind() const override { return kind; }
    bool writeLocked() const override { return locked; }

    QString name;
    quint8 kind;
    bool locked;
};
