#pragma once

#include "SerialService.h"

// "Modicon MODBUS": Modbus RTU slaves on a serial port of the remote box.
// Areas 0 coils, 1 discrete inputs (bits), 3 input and 4 holding registers.
class ModbusService : public SerialService
{
    Q_OBJECT
public:
    explicit ModbusService(const CommConnection &first);

    static SerialTraits traits();
    static SerialLimits modbusLimits();
    // Makes the registry build this service for protocol id 1.
    static void registerDriver();
};
