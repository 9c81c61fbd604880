#pragma once

#include "DamageFamily.h"

// A variant's type id replaced by another kind's with its bytes left: the
// values of the screen files' objects (the first and last of each property)
// and the blocks of the screen files and of 0.sr, a few other kinds each,
// drawn from the seed.
class KindDamages : public DamageFamily
{
public:
    explicit KindDamages(int perValue) : perValue(perValue) {}
    QString name() const override { return QStringLiteral("kinds"); }
    QList<DamageCase> cases(const Scene &scene, QRandomGenerator &random) const override;

private:
    int perValue;
};
