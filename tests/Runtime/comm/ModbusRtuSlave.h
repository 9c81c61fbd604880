#pragma once

#include <QString>

#include <atomic>
#include <mutex>
#include <thread>

struct _modbus;
struct _modbus_mapping_t;

// A Modbus RTU slave (libmodbus) answering on a serial device in a thread
// of its own. Its tables are read and changed under a lock.
class ModbusRtuSlave
{
public:
    ModbusRtuSlave();
    ~ModbusRtuSlave();

    bool start(const QString &device, int slaveId);
    void stop();

    quint16 holding(int address);
    void setHolding(int address, quint16 value);
    void setInput(int address, quint16 value);
    bool coil(int address);
    void setCoil(int address, bool on);
    void setDiscrete(int address, bool on);
    int requestCount() const { return m_requests.load(); }

private:
    void loop();

    _modbus *m_ctx = nullptr;
    _modbus_mapping_t *m_map = nullptr;
    std::mutex m_mutex;
    std::thread m_thread;
    std::atomic<bool> m_stop {false};
    std::atomic<int> m_requests {0};
};
