#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/resource.h>

// What this process holds in memory, for suites that bound what reading
// outside input may take.
class ResidentMemory
{
public:
    // The peak resident size since the last reset, in KiB.
    static qint64 peakKb()
    {
        struct rusage u {};
        getrusage(RUSAGE_SELF, &u);
        return qint64(u.ru_maxrss);
    }

    static qint64 nowKb()
    {
        QFile f(QStringLiteral("/proc/self/status"));
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : f.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
        return -1;
    }

    // From here the peak is the resident size now (Linux 4.0 and later).
    static void resetPeak()
    {
        QFile f(QStringLiteral("/proc/self/clear_refs"));
        if (f.open(QIODevice::WriteOnly))
            f.write("5");
    }
};
