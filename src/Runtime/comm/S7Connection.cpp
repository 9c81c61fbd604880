/*
 * Builds an S7 connection record by handing the general record to its base.
 */
#include "S7Connection.h"

S7Connection::S7Connection(const CommConnection &rec) : DriverConnection(rec) {}
