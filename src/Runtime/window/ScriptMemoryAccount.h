#pragma once

#include <QString>
#include <QtGlobal>

// The memory the runs of scene scripts take and leave. The engine's own
// allocator keeps what a script freed, also after its engine is gone, and
// hands it out again without the process growing, so a run's own growth
// misses what it takes of what the runs before it left, and its last
// statement may double what it holds. So the account keeps a floor: the
// process's resident size without what the runs left (it rises by what
// the process grows between runs, and falls to what the process comes
// down to). What the process holds above the floor counts against every
// later run sharing the account: no run starts, and a run is stopped,
// once the process holds more than KeptFactor times the bound above it.
// Invariant: however many runs, in however many engines, the runs take
// the process no further than KeptFactor times the bound above the floor,
// and one statement's step past it.
class ScriptMemoryAccount
{
public:
    // One run past the bound leaves about twice the bound with the engine:
    // the scene's other scripts still run after one such run.
    static constexpr int KeptFactor = 3;

    // Why no run may start now under `bound`; empty when one may. Begins
    // the run when one may.
    QString refusesStart(qint64 bound);
    // Why the run going on is past `bound`; empty while it is not.
    QString pastBound(qint64 bound) const;
    void runEnded();

    // What the process holds above the floor, as last counted.
    qint64 keptBytes() const { return kept; }

private:
    qint64 growth(qint64 resident) const;
    static QString keptTooMuch(qint64 bound);

    qint64 kept = 0;
    qint64 floor = -1;
    qint64 residentAtLastEnd = -1;
    qint64 residentAtStart = -1;
    qint64 allocatedAtStart = -1;
};
