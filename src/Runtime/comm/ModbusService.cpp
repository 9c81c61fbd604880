#include "ModbusService.h"

#include "CommRegistry.h"

ModbusService::ModbusService(const CommConnection &first) : SerialService(traits(), modbusLimits(), first) {}

SerialTraits ModbusService::traits()
{
    // The engine as the other serial drivers have it, with these differences.
    SerialTraits t = SerialTraits::of(ProtoModbus);
    t.superviseLink = true;
    t.queuedDrain = true;
    t.guardPass = true;
    t.dropOnSilence = true;
    t.stopDrainOnPortError = true;
    t.logRun = true;
    return t;
}

SerialLimits ModbusService::modbusLimits()
{
    SerialLimits l;
    l.maxUnits16 = 120;
    l.maxBits = 960;
    l.mergeBytes = 226;
    l.mergeGap16 = 5;
    // One request carries at most 960 bits, so groups and chunks of the bit
    // areas stop there too.
    l.mergeBits = 960;
    l.mergeGapBits = 64;
    l.chunkRegisterBits = 1808;
    l.chunkRegisterBytes = 226;
    l.chunkBits = 960;
    l.dataBytes = 256;
    return l;
}

void ModbusService::registerDriver()
{
    CommDriverFactory f;
    f.create = [](const CommConnection &c) -> CommService * { return new ModbusService(c); };
    f.addConnection = [](CommService *s, const CommConnection &c) {
        return static_cast<ModbusService *>(s)->addConnection(c);
    };
    registerCommDriver(ProtoModbus, f);
}
