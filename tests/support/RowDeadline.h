#pragma once

#include <QByteArray>
#include <QObject>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

// A deadline of its own for each test function and row: a row that hangs
// (a script the window never stops, a loop the test never leaves) fails
// under its own name, from a thread of its own, before ctest's time-out
// ends the whole suite without one. start() in init(), stop() in cleanup().
class RowDeadline
{
public:
    ~RowDeadline() { stop(); }

    void start(const QObject *test, std::chrono::seconds limit)
    {
        stop();
        QByteArray name = QByteArray(QTest::currentTestFunction());
        if (const char *tag = QTest::currentDataTag())
            name += '(' + QByteArray(tag) + ')';
        const QByteArray suite = test->metaObject()->className();
        ended = false;
        watch = std::thread([this, limit, name, suite] {
            std::unique_lock<std::mutex> lock(mutex);
            if (!woken.wait_for(lock, limit, [this] { return ended; })) {
                std::fprintf(stderr, "FAIL!  : %s::%s did not end within its own deadline of %lld s\n",
                             suite.constData(), name.constData(), static_cast<long long>(limit.count()));
                std::fflush(stderr);
                std::_Exit(1);
            }
        });
    }

    void stop()
    {
        if (!watch.joinable())
            return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            ended = true;
        }
        woken.notify_all();
        watch.join();
    }

private:
    std::mutex mutex;
    std::condition_variable woken;
    bool ended = false;
    std::thread watch;
};
