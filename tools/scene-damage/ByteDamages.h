#pragma once

#include "DamageFamily.h"

// Every file of the scene, packed ones included, cut at evenly spread
// places, with random bytes flipped, and with words that look like counts
// made huge.
class ByteDamages : public DamageFamily
{
public:
    explicit ByteDamages(int flips) : flips(flips) {}
    QString name() const override { return QStringLiteral("bytes"); }
    QList<DamageCase> cases(const Scene &scene, QRandomGenerator &random) const override;

private:
    QList<DamageCase> of(const Scene &scene, const QString &file, const QByteArray &bytes, QRandomGenerator &random) const;
    int flips;
};
