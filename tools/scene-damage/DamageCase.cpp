#include "DamageCase.h"

#include "SceneFiles.h"

DamageCase DamageCase::named(const QString &scene, const QString &family, const QString &file, const QString &damage)
{
    DamageCase c;
    c.scene = scene;
    c.family = family;
    c.file = file;
    c.damage = damage;
    return c;
}

DamageCase DamageCase::bytes(const QString &scene, const QString &family, const QString &file, const QString &damage,
                             const QByteArray &bytes)
{
    DamageCase c = named(scene, family, file, damage);
    c.prepare = [file, bytes](const Place &place, QString *why) {
        if (file == QLatin1String("connect.ini"))
            return SceneFiles::write(place.sceneHome + QStringLiteral("/connect.ini"), bytes, why);
        return SceneFiles::replace(place.scene, file, bytes, why);
    };
    return c;
}
