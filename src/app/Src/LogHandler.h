#pragma once

#include <QString>
#include <QtGlobal>

class QMessageLogContext;

// Process-wide diagnostics log: every Qt message of every thread ends here.
// Each message is one entry, "yyyy.MM.dd hh:mm:ss Level: text", written
// whole. When the next entry would take the file past its size, the file
// becomes "<name>.1", the older ones move up one number and the oldest
// beyond the kept number goes: every file holds whole entries of one
// stretch of time, and the files together hold the newest entries in
// order.
void logMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

// Opens (appending, never truncating) the log file the handler writes to.
// A last entry cut short by a crash is dropped first. False when it cannot
// be opened; the previous file, if any, stays.
bool openLogFile(const QString& path);

// Messages handled since the log file was opened.
int logMessageCount();

// Size past which the log moves on to a new file, and how many old files stay.
constexpr qint64 kLogFileBytes = 10 * 1024 * 1024;
constexpr int kLogOldFiles = 5;

// Tests only: other limits (0 for the defaults above).
void setLogRotationForTests(qint64 fileBytes, int oldFiles);
