#include "DeadlineWake.h"

#if defined(__linux__)
#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

// The kernel keeps the deadline: an event descriptor for the wake and a
// timer descriptor for the deadline, both waited on in one poll.
struct DeadlineWake::State
{
    int event = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);

    ~State()
    {
        if (event >= 0)
            close(event);
        if (timer >= 0)
            close(timer);
    }
    void arm(long long ns)
    {
        itimerspec spec{};
        spec.it_value.tv_sec = time_t(ns / 1000000000);
        spec.it_value.tv_nsec = long(ns % 1000000000);
        timerfd_settime(timer, 0, &spec, nullptr);
    }
};

DeadlineWake::DeadlineWake() : state(new State) {}

DeadlineWake::~DeadlineWake() = default;

void DeadlineWake::wakeNow()
{
    const std::uint64_t one = 1;
    while (write(state->event, &one, sizeof(one)) < 0 && errno == EINTR) {
    }
}

void DeadlineWake::wakeAfter(int ms)
{
    // A zero value would disarm the timer: the earliest deadline is 1 ns.
    state->arm(ms > 0 ? (long long)ms * 1000000 : 1);
}

void DeadlineWake::cancelDeadline()
{
    // Setting the timer also forgets an expiry nobody read yet.
    state->arm(0);
}

void DeadlineWake::wait()
{
    pollfd fds[2] = {{state->event, POLLIN, 0}, {state->timer, POLLIN, 0}};
    while (poll(fds, 2, -1) < 0 && errno == EINTR) {
    }
    std::uint64_t count = 0;
    if (fds[0].revents & POLLIN)
        (void)!read(state->event, &count, sizeof(count));
    if (fds[1].revents & POLLIN)
        (void)!read(state->timer, &count, sizeof(count));
}

#else
#include <chrono>
#include <condition_variable>
#include <mutex>

// Elsewhere a condition variable: a new deadline wakes the sleeper to
// take it up.
struct DeadlineWake::State
{
    std::mutex mutex;
    std::condition_variable changed;
    bool woken = false;
    bool hasDeadline = false;
    std::chrono::steady_clock::time_point deadline;
};

DeadlineWake::DeadlineWake() : state(new State) {}

DeadlineWake::~DeadlineWake() = default;

void DeadlineWake::wakeNow()
{
    std::lock_guard<std::mutex> lock(state->mutex);
    state->woken = true;
    state->changed.notify_all();
}

void DeadlineWake::wakeAfter(int ms)
{
    std::lock_guard<std::mutex> lock(state->mutex);
    state->hasDeadline = true;
    state->deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms > 0 ? ms : 0);
    state->changed.notify_all();
}

void DeadlineWake::cancelDeadline()
{
    std::lock_guard<std::mutex> lock(state->mutex);
    state->hasDeadline = false;
}

void DeadlineWake::wait()
{
    std::unique_lock<std::mutex> lock(state->mutex);
    for (;;) {
        if (state->woken) {
            state->woken = false;
            return;
        }
        if (state->hasDeadline) {
            if (std::chrono::steady_clock::now() >= state->deadline) {
                state->hasDeadline = false;
                return;
            }
            state->changed.wait_until(lock, state->deadline);
        } else {
            state->changed.wait(lock);
        }
    }
}
#endif
