#pragma once

#include <QString>
#include <QtGlobal>

class QMessageLogContext;

// Process-wide diagnostics log: every Qt message of every thread ends here.
void logMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

// Opens (appending, never truncating) the log file the handler writes to.
// False when it cannot be opened; the previous file, if any, stays.
bool openLogFile(const QString& path);

// Messages handled since start or since the last rewind.
int logMessageCount();

// Tests only: rewind after more than threshold messages instead of 999,999.
void setLogRewindThresholdForTests(int threshold);
