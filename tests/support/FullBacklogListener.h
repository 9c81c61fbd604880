#pragma once

#include <QHostAddress>
#include <QList>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A listener on a loopback address whose queue of connects nobody has
// accepted is full: the system drops every further connect's SYN, as a
// peer that never answers does. accept() makes room again.
struct FullBacklogListener {
    int fd = -1;
    quint16 port = 0;
    QList<int> queued;

    bool open(const QHostAddress& host)
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(host.toIPv4Address());
        socklen_t len = sizeof a;
        if (fd < 0 || ::fcntl(fd, F_SETFL, O_NONBLOCK) != 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(fd, 0) != 0
            || ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return false;
        port = ntohs(a.sin_port);
        // A backlog of 0 holds one connect; a second makes sure.
        for (int i = 0; i < 2; ++i) {
            const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
            queued << c;
        }
        return true;
    }

    // Takes the connects that filled the queue, without waiting for any.
    void makeRoom()
    {
        int c;
        while ((c = takeOne()) >= 0)
            ::close(c);
    }

    // The next connect in the queue, or -1 when there is none now.
    int takeOne() { return ::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK); }

    ~FullBacklogListener()
    {
        for (int c : queued)
            ::close(c);
        if (fd >= 0)
            ::close(fd);
    }
};
