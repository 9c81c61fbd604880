#pragma once

#include "DamageFamily.h"

// Each translation file (.qm) of the scene with a Dependencies block added
// that names the file itself, a device, a file outside the scene folder, a
// missing file, or several of them.
class TranslationDamages : public DamageFamily
{
public:
    QString name() const override { return QStringLiteral("translations"); }
    QList<DamageCase> cases(const Scene &scene, QRandomGenerator &random) const override;
    // `qm` with a Dependencies block naming `files` after its other blocks.
    static QByteArray withDependencies(const QByteArray &qm, const QStringList &files);
};
