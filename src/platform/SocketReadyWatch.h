#pragma once

#include <QHash>
#include <QtGlobal>

#include <functional>

class QSocketNotifier;

// Tells, in the thread that first uses it (the GUI thread), when sockets can
// be read. On Linux all of them share one epoll wait and so one notifier:
// the event loop's pass costs the same for one socket as for hundreds.
// Elsewhere each socket has a notifier of its own.
class SocketReadyWatch
{
public:
    static SocketReadyWatch* instance();

    // onReadable runs, in the event loop, while the socket has something to
    // read (or a pending error). It may read one datagram and return: it
    // runs again, on a later pass, for as long as more are left.
    void add(qintptr descriptor, std::function<void()> onReadable);
    // Before the descriptor is closed.
    void remove(qintptr descriptor);
    int count() const { return m_callbacks.size(); }

private:
    SocketReadyWatch();
    ~SocketReadyWatch() = delete;
    void dispatch();

    QHash<qintptr, std::function<void()>> m_callbacks;
    QHash<qintptr, QSocketNotifier*> m_notifiers;
    int m_epoll = -1;
    QSocketNotifier* m_shared = nullptr;
};
