/*
 * Runs a callback for each registered socket while it has something to read. add() stores the
 * callback and enters the descriptor in one epoll set, whose own descriptor a single notifier
 * watches; that notifier runs dispatch(), which asks epoll for the ready sockets. Without epoll,
 * or where it refuses a descriptor, the socket gets its own notifier. m_callbacks holds both kinds
 * and m_notifiers just the second, which is how remove() tells them apart.
 */
#include "SocketReadyWatch.h"

#include <QSocketNotifier>

#ifdef __linux__
#include <cerrno>
#include <sys/epoll.h>
#include <unistd.h>
#endif

SocketReadyWatch* SocketReadyWatch::instance()
{
    // Kept to the end of the process: sessions may still close their
    // sockets while the application object goes.
    static SocketReadyWatch* watch = new SocketReadyWatch;
    return watch;
}

SocketReadyWatch::SocketReadyWatch()
{
#ifdef __linux__
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    if (m_epoll >= 0) {
        m_shared = new QSocketNotifier(m_epoll, QSocketNotifier::Read);
        QObject::connect(m_shared, &QSocketNotifier::activated, m_shared, [this]() { dispatch(); });
    }
#endif
}

void SocketReadyWatch::add(qintptr descriptor, std::function<void()> onReadable)
{
    if (descriptor < 0 || m_callbacks.contains(descriptor))
        return;
    m_callbacks.insert(descriptor, std::move(onReadable));
#ifdef __linux__
    if (m_epoll >= 0) {
        epoll_event e{};
        e.events = EPOLLIN;
        e.data.fd = int(descriptor);
        if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, int(descriptor), &e) == 0)
            return;
    }
#endif
    auto* n = new QSocketNotifier(descriptor, QSocketNotifier::Read);
    QObject::connect(n, &QSocketNotifier::activated, n, [this, descriptor]() {
        const auto it = m_callbacks.constFind(descriptor);
        if (it != m_callbacks.constEnd()) {
            // Copied before the call: the callback may call remove(), which destroys the stored
            // function.
            const std::function<void()> f = it.value();
            f();
        }
    });
    m_notifiers.insert(descriptor, n);
}

void SocketReadyWatch::remove(qintptr descriptor)
{
    if (m_callbacks.remove(descriptor) == 0)
        return;
    if (QSocketNotifier* n = m_notifiers.take(descriptor)) {
        n->setEnabled(false);
        // Deleted later, as remove() may run inside this notifier's own signal.
        n->deleteLater();
        return;
    }
#ifdef __linux__
    epoll_ctl(m_epoll, EPOLL_CTL_DEL, int(descriptor), nullptr);
#endif
}

void SocketReadyWatch::dispatch()
{
#ifdef __linux__
    epoll_event events[64];
    int n;
    do {
        // Timeout 0, so the event loop never blocks here. Beyond 64 ready sockets, the rest keep
        // the epoll descriptor readable for a later pass.
        n = epoll_wait(m_epoll, events, 64, 0);
    } while (n < 0 && errno == EINTR);
    for (int i = 0; i < n; ++i) {
        // A callback may remove another socket; a descriptor taken again
        // meanwhile at worst reads nothing.
        const auto it = m_callbacks.constFind(events[i].data.fd);
        if (it == m_callbacks.constEnd())
            continue;
        const std::function<void()> f = it.value();
        f();
    }
#endif
}
