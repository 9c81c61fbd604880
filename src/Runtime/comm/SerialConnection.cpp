/*
 * Copies the port and line settings out of the connection record and gives the link probe its
 * reserved id, due at once.
 */
#include "SerialConnection.h"

SerialConnection::SerialConnection(const CommConnection &rec)
    : DriverConnection(rec),
      comNumber(rec.port),
      baud(rec.baud),
      station(rec.serialBytes[CommConnection::Station]),
      parity(rec.serialBytes[CommConnection::Parity]),
      dataBits(rec.serialBytes[CommConnection::DataBits]),
      stopBits(rec.serialBytes[CommConnection::StopBits])
{
    linkProbe.id = CommVariable::LinkEntryId;
    linkProbe.lastPollTick = -1;
}
