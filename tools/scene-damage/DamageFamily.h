#pragma once

#include "DamageCase.h"

#include <QList>
#include <QRandomGenerator>
#include <QString>

// A family of damage: the damaged copies it makes of one demo scene.
class DamageFamily
{
public:
    struct Scene
    {
        QString name;
        QString dir; // the scene as written, with its connect.ini and data/
    };
    virtual ~DamageFamily() = default;
    virtual QString name() const = 0;
    // The cases of `scene`; the random ones drawn from `random`, so that a
    // run with the same seed makes the same cases.
    virtual QList<DamageCase> cases(const Scene &scene, QRandomGenerator &random) const = 0;

protected:
    DamageCase bytesCase(const Scene &scene, const QString &file, const QString &damage, const QByteArray &bytes) const
    {
        return DamageCase::bytes(scene.name, name(), file, damage, bytes);
    }
};
