#pragma once

#include "DriverService.h"
#include "GateWayConnection.h"
#include "UdpL7Msg.h"

#include <QByteArray>
#include <QString>

class UDPL1L2;

// S7-200 PLCs behind the maker's LAN gateway modules; protocol id 14, one
// service for every gateway connection of the project.
class GateWayService : public DriverService
{
    Q_OBJECT
public:
    static constexpr int ProtocolId = 14;
    static constexpr int MaxWriteVars = 8;

    explicit GateWayService(const CommConnection &first);
    ~GateWayService() override;

    int addVariable(CommVariable *var) override;

    static void registerDriver();
    UDPL1L2 *link() const { return m_link; }

signals:
    void startRuntime();
    void writeMsg(QString ipAddr, int Port, int connectID, const QByteArray &array);

public slots:
    void slot_run();
    void slot_runTimeout();
    void slot_readCOMData();

protected:
    DriverConnection *newConnection(const CommConnection &rec) override;
    int copyOut(CommVariable *var, char *buf, int length) override;
    int storeWrite(CommVariable *var, const char *data, int length) override;
    bool writeStep(DriverConnection *conn) override;
    bool readStep(DriverConnection *conn) override;
    int passInterval(bool foundWork) override;

    void planRead(GateWayConnection *c);
    bool sendRead(GateWayConnection *c);
    int buildReadRequest(GateWayConnection *c);
    int buildWriteRequest(GateWayConnection *c);
    void parseReadAck(GateWayConnection *c, const UdpL7Msg &msg);
    void parseWriteAck(GateWayConnection *c, const UdpL7Msg &msg);

private:
    void failInFlight(GateWayConnection *c);

    UDPL1L2 *m_link = nullptr;
};
