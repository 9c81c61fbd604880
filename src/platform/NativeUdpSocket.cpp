/*
 * Makes binding, sending and receiving UDP work alike on Winsock and on BSD sockets. bind() opens
 * the descriptor and notes its address family in m_v6; each send turns its destination into that
 * family through toNative(), and readDatagram() turns senders back into Qt addresses. The
 * descriptor is non-blocking, so a failed read or write may only mean that nothing could be done
 * just now. kNoSocket in m_fd is the closed state, which the other methods test for.
 */
#include "NativeUdpSocket.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
using NativeLength = int;
#else
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
using NativeLength = socklen_t;
#endif

#include <cstring>

namespace {

#ifdef _WIN32
const qintptr kNoSocket = qintptr(INVALID_SOCKET);
void closeNative(qintptr fd) { closesocket(SOCKET(fd)); }
// Winsock has no counterpart of EINTR here, so the retry loops below run a single pass.
bool interrupted() { return false; }
bool sendBufferFull() { return WSAGetLastError() == WSAEWOULDBLOCK || WSAGetLastError() == WSAENOBUFS; }
// Pairs WSAStartup with WSACleanup. The static object in openNative() starts Winsock with the
// first socket and cleans up at program exit; if the start fails, socket() fails as well and the
// caller gets kNoSocket.
struct WinsockUse {
    bool started = false;
    WinsockUse()
    {
        WSADATA data;
        started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    ~WinsockUse()
    {
        if (started)
            WSACleanup();
    }
};
#else
const qintptr kNoSocket = -1;
void closeNative(qintptr fd) { ::close(int(fd)); }
bool interrupted() { return errno == EINTR; }
bool sendBufferFull() { return errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS; }
#endif

// Largest UDP payload; one buffer per thread so a read allocates only the
// datagram itself.
constexpr int kMaxDatagram = 65536;

qintptr openNative(int family)
{
#ifdef _WIN32
    static WinsockUse winsock;
    const SOCKET s = socket(family, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET)
        return kNoSocket;
    u_long on = 1;
    ioctlsocket(s, FIONBIO, &on);
    return qintptr(s);
#else
    // Setting both flags at creation leaves no moment in which a child process started by another
    // thread could inherit the descriptor.
    const int s = socket(family, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    return s < 0 ? kNoSocket : qintptr(s);
#endif
}

// The address as the socket's family wants it: IPv4 as mapped IPv6 on an
// IPv6 socket, mapped IPv6 as IPv4 on an IPv4 one.
bool toNative(const QHostAddress& address, quint16 port, bool v6, sockaddr_storage* out, NativeLength* length)
{
    // The mapped form below writes only bytes 10 to 15 of the address and relies on the first ten
    // being zero.
    std::memset(out, 0, sizeof *out);
    bool isV4 = false;
    // isV4 also becomes true for a mapped IPv6 address, which is how such an address can be used
    // on an IPv4 socket.
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (!v6) {
        if (!isV4)
            return false;
        auto* a = reinterpret_cast<sockaddr_in*>(out);
        a->sin_family = AF_INET;
        a->sin_port = htons(port);
        a->sin_addr.s_addr = htonl(v4);
        *length = sizeof(sockaddr_in);
        return true;
    }
    auto* a = reinterpret_cast<sockaddr_in6*>(out);
    a->sin6_family = AF_INET6;
    a->sin6_port = htons(port);
    if (isV4) {
        a->sin6_addr.s6_addr[10] = 0xFF;
        a->sin6_addr.s6_addr[11] = 0xFF;
        const quint32 n = htonl(v4);
        std::memcpy(a->sin6_addr.s6_addr + 12, &n, 4);
    } else if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        const Q_IPV6ADDR b = address.toIPv6Address();
        std::memcpy(a->sin6_addr.s6_addr, b.c, 16);
        a->sin6_scope_id = quint32(address.scopeId().toUInt());
    } else {
        return false;
    }
    *length = sizeof(sockaddr_in6);
    return true;
}

} // namespace

NativeUdpSocket::NativeUdpSocket() : m_fd(kNoSocket) {}

NativeUdpSocket::~NativeUdpSocket() { close(); }

bool NativeUdpSocket::bind(const QHostAddress& address, quint16 port)
{
    // An earlier socket goes first, so a failed second bind() leaves the object closed, not on its
    // old port.
    close();
    sockaddr_storage a;
    NativeLength length = 0;
    if (address == QHostAddress(QHostAddress::Any)) {
        // Both families on one socket, as the system's dual-stack socket
        // allows; IPv4 alone where it has no IPv6.
        m_fd = openNative(AF_INET6);
        if (m_fd != kNoSocket) {
            int off = 0;
            // Has to precede ::bind(). The default differs between systems, and with the option on
            // the socket would not take mapped IPv4 addresses.
            setsockopt(m_fd, IPPROTO_IPV6, IPV6_V6ONLY, reinterpret_cast<const char*>(&off), sizeof off);
            m_v6 = true;
            toNative(QHostAddress(QHostAddress::AnyIPv6), port, true, &a, &length);
        } else {
            m_fd = openNative(AF_INET);
            m_v6 = false;
            toNative(QHostAddress(QHostAddress::AnyIPv4), port, false, &a, &length);
        }
    } else {
        bool isV4 = false;
        address.toIPv4Address(&isV4);
        m_v6 = !isV4;
        m_fd = openNative(m_v6 ? AF_INET6 : AF_INET);
        // A null address has no native form; the socket just opened for it is closed again.
        if (m_fd != kNoSocket && !toNative(address, port, m_v6, &a, &length)) {
            close();
            return false;
        }
    }
    if (m_fd == kNoSocket)
        return false;
    if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&a), length) != 0) {
        close();
        return false;
    }
    // Port 0 lets the system choose, so the real port is asked for instead of copying the
    // argument.
    NativeLength n = sizeof a;
    if (getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
        close();
        return false;
    }
    m_port = ntohs(a.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&a)->sin6_port
                                           : reinterpret_cast<sockaddr_in*>(&a)->sin_port);
    return true;
}

