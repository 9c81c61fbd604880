#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

// A raw UDP end on loopback that reads the kernel's arrival time of each
// datagram, so a gap between two datagrams does not depend on when the
// test got round to reading them.
class StampedPeer
{
public:
    struct Datagram
    {
        QByteArray data;
        QHostAddress sender;
        quint16 senderPort = 0;
        qint64 stampNs = -1; // CLOCK_REALTIME at arrival
    };

    StampedPeer(const QHostAddress& address, quint16 port)
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (m_fd < 0)
            return;
        const int on = 1;
        if (::setsockopt(m_fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on) != 0)
            return;
        sockaddr_in a = toSockaddr(address, port);
        bound = ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~StampedPeer()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    StampedPeer(const StampedPeer&) = delete;
    StampedPeer& operator=(const StampedPeer&) = delete;

    void send(const QByteArray& bytes, const QHostAddress& to, quint16 port)
    {
        sockaddr_in a = toSockaddr(to, port);
        ::sendto(m_fd, bytes.constData(), size_t(bytes.size()), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }

    // The next datagram without waiting; false when none is there.
    bool take(Datagram* out)
    {
        char buf[4096];
        char control[256];
        sockaddr_in from {};
        iovec iov {buf, sizeof buf};
        msghdr msg {};
        msg.msg_name = &from;
        msg.msg_namelen = sizeof from;
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        const ssize_t n = ::recvmsg(m_fd, &msg, MSG_DONTWAIT);
        if (n < 0)
            return false;
        out->data = QByteArray(buf, int(n));
        out->sender = QHostAddress(ntohl(from.sin_addr.s_addr));
        out->senderPort = ntohs(from.sin_port);
        out->stampNs = -1;
        for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
                timespec ts;
                std::memcpy(&ts, CMSG_DATA(c), sizeof ts);
                out->stampNs = qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
            }
        }
        return true;
    }

    // The next datagram, waiting at most `timeoutMs`; for a peer whose other
    // end runs in another thread.
    bool next(Datagram* out, int timeoutMs = 10000) { return waitFor(out, timeoutMs, false); }

    // The next datagram within `timeoutMs`, turning this thread's event
    // loop meanwhile: for a peer whose other end runs in this thread.
    bool takeWithin(Datagram* out, int timeoutMs = 10000) { return waitFor(out, timeoutMs, true); }

    bool bound = false;

private:
    bool waitFor(Datagram* out, int timeoutMs, bool turnEvents)
    {
        QElapsedTimer clock;
        clock.start();
        while (!take(out)) {
            const qint64 left = timeoutMs - clock.elapsed();
            if (left <= 0)
                return false;
            if (turnEvents)
                QCoreApplication::processEvents(QEventLoop::AllEvents);
            pollfd p {m_fd, POLLIN, 0};
            // Turning the event loop, look again soon.
            ::poll(&p, 1, int(turnEvents ? qMin<qint64>(left, 5) : left));
        }
        return true;
    }

    static sockaddr_in toSockaddr(const QHostAddress& address, quint16 port)
    {
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(address.toIPv4Address());
        return a;
    }

    int m_fd = -1;
};
