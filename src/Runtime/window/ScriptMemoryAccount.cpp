/*
 * Compares readings of the process's memory taken at a run's start, during it and at its end, and
 * answers with a reason to refuse or stop it, or an empty string. refusesStart takes the readings
 * that pastBound measures against, so it comes first in each run.
 */
#include "ScriptMemoryAccount.h"

#include "ProcessMemory.h"

QString ScriptMemoryAccount::keptTooMuch(qint64 bound)
{
    // The shift turns bytes into MiB: a bound of 256 MiB gives "more than 768 MiB".
    return QStringLiteral("the scripts before it keep more than %1 MiB").arg((bound * KeptFactor) >> 20);
}

QString ScriptMemoryAccount::refusesStart(qint64 bound)
{
    const qint64 resident = ProcessMemory::residentBytes();
    if (resident >= 0) {
        floor = floor < 0 ? resident : qMin(floor, resident);
        kept = resident - floor;
        residentAtLastEnd = resident;
    }
    if (kept > bound * KeptFactor)
        return keptTooMuch(bound);
    residentAtStart = resident;
    allocatedAtStart = ProcessMemory::allocatedBytes();
    return QString();
}

// A negative reading on either side counts as no growth, so the other measure decides alone; with
// neither, the result is 0.
qint64 ScriptMemoryAccount::growth(qint64 resident) const
{
    // Resident growth misses memory freed before and taken again, the
    // allocator's count misses the engine's own heap: either is enough.
    const auto grown = [](qint64 now, qint64 atStart) { return now >= 0 && atStart >= 0 ? now - atStart : 0; };
    return qMax(grown(resident, residentAtStart), grown(ProcessMemory::allocatedBytes(), allocatedAtStart));
}

QString ScriptMemoryAccount::pastBound(qint64 bound) const
{
    const qint64 resident = ProcessMemory::residentBytes();
    if (growth(resident) > bound)
        return QStringLiteral("it took more than %1 MiB").arg(bound >> 20);
    if (resident >= 0 && floor >= 0 && resident - floor > bound * KeptFactor)
        return keptTooMuch(bound);
    return QString();
}

void ScriptMemoryAccount::runEnded()
{
    const qint64 resident = ProcessMemory::residentBytes();
    if (resident < 0 || floor < 0)
        return;
    floor = qMin(floor, resident);
    kept = resident - floor;
    residentAtLastEnd = resident;
}
