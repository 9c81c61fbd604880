// Second process for the named mutex tests.
//   system_mutex_helper <name> try      prints "locked" or "busy", exits
//   system_mutex_helper <name> hold     prints the same, holds until a line
//                                       arrives on standard input
//   system_mutex_helper <name> abandon  locks, prints, ends without unlocking
#include "SystemMutex.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString name = QString::fromLocal8Bit(argv[1]);
    const QByteArray mode(argv[2]);
    SystemMutex mutex(name);
    const bool locked = mutex.lock(0);
    std::fputs(locked ? "locked\n" : "busy\n", stdout);
    std::fflush(stdout);
    if (mode == "hold") {
        char line[64];
        if (!std::fgets(line, sizeof line, stdin))
            return 0;
    } else if (mode == "abandon") {
        std::_Exit(locked ? 0 : 1);
    }
    return locked ? 0 : 1;
}
