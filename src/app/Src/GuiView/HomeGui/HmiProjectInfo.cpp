#include "HmiProjectInfo.h"
