/*
 * Answers Modbus RTU requests from tables in memory, in a thread that runs from start to stop.
 * Accessors and replies share one mutex, so a test never sees a half-done write. The tables live
 * as long as the object, so their values outlast a stop and a new start.
 */
#include "ModbusRtuSlave.h"

#include <modbus.h>

ModbusRtuSlave::ModbusRtuSlave()
{
    // Whole 16-bit address range for holding registers and coils: the DVP
    // addresses live high up.
    m_map = modbus_mapping_new(0x10000, 0x10000, 0x10000, 0x1000);
}

ModbusRtuSlave::~ModbusRtuSlave()
{
    stop();
    if (m_map)
        modbus_mapping_free(m_map);
}

bool ModbusRtuSlave::start(const QString &device, int slaveId)
{
    if (!m_map)
        return false;
    m_ctx = modbus_new_rtu(device.toLocal8Bit().constData(), 9600, 'N', 8, 1);
    if (!m_ctx)
        return false;
    modbus_set_slave(m_ctx, slaveId);
    if (modbus_connect(m_ctx) == -1) {
        modbus_free(m_ctx);
        m_ctx = nullptr;
        return false;
    }
    // Wake up regularly so that stop() is heard.
    modbus_set_indication_timeout(m_ctx, 0, 100000);
    m_stop = false;
    m_thread = std::thread([this] { loop(); });
    return true;
}

void ModbusRtuSlave::stop()
{
    // The thread is joined before the context it uses is freed. A second call finds neither and
    // does nothing.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_ctx) {
        modbus_close(m_ctx);
        modbus_free(m_ctx);
        m_ctx = nullptr;
    }
}

void ModbusRtuSlave::loop()
{
    uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
    while (!m_stop) {
        const int rc = modbus_receive(m_ctx, query);
        // Negative after 100 ms of silence or on a bad frame, zero for a request to another slave:
        // nothing is counted or answered, and m_stop is read again.
        if (rc <= 0)
            continue;
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_requests;
        modbus_reply(m_ctx, query, rc, m_map);
    }
}

quint16 ModbusRtuSlave::holding(int a)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_map->tab_registers[a];
}

void ModbusRtuSlave::setHolding(int a, quint16 v)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_map->tab_registers[a] = v;
}

// The input table is the short one: its addresses end at 0xFFF, those of the others at 0xFFFF.
void ModbusRtuSlave::setInput(int a, quint16 v)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_map->tab_input_registers[a] = v;
}

bool ModbusRtuSlave::coil(int a)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_map->tab_bits[a] != 0;
}

void ModbusRtuSlave::setCoil(int a, bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_map->tab_bits[a] = on ? 1 : 0;
}

void ModbusRtuSlave::setDiscrete(int a, bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_map->tab_input_bits[a] = on ? 1 : 0;
}
