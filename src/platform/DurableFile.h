#pragma once

#include <QString>

class QFileDevice;

namespace Platform {

// Renames a file over another one in a single step: at every moment the
// target is the old file or the new one. False when it did not happen.
bool replaceFile(const QString& from, const QString& to);

// Waits until what was written to an open file is on the disk.
bool flushToDisk(QFileDevice& file);

// Starts writing a range of an open file to the disk without waiting, so
// that a later flushToDisk has less left to wait for (where the system
// offers it; elsewhere nothing).
void startWriteBack(QFileDevice& file, qint64 offset, qint64 length);

// Waits until the renames and removals done in a folder are on the disk
// (where the system keeps them apart from the files' own data).
bool syncFolder(const QString& folder);

// Gives the file `from` a second name `to` (which must not exist), so that
// a later rename over `from` leaves the old content under `to`: a hard
// link where the file system has them, else a copy flushed to the disk.
bool keepUnderSecondName(const QString& from, const QString& to);

// The system's reason for the last failed file call of this thread, in
// words for the log: "no space left on the disk", "the disk is
// read-only", "permission denied", or the system's own text.
QString lastErrorText();

}
