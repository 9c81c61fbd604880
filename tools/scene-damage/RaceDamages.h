#pragma once

#include "DamageFamily.h"

// A second thread swaps the name of each file and folder the runtime opens
// in the scene for an intruder while the runtime opens, reads and writes
// it: a link to a copy outside, a FIFO, and, for a folder, a link to a copy
// of it outside. The swaps go on as fast as they can (renameat2's exchange)
// for the whole run; the files outside are listed before and after.
class RaceDamages : public DamageFamily
{
public:
    enum class Intruder { LinkToCopy, Fifo };
    QString name() const override { return QStringLiteral("race"); }
    QList<DamageCase> cases(const Scene &scene, QRandomGenerator &random) const override;
    // Swaps `path` with an intruder beside it until `stop`; the intruder is
    // made again where a writer replaced it.
    static void swapUntil(const QString &path, const QString &copy, Intruder intruder, const std::atomic<bool> &stop);
};
