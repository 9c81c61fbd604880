#include "DriverConnection.h"

DriverConnection::DriverConnection(const CommConnection &rec)
    : id(rec.id), head(rec)
{
}

DriverConnection::~DriverConnection() = default;
