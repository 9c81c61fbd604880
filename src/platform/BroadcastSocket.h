#pragma once

#include <QByteArray>
#include <QString>

// A plain UDP socket of the system's socket interface, bound to one local
// IPv4 address with broadcast allowed, read by a thread that can be woken
// from outside: closing a socket does not end a wait on it everywhere, so
// wake() signals a second handle the wait also watches.
class BroadcastSocket
{
public:
    enum OpenResult { Opened = 0, BindFailed = 1, NoSocket = 2 };
    enum WaitResult { Readable, Woken, Failed };

    BroadcastSocket();
    ~BroadcastSocket();
    BroadcastSocket(const BroadcastSocket&) = delete;
    BroadcastSocket& operator=(const BroadcastSocket&) = delete;

    // Creates, binds (no address sharing) and allows broadcast; non-blocking.
    OpenResult open(const QString& localAddress, quint16 port);
    bool isOpen() const;
    bool sendTo(const QByteArray& data, const QString& address, quint16 port);
    // Blocks until a datagram can be read, wake() was called or the wait failed
    // (errorNumber then holds the system's error number).
    WaitResult wait(int* errorNumber = nullptr);
    // One datagram of at most maxSize bytes; false when none could be read.
    bool read(QByteArray* data, QString* senderAddress, int maxSize = 4096);
    void wake();
    void close();

private:
    struct Handles;
    Handles* d;
};
