#pragma once

#include <memory>

// Sleeps one thread until another wakes it, or until a deadline that any
// thread may set while it sleeps. Setting the deadline does not wake the
// sleeper: a writer that gathers rows for a while is woken once, when the
// time is up, and not also by the first row to start its clock. Wakes are
// kept until the sleeper takes them, so none is lost to a sleeper that was
// not asleep yet.
class DeadlineWake
{
public:
    DeadlineWake();
    ~DeadlineWake();
    DeadlineWake(const DeadlineWake &) = delete;
    DeadlineWake &operator=(const DeadlineWake &) = delete;

    // Any thread: the sleeper wakes at once.
    void wakeNow();
    // Any thread: the sleeper wakes `ms` from now (a deadline set earlier
    // is replaced).
    void wakeAfter(int ms);
    // Any thread: the deadline is dropped, and one that passed unseen too.
    void cancelDeadline();
    // The sleeper: returns once woken or past the deadline.
    void wait();

private:
    struct State;
    std::unique_ptr<State> state;
};
