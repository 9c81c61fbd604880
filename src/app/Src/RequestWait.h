#pragma once

#include <QString>
#include <QtGlobal>

// Waits at most steps x 10 ms, keeping the event loop turning, until done
// is set, the program quits or the sign-in state leaves the expected one.
void waitForReply(int steps, quint8* done, quint8 expectedState);

// The message a page shows for a result byte.
QString resultCodeText(quint8 code);
