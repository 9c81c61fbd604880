#include "BackgroundThread.h"

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

namespace Platform {

bool markCurrentThreadAsBackground()
{
#ifdef Q_OS_LINUX
    // Same nice value, so the same share; only wake-up pre-emption goes.
    // On Linux, process id 0 names the calling thread alone.
    sched_param param{};
    param.sched_priority = 0;
    return sched_setscheduler(0, SCHED_BATCH, &param) == 0;
#else
    return false;
#endif
}

}
