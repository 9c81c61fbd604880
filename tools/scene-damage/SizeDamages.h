#pragma once

#include "DamageFamily.h"

// Every length and count of variable.dat made huge or -1, and every number
// of runtime.ini's and connect.ini's values (an address's parts aside) made
// huge or negative, as text; the settings files also emptied.
class SizeDamages : public DamageFamily
{
public:
    QString name() const override { return QStringLiteral("sizes"); }
    QList<DamageCase> cases(const Scene &scene, QRandomGenerator &random) const override;

private:
    QList<DamageCase> settings(const Scene &scene, const QString &file, const QByteArray &bytes) const;
};
