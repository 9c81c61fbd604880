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
// has a report of its own; a reader that goes on in a thread of its own
// after the load holds the report open until it is done, so its notes
// reach the scene's one message.
class SceneDamage : public std::enable_shared_from_this<SceneDamage>
{
public:
    // Logs which file lost what, and keeps it for the operator's message.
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
    // message, as soon as no reader holds the report any longer.
    void whenComplete(QObject *context, const std::function<void(const QString &message)> &ready);
    // The context goes away: `ready` is not run.
    void cancel();

    // hold() on the current report for as long as it lives or until done(),
    // for a reader in a thread of its own.
    class Hold
    {
    public:
        Hold();
        ~Hold();
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;
        void note(const QString &file, const QString &dropped);
        // Every note of this reader is made; later ones are only logged.
        void done();

    private:
        std::shared_ptr<SceneDamage> report;
        std::atomic_bool held{true};
    };

    // The report of the scene being opened, for readers that run while it
    // loads; begin() gives the next scene a new one.
    static std::shared_ptr<SceneDamage> current();
    static std::shared_ptr<SceneDamage> begin();

    // The same on the current report.
    static void note(const QString &file, const QString &dropped);
    static QStringList notes();
    static void clear();
    static QString message();

private:
    struct State;
    SceneDamage();
    std::shared_ptr<State> state;
};
