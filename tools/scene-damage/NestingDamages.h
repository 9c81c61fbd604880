#pragma once

#include "DamageFamily.h"

// Lists and maps of values nested 31 to 100,000 deep: in place of each
// screen's first property value, and as a soft key of the project index.
class NestingDamages : public DamageFamily
{
public:
    QString name() const override { return QStringLiteral("nesting"); }
    QList<DamageCase> cases(const Scene &scene, QRandomGenerator &random) const override;
    // A streamed variant: `depth` lists (or maps) inside each other around a number.
    static QByteArray nested(int depth, bool maps);
};
