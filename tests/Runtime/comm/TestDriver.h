#pragma once

#include "DriverService.h"

// A small driver on the shared engine: values live in the cache, writes
// complete in the next pass. Chunks of at most `chunkLength` units.
class TestDriver : public DriverService
{
    Q_OBJECT
public:
    static DriverTraits s7Traits(int protocolId = 2);
    static DriverTraits modbusTcpTraits();

    TestDriver(const DriverTraits &traits, const CommConnection &first, int chunkLength = 0);
    ~TestDriver() override;

    int addVariable(CommVariable *var) override;

    // Engine steps, opened up for the tests.
    using DriverService::findConnection;
    using DriverService::handOver;
    using DriverService::mergeDeferredWrites;
    using DriverService::promoteImmediateReads;
    using DriverService::publishOfflineIfDown;
    using DriverService::runPass;
    using DriverService::schedulePolls;
    using DriverService::sendPlannedRead;
    using DriverService::stageUpdate;
    void setCycleTick(int t) { cycleTick = t; }
    void setLinkState(int connectId, int state);
    int passes() const { return m_passes; }
    bool sendSucceeds = true;

public slots:
    void slot_run();

protected:
    int copyOut(CommVariable *var, char *buf, int length) override;
    int storeWrite(CommVariable *var, const char *data, int length) override;
    bool writeStep(DriverConnection *conn) override;
    bool readStep(DriverConnection *conn) override;
    bool sendReadRequest(DriverConnection *conn, CommVariable &request) override;
    int passInterval(bool foundWork) override;

private:
    int m_chunkLength;
    int m_passes = 0;
};
