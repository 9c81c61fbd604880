#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

// Suites whose cases need network namespaces of their own run this program
// again under unshare, with a variable set that tells the copy it is the
// one inside.
namespace NamespaceRerun {

// The system's environment with the system folders, where ip and tc live,
// on the PATH.
inline QProcessEnvironment toolEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), env.value(QStringLiteral("PATH")) + QStringLiteral(":/usr/sbin:/sbin"));
    return env;
}

// Runs this program under `unshare unshareArgs` with `variable` set; true
// when it passed. What it printed goes to *output.
inline bool rerun(const QStringList& unshareArgs, const char* variable, int timeoutMs, QByteArray* output)
{
    QProcessEnvironment env = toolEnvironment();
    env.insert(QLatin1String(variable), QStringLiteral("1"));
    QProcess inner;
    inner.setProcessEnvironment(env);
    inner.setProcessChannelMode(QProcess::MergedChannels);
    inner.start(QStringLiteral("unshare"), unshareArgs + QStringList{QCoreApplication::applicationFilePath()});
    const bool finished = inner.waitForFinished(timeoutMs);
    *output = inner.readAll();
    return finished && inner.exitStatus() == QProcess::NormalExit && inner.exitCode() == 0;
}

} // namespace NamespaceRerun
