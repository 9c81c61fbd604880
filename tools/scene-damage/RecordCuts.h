#pragma once

#include "DamageFamily.h"

// variable.dat, the project index 0.sr and every screen file cut at each
// place a record ends; a screen also with its objects block ending after
// each object record and its length mended, so the rest of the file reads.
class RecordCuts : public DamageFamily
{
public:
    QString name() const override { return QStringLiteral("cuts"); }
    QList<DamageCase> cases(const Scene &scene, QRandomGenerator &random) const override;
};
