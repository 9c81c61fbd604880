#include "Platform.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/resource.h>
#include <cerrno>
#endif

#include <QtGlobal>

namespace Platform {

bool raiseProcessPriority()
{
#ifdef Q_OS_WIN
    return SetPriorityClass(GetCurrentProcess(), ABOVE_NORMAL_PRIORITY_CLASS) != 0;
#else
    // Lowering the nice value needs privileges; an unprivileged user keeps
    // the normal priority, which is harmless.
    errno = 0;
    return setpriority(PRIO_PROCESS, 0, -5) == 0;
#endif
}

}
