#include "ProcessLauncher.h"

#include <QProcess>

int ProcessLauncher::runAndWait(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // Installers are interactive or silent; nobody reads their output, and
    // an unread pipe would only pile up in memory.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(-1))
        return NotRun;
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit)
        return Crashed;
    return process.exitCode();
}
