#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A second thread that swaps a file's name with an intruder's (a link to a
// copy outside, a pipe) as fast as it can, with renameat2's exchange, so
// that at any moment the name may be either. Where a writer replaced the
// intruder, it is made again. It stops when destroyed.
class NameSwapper
{
public:
    // `makeIntruder` puts the intruder at the path it is given.
    NameSwapper(const QString &name, std::function<bool(const QByteArray &)> makeIntruder)
        : name(QFile::encodeName(name)), intruder(QFile::encodeName(name + QStringLiteral(".intruder"))),
          make(std::move(makeIntruder))
    {
        make(intruder);
        worker = std::thread([this] { run(); });
    }
    ~NameSwapper()
    {
        stop = true;
        worker.join();
        // The file back under its name, the intruder gone.
        if (!isIntruder(intruder))
            renameat2(AT_FDCWD, name.constData(), AT_FDCWD, intruder.constData(), RENAME_EXCHANGE);
        ::unlink(intruder.constData());
    }
    NameSwapper(const NameSwapper &) = delete;
    NameSwapper &operator=(const NameSwapper &) = delete;

    long swaps() const { return done; }

private:
    bool isIntruder(const QByteArray &path) const
    {
        struct stat st {};
        return lstat(path.constData(), &st) == 0 && (S_ISLNK(st.st_mode) || S_ISFIFO(st.st_mode));
    }
    void run()
    {
        while (!stop) {
            if (renameat2(AT_FDCWD, name.constData(), AT_FDCWD, intruder.constData(), RENAME_EXCHANGE) == 0)
                ++done;
            else if (!isIntruder(name) && !isIntruder(intruder)) {
                ::unlink(intruder.constData());
                make(intruder);
            }
        }
    }

    const QByteArray name;
    const QByteArray intruder;
    std::function<bool(const QByteArray &)> make;
    std::atomic<bool> stop{false};
    std::atomic<long> done{0};
    std::thread worker;
};
