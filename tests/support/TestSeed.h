#pragma once

#include <QRandomGenerator>
#include <QtGlobal>

// The seed of a generated case: ORVO_TEST_SEED when set (any unsigned
// 32-bit value, decimal or 0x hex), a fresh one otherwise; printed, so a
// failing run can be repeated.
inline quint32 testSeed()
{
    bool ok = false;
    quint32 seed = qEnvironmentVariableIsSet("ORVO_TEST_SEED") ? qgetenv("ORVO_TEST_SEED").toUInt(&ok, 0) : 0;
    if (!ok)
        seed = QRandomGenerator::global()->generate();
    qInfo("seed %u (ORVO_TEST_SEED repeats it)", seed);
    return seed;
}
