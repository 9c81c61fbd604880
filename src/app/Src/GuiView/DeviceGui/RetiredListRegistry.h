#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

// List objects whose fetch still waits when their owner goes. Deleting one
// then would pull it from under its own wait, so it is parked here and the
// Device tab's sweep deletes it once its fetch has ended.
class RetiredListRegistry
{
public:
    // Deletes the list now when idle, else parks it (without a parent and
    // without connections to anyone else).
    template <class List>
    static void retire(List* list)
    {
        if (!list)
            return;
        if (list->isIdle()) {
            delete list;
            return;
        }
        list->setParent(nullptr);
        QObject::disconnect(list, nullptr, nullptr, nullptr);
        park(list, [list] { return list->isIdle(); });
    }

    static void park(QObject* list, std::function<bool()> isIdle);
    // Deletes every parked list whose fetch has ended; returns how many.
    static int sweep();
    static int parkedCount();

private:
    struct Entry {
        QPointer<QObject> list;
        std::function<bool()> isIdle;
    };
    static QList<Entry>& entries();
};
