#pragma once

#include "DamageFamily.h"

// Values of the screen files (the first and last of each property) at their
// extremes: places and sizes of 23000 x 23000 and with NaN or infinities,
// numbers at their ends, fonts of a million points or pixels, pens a
// million wide or of no width, texts of a million characters (also a text
// added to the last object); and the tags' start values a million
// characters long, NaN or infinite.
class ExtremeDamages : public DamageFamily
{
public:
    QString name() const override { return QStringLiteral("extremes"); }
    QList<DamageCase> cases(const Scene &scene, QRandomGenerator &random) const override;
};
