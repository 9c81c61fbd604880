#pragma once

#include "NotifyPage.h"
#include "PushIntake.h"

#include <QtTest>

// Takes in what is queued, as the intake's timer does, and waits until its
// commit has ended and the pushes are passed on.
inline bool takeInQueued(NotifyPage& page, int timeoutMs = 60000)
{
    page.on_processPackTimer_timeout();
    return QTest::qWaitFor([&page] { return page.intake()->isIdle(); }, timeoutMs);
}
