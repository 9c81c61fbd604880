#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QObject;

// What the readers of a scene's files had to leave out while it opened: a
// damaged file still opens with what could be read, and this is where the
// window learns that it should tell the operator. Each scene that opens
// makes a report of its own and hands it to every reader of its files;
// there is no report a reader could find by itself, so no reader notes
// into another scene's report. A reader that goes on in a thread of its
// own after the load holds the report open until it is done, so its notes
// reach the scene's one message; a file first named after the message went
// (a translation loaded later, a script stopped while the scene runs) is
// told in a message of its own.
class SceneDamage
{
    struct State;

public:
    SceneDamage();
    ~SceneDamage();
    SceneDamage(const SceneDamage &) = delete;
    SceneDamage &operator=(const SceneDamage &) = delete;

    // Logs which file lost what, and keeps it for the operator's message.
    // Safe from any thread.
    void add(const QString &file, const QString &dropped);
    QStringList entries() const;
    QStringList files() const;
    // One text for the operator, naming the files; empty when all were read.
    QString text() const;
    // Losses of the files `readByIt` picks are named as damage in `cause`:
    // they were read by what `cause` should have said and did not.
    void traceTo(const QString &cause, const std::function<bool(const QString &file)> &readByIt);

    // A reader that goes on after the load calls hold() before the load
    // ends and release() once it noted all it will.
    void hold();
    void release();
    // The load has ended: `ready` runs once in `context`'s thread with the
    // message, as soon as no reader holds the report any longer; later it
    // runs again for each file first named after that.
    void whenComplete(QObject *context, const std::function<void(const QString &message)> &ready);
    // The context goes away: `ready` is not run.
    void cancel();

    // hold() on a report for as long as it lives or until done(), for a
    // reader in a thread of its own; the report may go before it.
    class Hold
    {
    public:
        explicit Hold(SceneDamage &report);
        ~Hold();
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;
        void note(const QString &file, const QString &dropped);
        // Every note of this reader for the scene's first message is made.
        void done();

    private:
        std::shared_ptr<State> report;
        std::atomic_bool held{true};
    };

private:
    std::shared_ptr<State> state;
};
