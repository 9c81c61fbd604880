#include "GateWayConnection.h"

GateWayConnection::GateWayConnection(const CommConnection &rec)
    : DriverConnection(rec), ipText(rec.ipText), port(rec.ipPort), station(quint8(rec.station))
{
}
