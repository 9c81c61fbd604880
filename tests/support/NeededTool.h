#pragma once

#include <QtTest>

// Skips a case for want of something the machine lacks (an audio back end,
// an X server), except in CI, whose set-up installs it: there the case
// fails, so a missing install step cannot hide behind a skip.
#define NEEDED_TOOL_OR_SKIP(why)                                                                               \
    do {                                                                                                       \
        if (qgetenv("CI") == "true")                                                                           \
            QFAIL(why);                                                                                        \
        QSKIP(why);                                                                                            \
    } while (false)
