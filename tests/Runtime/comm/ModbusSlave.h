#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

// A Modbus TCP slave built on libmodbus, serving in a thread of its own on
// one loopback address. Tests set its tables, make it refuse addresses with
// exception replies, go silent, close connections, split its replies over
// several TCP writes, or spoil one field of every reply.
class ModbusSlave
{
public:
    enum Mode { Normal, Silent, CloseOnRequest, SplitReply, Corrupt };
    enum Corruption { TransactionId, ProtocolId, Unit, Function, ByteCount, Echo, LengthField };

    struct Request
    {
        int transactionId = 0;
        int unit = 0;
        int function = 0;
        int address = 0;
        int quantity = 0;
        // When the slave read it, on the steady clock.
        std::chrono::steady_clock::time_point received;
    };

    ModbusSlave();
    ~ModbusSlave();
    ModbusSlave(const ModbusSlave &) = delete;
    ModbusSlave &operator=(const ModbusSlave &) = delete;

    bool start(const QString &ip, int port);
    void stop();

    void setMode(Mode m) { m_mode = m; }
    void setCorruption(Corruption c) { m_corruption = c; }
    // Requests of that function whose range covers the address get an
    // "illegal data address" exception.
    void setExceptionAt(int function, int address);
    void clearExceptions();

    void setHolding(int address, quint16 v);
    quint16 holding(int address);
    void setInput(int address, quint16 v);
    void setCoil(int address, bool on);
    bool coil(int address);
    void setDiscrete(int address, bool on);

    QList<Request> requests();
    void clearRequests();
    int accepted() const { return m_accepted; }

private:
    void serve();
    bool refuses(const Request &r);

    void *m_ctx = nullptr;
    void *m_map = nullptr;
    int m_server = -1;
    int m_pair[2] = {-1, -1};
    std::thread m_thread;
    std::atomic<bool> m_stop {false};
    std::atomic<int> m_mode {Normal};
    std::atomic<int> m_corruption {TransactionId};
    std::atomic<int> m_accepted {0};
    std::mutex m_mutex; // tables, request log, exception list
    QList<Request> m_requests;
    QList<QPair<int, int>> m_exceptions;
};
