#pragma once

#include <QByteArray>
#include <QList>

#include <sys/resource.h>
#include <sys/types.h>

// One run of the runtime host, started in a process group of its own with
// its output in a file, and waited for with wait4 so that its peak
// resident memory is known when it ends.
class HostRun
{
public:
    enum class End { Running, Exited, Signalled };

    // Arguments and environment as bytes: a scene folder may have a name
    // that is no UTF-8.
    // The run starts in `workingFolder`, so that what it makes relative to
    // its working folder lands where it is listed.
    bool start(const QByteArray &program, const QList<QByteArray> &arguments, const QList<QByteArray> &environment,
               const QByteArray &outputFile, const QByteArray &workingFolder = QByteArray());
    // Looks whether the run ended, without waiting.
    End poll();
    // Kills the whole group and reaps the run.
    void kill();
    int exitCode() const { return code; }
    int signal() const { return sig; }
    // The run's peak resident memory in KiB once it ended.
    long peakKiB() const { return usage.ru_maxrss; }
    // The resident memory now, in KiB (0 when unknown).
    long residentKiB() const;

private:
    pid_t child = -1;
    End end = End::Running;
    int code = 0;
    int sig = 0;
    struct rusage usage = {};
};
