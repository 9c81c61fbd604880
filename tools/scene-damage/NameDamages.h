#pragma once

#include "DamageFamily.h"

// Names that are no UTF-8 (or no UTF-16, where the file keeps them so): the
// scene folder's, a file's in the folder and in Logs/, the language and a
// key of runtime.ini; a tag's name, a screen's class and property names
// and a packed file's name with lone surrogates.
class NameDamages : public DamageFamily
{
public:
    QString name() const override { return QStringLiteral("names"); }
    QList<DamageCase> cases(const Scene &scene, QRandomGenerator &random) const override;
};
