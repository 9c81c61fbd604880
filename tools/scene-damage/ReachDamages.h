#pragma once

#include "DamageFamily.h"

// A scene's script calls each function of the window that touches a file,
// a process, a socket or a setting (the README's list), in place of the
// scene's own script; the run has a home of its own with the user's
// knitting and desktop files, and the files outside the scene, that home
// and the working folder included, are listed before and after.
class ReachDamages : public DamageFamily
{
public:
    QString name() const override { return QStringLiteral("reach"); }
    QList<DamageCase> cases(const Scene &scene, QRandomGenerator &random) const override;
};
