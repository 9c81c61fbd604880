/*
 * Holds the one installed help layer; destroying the installed layer clears the pointer.
 */
#include "HelpSeam.h"

namespace {
HelpSeam *installed = nullptr;
}

HelpSeam::~HelpSeam()
{
    if (installed == this)
        installed = nullptr;
}

HelpSeam *HelpSeam::current()
{
    return installed;
}

void HelpSeam::install(HelpSeam *seam)
{
    installed = seam;
}
