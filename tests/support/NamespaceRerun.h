#pragma once

#include <QByteArray>
#include <QDebug>
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>

#include <functional>
#include <unistd.h>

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

// For suites that slow loopback down inside a network namespace: runs this
// program again there, after `prepare` (run in a namespace of its own
// first) shows it can be had. Returns why it cannot (the suite skips then),
// or an empty text once the copy inside has run; *passed says how it went.
// `namespaces` are unshare's options for the namespaces wanted besides the
// user namespace a user other than root needs.
inline QString rerunWithSlowLoopback(const QStringList& prepare, const char* variable, int timeoutMs, bool* passed,
                                     const QStringList& namespaces = {QStringLiteral("--net")})
{
    *passed = false;
    for (const char* tool : {"unshare", "ip", "tc"}) {
        const QString name = QLatin1String(tool);
        if (QStandardPaths::findExecutable(name).isEmpty() && !QFileInfo::exists(QStringLiteral("/usr/sbin/") + name)
            && !QFileInfo::exists(QStringLiteral("/sbin/") + name))
            return QStringLiteral("%1 is not installed").arg(name);
    }
    // As root, no user namespace: the kernel then loads the queue's module
    // where it is not loaded yet.
    const QStringList unshare = geteuid() == 0 ? namespaces
                                               : QStringList{"--user", "--map-root-user"} + namespaces;
    QProcess probe;
    probe.setProcessEnvironment(toolEnvironment());
    probe.start(QStringLiteral("unshare"), unshare + prepare);
    if (!probe.waitForFinished(20000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return QStringLiteral("a namespace prepared by %1 cannot be had here: %2")
            .arg(prepare.join(QLatin1Char(' ')))
            .arg(QString::fromLocal8Bit(probe.readAllStandardError()).trimmed());
    QByteArray output;
    *passed = rerun(unshare, variable, timeoutMs, &output);
    if (!*passed)
        qWarning().noquote() << output;
    return QString();
}

// The whole of such a suite's main(): the copy inside runs `prepare` and
// then `inner` (its QTest cases); the copy outside runs the program again there and passes or
// fails as that copy did, or skips, saying why, where no such namespace can
// be had.
inline int runSlowLoopbackSuite(const QStringList& prepare, const char* variable, int timeoutMs,
                                const std::function<int()>& inner,
                                const QStringList& namespaces = {QStringLiteral("--net")})
{
    if (qEnvironmentVariableIsSet(variable)) {
        // Inside: loopback is slowed down first.
        QProcess slow;
        slow.setProcessEnvironment(toolEnvironment());
        slow.setProcessChannelMode(QProcess::ForwardedChannels);
        slow.start(prepare.first(), prepare.mid(1));
        if (!slow.waitForFinished(20000) || slow.exitStatus() != QProcess::NormalExit || slow.exitCode() != 0) {
            qWarning().noquote() << "FAIL!  : the namespace could not be prepared:" << prepare.join(QLatin1Char(' '));
            return 1;
        }
        return inner();
    }
    bool passed = false;
    const QString why = rerunWithSlowLoopback(prepare, variable, timeoutMs, &passed, namespaces);
    if (!why.isEmpty()) {
        qInfo().noquote() << "SKIP   :" << why;
        return 0;
    }
    qInfo().noquote() << (passed ? "PASS   : the copy in the namespace passed"
                                 : "FAIL!  : the copy in the namespace failed");
    return passed ? 0 : 1;
}

} // namespace NamespaceRerun
