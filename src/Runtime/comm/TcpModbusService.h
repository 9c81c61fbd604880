#pragma once

#include <QSet>

#include "DriverService.h"

class TcpModbusConnection;
class tcpModbus;
struct TcpModbusRequest;

// Communication service of the driver "Modicon MODBUS TCP/IP" (protocol
// 13): one service for every Modbus TCP connection of the project. Polls
// and writes through the hub, merges neighbouring reads, and probes a
// connection whose link is down every 2000 ms.
class TcpModbusService : public DriverService
{
    Q_OBJECT
public:
    static constexpr int ProtocolId = 13;
    static constexpr int ProbeCycleMs = 2000;
    static constexpr int FirstPassMs = 100;
    static constexpr int MaxRegisters = 120;
    static constexpr int MaxRegisterBytes = 2 * MaxRegisters;
    // One limit for a bit request: merging, splitting and the request itself.
    static constexpr int MaxBits = 1920;
    static constexpr int MergeGapRegisters = 5;
    static constexpr int MergeGapBits = 64;

    enum Area { Coils = 0, DiscreteInputs = 1, InputRegisters = 3, HoldingRegisters = 4 };

    static DriverTraits driverTraits();
    // Makes the registry build this service for protocol 13.
    static void registerDriver();

    explicit TcpModbusService(const CommConnection &first);
    ~TcpModbusService() override;

    int addVariable(CommVariable *var) override;
    int readValue(CommVariable *var, char *buf, int length) override;
    int writeValue(CommVariable *var, const char *data, int length) override;

    // The Modbus number of an area and offset, -1 when it has none.
    static int modbusNumber(int area, int offset);
    static bool isBitField(const CommVariable *var);
    static bool isRegisterArea(int area) { return area == InputRegisters || area == HoldingRegisters; }

    tcpModbus *hub() const { return m_hub; }
    // How often a connection whose link is down is probed; tests shorten it.
    void setProbeCycle(int ms) { m_probeCycleMs = ms > 0 ? ms : ProbeCycleMs; }
    int probeCycle() const { return m_probeCycleMs; }
    // The delay from slot_run to the first pass; tests shorten it.
    void setFirstPassDelay(int ms) { m_firstPassMs = ms > 0 ? ms : FirstPassMs; }
    int firstPassDelay() const { return m_firstPassMs; }
    // The probe cycle of services made from now on (0: ProbeCycleMs), for
    // tests whose services the registry makes.
    static void setDefaultProbeCycle(int ms);
    int outstanding() const { return m_outstanding; }

public slots:
    void slot_run();
    void slot_timerHook();
    // Completes a connection's request as soon as its reply is in and sends
    // that connection's next request without waiting for the next pass.
    void slot_requestFinished(TcpModbusRequest *request);

protected:
    DriverConnection *newConnection(const CommConnection &rec) override;
    int copyOut(CommVariable *var, char *buf, int length) override;
    int storeWrite(CommVariable *var, const char *data, int length) override;
    bool writeStep(DriverConnection *conn) override;
    bool scheduleStep(DriverConnection *conn) override;
    bool readStep(DriverConnection *conn) override;
    bool completionStep(DriverConnection *conn) override;
    bool sendReadRequest(DriverConnection *conn, CommVariable &request) override;
    int passInterval(bool foundWork) override;
    int outstandingRequestCount() const override;

    bool schedulePolls(TcpModbusConnection *conn);
    void mergeReads(TcpModbusConnection *conn);
    // Fills the connection's request for the read `rv` describes and sends
    // it; the bytes (registers) or bits asked for, 0 when nothing went out.
    int buildReadRequest(TcpModbusConnection *conn, const CommVariable &rv);
    bool startWrite(TcpModbusConnection *conn);
    int buildWriteRequest(TcpModbusConnection *conn, CommVariable *var);
    void completeRequest(TcpModbusConnection *conn);

private:
    // Bytes of the caller's buffer one chunk takes.
    static int chunkValueBytes(const CommVariable *chunk);
    static int registersOf(const CommVariable *var);
    void send(TcpModbusConnection *conn);
    void sendToHub(TcpModbusRequest *request);

    tcpModbus *m_hub = nullptr;
    // Connections whose route is in the log already.
    QSet<qint32> m_routeLogged;
    int m_outstanding = 0;
    bool m_sending = false; // inside the hub's sendRequest
    int m_probeCycleMs = ProbeCycleMs;
    int m_firstPassMs = FirstPassMs;
};
