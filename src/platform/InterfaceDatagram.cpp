/*
 * Sends a single IPv4 datagram whose source address and outgoing interface travel as IP_PKTINFO
 * control data beside the payload, so the socket's own binding is left alone. Both platform
 * branches take the same steps with their own structures: parse the two addresses, fill one
 * control message, send once. Nothing is kept between calls.
 */
#include "InterfaceDatagram.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include <cstring>

namespace Platform {

#ifdef _WIN32

bool sendFromAddress(qintptr socket, const QByteArray& data, const QString& localAddress, int interfaceIndex,
                     const QString& address, quint16 port)
{
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    IN_PKTINFO info = {};
    // inet_pton gives 1 only for a parsed dotted address, so a host name or IPv6 text returns
    // false before anything is sent.
    if (inet_pton(AF_INET, address.toLatin1().constData(), &to.sin_addr) != 1
        || inet_pton(AF_INET, localAddress.toLatin1().constData(), &info.ipi_addr) != 1)
        return false;
    info.ipi_ifindex = ULONG(interfaceIndex);
    char control[WSA_CMSG_SPACE(sizeof(IN_PKTINFO))] = {};
    WSABUF buffer = {ULONG(data.size()), const_cast<char*>(data.constData())};
    WSAMSG message = {};
    message.name = reinterpret_cast<sockaddr*>(&to);
    message.namelen = sizeof to;
    message.lpBuffers = &buffer;
    message.dwBufferCount = 1;
    message.Control.buf = control;
    message.Control.len = sizeof control;
    // Finds the header through Control.buf and Control.len, so both must be set before this.
    WSACMSGHDR* header = WSA_CMSG_FIRSTHDR(&message);
    header->cmsg_level = IPPROTO_IP;
    header->cmsg_type = IP_PKTINFO;
    header->cmsg_len = WSA_CMSG_LEN(sizeof(IN_PKTINFO));
    std::memcpy(WSA_CMSG_DATA(header), &info, sizeof info);
    DWORD sent = 0;
    return WSASendMsg(SOCKET(socket), &message, 0, &sent, nullptr, nullptr) == 0 && sent == DWORD(data.size());
}

#else

bool sendFromAddress(qintptr socket, const QByteArray& data, const QString& localAddress, int interfaceIndex,
                     const QString& address, quint16 port)
{
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    in_pktinfo info = {};
    // For sending, the source address belongs in ipi_spec_dst; ipi_addr is the field filled in on
    // receipt.
    if (inet_pton(AF_INET, address.toLatin1().constData(), &to.sin_addr) != 1
        || inet_pton(AF_INET, localAddress.toLatin1().constData(), &info.ipi_spec_dst) != 1)
        return false;
    info.ipi_ifindex = interfaceIndex;
    // The CMSG macros treat these bytes as a cmsghdr, hence the alignment. CMSG_SPACE counts the
    // trailing padding, cmsg_len below does not.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    iovec buffer = {const_cast<char*>(data.constData()), size_t(data.size())};
    msghdr message = {};
    message.msg_name = &to;
    message.msg_namelen = sizeof to;
    message.msg_iov = &buffer;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = IPPROTO_IP;
    header->cmsg_type = IP_PKTINFO;
    header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    std::memcpy(CMSG_DATA(header), &info, sizeof info);
    // An error gives -1, which equals no data size, so one comparison covers failure too.
    return sendmsg(int(socket), &message, MSG_NOSIGNAL) == ssize_t(data.size());
}

#endif

}
