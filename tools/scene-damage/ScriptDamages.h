#pragma once

#include "DamageFamily.h"

// A scene whose tag starts a script (script_Count in the demo scenes): the
// script's file with a second script after it, or made endless in its
// loop, its recursion, its memory or its timers; and the scene's common
// script file with a second, endless script in place of its own file.
class ScriptDamages : public DamageFamily
{
public:
    QString name() const override { return QStringLiteral("scripts"); }
    QList<DamageCase> cases(const Scene &scene, QRandomGenerator &random) const override;
};
