#pragma once

#include "BoxMessage.h"
#include "DriverService.h"
#include "S7Connection.h"
#include "S7Pdu.h"

class RWSocket;

// What the S7-200 and S7-300 lines share: the init and MPI-link handshake
// with the remote box, the read and write steps, the receive path and the
// application of acknowledgements. The two lines differ where `line` says.
class S7LineService : public DriverService
{
    Q_OBJECT
public:
    static constexpr int LinkTimeoutMs = 2499;
    static constexpr int DeviceResetPauseMs = 1000;
    // The first pass and the passes that wait for the line's set-up, for
    // every line service started afterwards; 0 keeps the drivers' own.
    // Tests shorten them.
    static void setStartIntervals(int firstMs, int setUpMs);
    // The pause after the box reports its device link (re)opened; 0 keeps
    // DeviceResetPauseMs. Tests shorten it.
    static void setDeviceResetPause(int ms);

    S7LineService(const DriverTraits &traits, S7Pdu::Line line, int tunnelType, const CommConnection &first);
    ~S7LineService() override;

    int addVariable(CommVariable *var) override;

    S7Pdu::Line line() const { return m_line; }
    bool driverInitialised() const { return iniDriverFlg; }
    RWSocket *tunnel() const { return m_tunnel; }

signals:
    void startRuntime();

public slots:
    void slot_run();
    void slot_runTimeout();
    void slot_readCOMData();

protected:
    DriverConnection *newConnection(const CommConnection &rec) override;
    bool writeStep(DriverConnection *conn) override;
    bool readStep(DriverConnection *conn) override;
    bool linkReady() override;
    void setUpPass() override;
    int passInterval(bool foundWork) override;

    // Whether the MPI link records are used for this service's connections.
    virtual bool mpiLinks() const;
    virtual int firstInterval() const = 0;
    virtual void logRun() {}

    void openTunnel();
    void sendInitMessage();
    void sendCreateMPILink(S7Connection *c);
    // The read step: the next batch planned from the head of readQueue,
    // then sent when nothing of the connection is out.
    void prepareReadBatch(S7Connection *c);
    bool sendReadStep(S7Connection *c);
    bool sendWriteStep(S7Connection *c);
    int buildReadRequest(S7Connection *c);
    int buildWriteRequest(S7Connection *c);
    // The oldest value queued for a variable, in host order.
    QByteArray queuedValue(const CommVariable *v) const;
    void dropQueuedValue(CommVariable *v);

    void dispatchMessage(const BoxMessage &msg);
    void parseReadAck(S7Connection *c, const BoxMessage &msg);
    void parseWriteAck(S7Connection *c, const BoxMessage &msg);

private:
    bool checkLinkTimeout(S7Connection *c);
    void markLinkLost(S7Connection *c);
    void failRequest(S7Connection *c, quint8 quality, quint8 status);
    void finishWrite(S7Connection *c, int k);
    void finishDeviceReset();
    quint8 nextSequence();
    QString unexpectText(const BoxMessage &msg, const S7Connection *c) const;

    S7Pdu::Line m_line;
    int m_tunnelType;
    bool m_mpi = false;
    RWSocket *m_tunnel = nullptr;
    quint8 sequenceCounter = 0;
    bool iniDriverFlg = false;
    bool initSent = false;
    bool m_pausing = false;
};
