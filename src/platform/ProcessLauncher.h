#pragma once

#include <QString>
#include <QStringList>

// Starts a program directly (never through a shell) and waits for its end.
class ProcessLauncher
{
public:
    // Result of runAndWait when the program could not be started or did
    // not end normally.
    static const int NotRun = -1;
    static const int Crashed = -2;

    // Runs `program` with `arguments`, without a time limit; its standard
    // streams go to the null device. Returns the exit code, or NotRun /
    // Crashed.
    static int runAndWait(const QString &program, const QStringList &arguments);
};
