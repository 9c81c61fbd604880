#include "HostRun.h"

#include <QFile>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

bool HostRun::start(const QByteArray &program, const QList<QByteArray> &arguments, const QList<QByteArray> &environment,
                    const QByteArray &outputFile, const QByteArray &workingFolder)
{
    // Everything the child needs is made before the fork.
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.constData()));
    for (const QByteArray &a : arguments)
        argv.push_back(const_cast<char *>(a.constData()));
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (const QByteArray &e : environment)
        envp.push_back(const_cast<char *>(e.constData()));
    envp.push_back(nullptr);
    const int out = ::open(outputFile.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (out < 0 || null < 0) {
        if (out >= 0)
            ::close(out);
        if (null >= 0)
            ::close(null);
        return false;
    }
    child = ::fork();
    if (child == 0) {
        ::setpgid(0, 0);
        ::dup2(null, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        if (!workingFolder.isEmpty() && ::chdir(workingFolder.constData()) != 0)
            ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out);
    ::close(null);
    if (child < 0)
        return false;
    // Also from here, so that a kill right after the start reaches the group.
    ::setpgid(child, child);
    end = End::Running;
    return true;
}

HostRun::End HostRun::poll()
{
    if (end != End::Running || child <= 0)
        return end;
    // Looked at without reaping: while the child is a zombie its id, and
    // so its group's, cannot go to another process.
    siginfo_t info = {};
    if (::waitid(P_PID, id_t(child), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != child)
        return end;
    // What the run left behind in its group goes with it.
    ::kill(-child, SIGKILL);
    int status = 0;
    if (::wait4(child, &status, 0, &usage) != child)
        return end;
    if (WIFSIGNALED(status)) {
        end = End::Signalled;
        sig = WTERMSIG(status);
    } else {
        end = End::Exited;
        code = WEXITSTATUS(status);
    }
    return end;
}

void HostRun::kill()
{
    // Once reaped, the group's id may be another's by now.
    if (child <= 0 || end != End::Running)
        return;
    ::kill(-child, SIGKILL);
    int status = 0;
    if (::wait4(child, &status, 0, &usage) == child) {
        end = WIFSIGNALED(status) ? End::Signalled : End::Exited;
        sig = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        code = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    }
}

long HostRun::residentKiB() const
{
    QFile status(QStringLiteral("/proc/%1/status").arg(child));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}
