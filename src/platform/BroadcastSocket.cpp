#include "BroadcastSocket.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <atomic>

#ifdef _WIN32
struct BroadcastSocket::Handles {
    SOCKET sock = INVALID_SOCKET;
    WSAEVENT wakeEvent = WSA_INVALID_EVENT;
    WSAEVENT readEvent = WSA_INVALID_EVENT;
    bool started = false;
};

BroadcastSocket::BroadcastSocket() : d(new Handles)
{
    WSADATA data;
    d->started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

BroadcastSocket::~BroadcastSocket()
{
    close();
    if (d->started)
        WSACleanup();
    delete d;
}

BroadcastSocket::OpenResult BroadcastSocket::open(const QString& localAddress, quint16 port)
{
    d->sock = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (d->sock == INVALID_SOCKET)
        return NoSocket;
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, localAddress.toLatin1().constData(), &a.sin_addr);
    if (bind(d->sock, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close();
        return BindFailed;
    }
    BOOL on = TRUE;
    if (setsockopt(d->sock, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on) != 0) {
        close();
        return NoSocket;
    }
    d->wakeEvent = WSACreateEvent();
    d->readEvent = WSACreateEvent();
    WSAEventSelect(d->sock, d->readEvent, FD_READ);
    return Opened;
}

bool BroadcastSocket::isOpen() const { return d->sock != INVALID_SOCKET; }

bool BroadcastSocket::sendTo(const QByteArray& data, const QString& address, quint16 port)
{
    if (d->sock == INVALID_SOCKET)
        return false;
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, address.toLatin1().constData(), &a.sin_addr);
    return sendto(d->sock, data.constData(), data.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a)
           == data.size();
}

BroadcastSocket::WaitResult BroadcastSocket::wait(int* errorNumber)
{
    WSAEVENT events[2] = {d->readEvent, d->wakeEvent};
    const DWORD r = WSAWaitForMultipleEvents(2, events, FALSE, WSA_INFINITE, FALSE);
    if (r == WSA_WAIT_EVENT_0) {
        WSAResetEvent(d->readEvent);
        return Readable;
    }
    if (r == WSA_WAIT_EVENT_0 + 1)
        return Woken;
    if (errorNumber)
        *errorNumber = WSAGetLastError();
    return Failed;
}

bool BroadcastSocket::read(QByteArray* data, QString* senderAddress, int maxSize)
{
    data->resize(maxSize);
    sockaddr_in from = {};
    int len = sizeof from;
    const int n = recvfrom(d->sock, data->data(), maxSize, 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0)
        return false;
    data->resize(n);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
    *senderAddress = QString::fromLatin1(text);
    return true;
}

void BroadcastSocket::wake()
{
    if (d->wakeEvent != WSA_INVALID_EVENT)
        WSASetEvent(d->wakeEvent);
}

void BroadcastSocket::close()
{
    if (d->sock != INVALID_SOCKET) {
        shutdown(d->sock, SD_BOTH);
        closesocket(d->sock);
        d->sock = INVALID_SOCKET;
    }
    if (d->readEvent != WSA_INVALID_EVENT)
        WSACloseEvent(d->readEvent);
    if (d->wakeEvent != WSA_INVALID_EVENT)
        WSACloseEvent(d->wakeEvent);
    d->readEvent = d->wakeEvent = WSA_INVALID_EVENT;
}

#else

struct BroadcastSocket::Handles {
    std::atomic<int> sock{-1};
    int wakeFd = -1;
};

BroadcastSocket::BroadcastSocket() : d(new Handles)
{
    d->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

BroadcastSocket::~BroadcastSocket()
{
    close();
    if (d->wakeFd >= 0)
        ::close(d->wakeFd);
    delete d;
}

BroadcastSocket::OpenResult BroadcastSocket::open(const QString& localAddress, quint16 port)
{
    if (d->wakeFd < 0)
        return NoSocket;
    const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return NoSocket;
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    if (inet_pton(AF_INET, localAddress.toLatin1().constData(), &a.sin_addr) != 1
        || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        return BindFailed;
    }
    const int on = 1;
    if (setsockopt(s, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
        ::close(s);
        return NoSocket;
    }
    fcntl(s, F_SETFL, fcntl(s, F_GETFL) | O_NONBLOCK);
    d->sock = s;
    return Opened;
}

bool BroadcastSocket::isOpen() const { return d->sock >= 0; }

bool BroadcastSocket::sendTo(const QByteArray& data, const QString& address, quint16 port)
{
    const int s = d->sock;
    if (s < 0)
        return false;
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    if (inet_pton(AF_INET, address.toLatin1().constData(), &a.sin_addr) != 1)
        return false;
    return sendto(s, data.constData(), size_t(data.size()), 0, reinterpret_cast<sockaddr*>(&a), sizeof a)
           == data.size();
}

BroadcastSocket::WaitResult BroadcastSocket::wait(int* errorNumber)
{
    for (;;) {
        pollfd fds[2] = {{d->sock, POLLIN, 0}, {d->wakeFd, POLLIN, 0}};
        if (fds[0].fd < 0)
            return Woken;
        const int r = poll(fds, 2, -1);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            if (errorNumber)
                *errorNumber = errno;
            return Failed;
        }
        if (fds[1].revents)
            return Woken;
        if (fds[0].revents & (POLLERR | POLLNVAL)) {
            if (errorNumber)
                *errorNumber = EBADF;
            return Failed;
        }
        if (fds[0].revents & POLLIN)
            return Readable;
    }
}

bool BroadcastSocket::read(QByteArray* data, QString* senderAddress, int maxSize)
{
    data->resize(maxSize);
    sockaddr_in from = {};
    socklen_t len = sizeof from;
    const ssize_t n = recvfrom(d->sock, data->data(), size_t(maxSize), 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0) {
        data->clear();
        return false;
    }
    data->resize(int(n));
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
    *senderAddress = QString::fromLatin1(text);
    return true;
}

void BroadcastSocket::wake()
{
    if (d->wakeFd >= 0) {
        const quint64 one = 1;
        ssize_t ignored = ::write(d->wakeFd, &one, sizeof one);
        (void)ignored;
    }
}

void BroadcastSocket::close()
{
    const int s = d->sock.exchange(-1);
    if (s >= 0) {
        shutdown(s, SHUT_RDWR);
        ::close(s);
    }
}
#endif
