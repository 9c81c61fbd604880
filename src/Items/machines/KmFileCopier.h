#pragma once

#include <QString>

#include <atomic>

// Copies one file in 4096-byte chunks into a temporary file beside the
// target, which replaces the target only once complete: a failed or
// stopped copy leaves the old target as it was. The GUI thread reads the
// byte count and may ask for a stop while the worker thread copies.
class KmFileCopier
{
public:
    enum Result {
        Copied = 1,
        SourceMissing = -1,
        TargetNotRemovable = -3,
        SourceNotReadable = -4,
        TargetNotWritable = -5,
        Stopped = -6,
        ReadFailed = -7,
    };

    int copyFile(const QString &src, const QString &dst);
    void stop() { stopRequested = true; }
    qint64 copiedBytes() const { return copied; }

    // The target name a copy writes: the extension in lower case.
    static QString targetName(const QString &dst);
    // Replaces dst by a complete copy of src (no chunks, no stop): the
    // same rules as copyFile.
    static int replaceFile(const QString &src, const QString &dst);

private:
    std::atomic<qint64> copied{0};
    std::atomic<bool> stopRequested{false};
};
