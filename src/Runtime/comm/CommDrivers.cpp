/*
 * Plugs the fourteen PLC drivers into the registry. This has to run before a connection is opened,
 * since the registry answers 0 for a protocol without a factory.
 */
#include "CommDrivers.h"

#include "CnetService.h"
#include "DvpService.h"
#include "FatekService.h"
#include "FinHostlinkService.h"
#include "GateWayService.h"
#include "HostlinkService.h"
#include "MewtocolService.h"
#include "MiProfxService.h"
#include "MiProtocol4Service.h"
#include "ModbusService.h"
#include "Mpi300Service.h"
#include "PpiMpiService.h"
#include "TcpModbusService.h"
#include "fpService.h"

void registerBuiltInCommDrivers()
{
    // Factories are stored by protocol id, so the order of these calls does not matter as long as
    // each driver has its own id.
    ModbusService::registerDriver();
    PpiMpiService::registerDriver();
    HostlinkService::registerDriver();
    MiProtocol4Service::registerDriver();
    MiProfxService::registerDriver();
    FinHostlinkService::registerDriver();
    MewtocolService::registerDriver();
    DvpService::registerDriver();
    FatekService::registerDriver();
    CnetService::registerDriver();
    Mpi300Service::registerDriver();
    fpService::registerDriver();
    TcpModbusService::registerDriver();
    GateWayService::registerDriver();
}
