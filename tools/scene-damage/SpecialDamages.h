#pragma once

#include "DamageFamily.h"

// Each file of the scene folder the runtime may read replaced by a link to
// /dev/zero or /dev/urandom, a FIFO or a folder.
class SpecialDamages : public DamageFamily
{
public:
    enum class Kind { LinkToZero, LinkToRandom, Fifo, Folder };
    QString name() const override { return QStringLiteral("special"); }
    QList<DamageCase> cases(const Scene &scene, QRandomGenerator &random) const override;
    // Puts `kind` at `path`, whatever was there.
    static bool put(const QString &path, Kind kind);
};