bool NativeUdpSocket::isBound() const { return m_fd != kNoSocket; }

qintptr NativeUdpSocket::descriptor() const { return m_fd; }

void NativeUdpSocket::close()
{
    if (m_fd != kNoSocket)
        closeNative(m_fd);
    // The sender cache may outlive the socket: it only pairs raw address bytes with their
    // converted form, which holds for a later socket too.
    m_fd = kNoSocket;
    m_port = 0;
}

qint64 NativeUdpSocket::writeDatagram(const char* data, qint64 size, const QHostAddress& to, quint16 port)
{
    sockaddr_storage a;
    NativeLength length = 0;
    m_refusedForNow = false;
    // An empty datagram is allowed. Sizes from 65536 up are refused here; a smaller one that is
    // still too large is left for sendto() to reject.
    if (m_fd == kNoSocket || size < 0 || size >= kMaxDatagram || !toNative(to, port, m_v6, &a, &length))
        return -1;
    for (;;) {
        const auto n = sendto(m_fd, data, size_t(size), 0, reinterpret_cast<const sockaddr*>(&a), length);
        if (n >= 0)
            return qint64(n);
        if (!interrupted()) {
            // Reads the error code of the failed sendto(), so no other system call may come
            // between them.
            m_refusedForNow = sendBufferFull();
            return -1;
        }
    }
}

bool NativeUdpSocket::readDatagram(QByteArray* data, QHostAddress* sender, quint16* senderPort)
{
    if (m_fd == kNoSocket)
        return false;
    thread_local char buffer[kMaxDatagram];
    sockaddr_storage from;
    NativeLength n = sizeof from;
    for (;;) {
        // recvfrom() overwrites n with the address length, so it is set anew for every try.
        n = sizeof from;
        const auto got = recvfrom(m_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &n);
        // Zero is a datagram without payload and counts as read; only negative values are errors.
        if (got >= 0) {
            *data = QByteArray(buffer, int(got));
            break;
        }
        // A pending error (an ICMP answer to an earlier send) is consumed
        // here; a datagram behind it is read on the next call.
        if (!interrupted())
            return false;
    }
    const int length = int(n);
    // The raw bytes include the port, so the same host sending from another port misses the cache.
    // The initial stored length of 0 matches nothing.
    if (length > 0 && length <= int(sizeof m_lastFrom) && length == m_lastFromLength
        && std::memcmp(m_lastFrom, &from, std::size_t(length)) == 0) {
        *sender = m_lastSender;
        *senderPort = m_lastSenderPort;
        return true;
    }
    QHostAddress a(reinterpret_cast<const sockaddr*>(&from));
    bool isV4 = false;
    const quint32 v4 = a.toIPv4Address(&isV4);
    if (isV4 && a.protocol() == QAbstractSocket::IPv6Protocol)
        a.setAddress(v4);
    *sender = a;
    *senderPort = quint16(a.isNull() ? 0
                                     : ntohs(from.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&from)->sin6_port
                                                                        : reinterpret_cast<sockaddr_in*>(&from)->sin_port));
    // Stored after the conversion, so a cache hit returns the same form as the first read did.
    if (length > 0 && length <= int(sizeof m_lastFrom)) {
        std::memcpy(m_lastFrom, &from, std::size_t(length));
        m_lastFromLength = length;
        m_lastSender = *sender;
        m_lastSenderPort = *senderPort;
    }
    return true;
}
