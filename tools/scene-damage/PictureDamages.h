#pragma once

#include "DamageFamily.h"

// Pictures whose headers claim far more than a panel shows (23000 x 23000
// pixels in a PNG, JPEG, GIF, BMP, icon, SVG and PPM header, and a GIF of
// 40 frames of 4000 x 4000), each shown by a picture item on every screen
// of the scene, so that the runtime's readers get to decode it.
class PictureDamages : public DamageFamily
{
public:
    QString name() const override { return QStringLiteral("pictures"); }
    QList<DamageCase> cases(const Scene &scene, QRandomGenerator &random) const override;
};
