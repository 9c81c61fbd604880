#pragma once

#include "CommUpdate.h"
