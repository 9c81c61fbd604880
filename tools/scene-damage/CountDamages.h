#pragma once

#include "DamageFamily.h"

// Every count and length field of variable.dat and 0.sr, and the first and
// last of each kind of field of a screen file, set in turn to 0, 1, 2^15,
// 2^16-1, 2^31-1, 2^32-1 and to negative ones.
class CountDamages : public DamageFamily
{
public:
    QString name() const override { return QStringLiteral("counts"); }
    QList<DamageCase> cases(const Scene &scene, QRandomGenerator &random) const override;
};
