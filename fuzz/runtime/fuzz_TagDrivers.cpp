// The project's tag definitions (":/variable.dat") as the tag service loads
// them, with a connection of every driver family: each variable the loader
// registers is handed to its driver's addVariable, which cuts it into
// requests by its length. The drivers are made but never started, so
// nothing is sent anywhere.
#include "CnetService.h"
#include "CommRegistry.h"
#include "CommVariable.h"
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
#include "ProjectLoader.h"
#include "ResourcePacker.h"
#include "SceneDamage.h"
#include "TagServiceState.h"
#include "TcpModbusService.h"
#include "fpService.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QResource>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

struct Family
{
    const char *driver;
    std::function<CommService *(const CommConnection &)> make;
};

// Connection number i + 1 is at position i and runs the i-th driver.
const std::vector<Family> &families()
{
    static const std::vector<Family> list = {
        {"Modicon MODBUS", [](const CommConnection &c) { return new ModbusService(c); }},
        {"SIMATIC S7 200", [](const CommConnection &c) { return new PpiMpiService(c); }},
        {"Omron Hostlink / Multilink", [](const CommConnection &c) { return new HostlinkService(c); }},
        {"Mitsubishi Protocol 4", [](const CommConnection &c) { return new MiProtocol4Service(c); }},
        {"Mitsubishi FX", [](const CommConnection &c) { return new MiProfxService(c); }},
        {"Omron Finslink", [](const CommConnection &c) { return new FinHostlinkService(c); }},
        {"Panasonic Mewtocol", [](const CommConnection &c) { return new MewtocolService(c); }},
        {"Delta DVP", [](const CommConnection &c) { return new DvpService(c); }},
        {"Fatek FBs", [](const CommConnection &c) { return new FatekService(c); }},
        {"LS MASTER-K Cnet", [](const CommConnection &c) { return new CnetService(c); }},
        {"SIMATIC S7 300", [](const CommConnection &c) { return new Mpi300Service(c); }},
        {"BRIGHTEK Micro Printer", [](const CommConnection &c) { return new fpService(c); }},
        {"Modicon MODBUS TCP/IP", [](const CommConnection &c) { return new TcpModbusService(c); }},
        {"DUNMARSH Gateway", [](const CommConnection &c) { return new GateWayService(c); }},
    };
    return list;
}

// Made once and kept to the end, past the static destructors.
std::vector<CommService *> &services = *new std::vector<CommService *>;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    for (size_t i = 0; i < families().size(); ++i) {
        CommConnection c;
        c.id = int(i);
        c.ipText = QStringLiteral("127.0.0.1");
        c.ipPort = 9;
        services.push_back(families()[i].make(c));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Inputs of any length: the loader holds the scene's tags as a whole
    // within its totals, so no input makes more than a million records.
    TagServiceState &s = tagState();
    s.clear();
    for (size_t i = 0; i < families().size(); ++i) {
        s.connectionNumbers.append(int(i) + 1);
        s.connectionDrivers.insert(int(i) + 1, QString::fromLatin1(families()[i].driver));
    }
    ResourcePacker packer;
    packer.addFile(QStringLiteral("variable.dat"), QByteArray(reinterpret_cast<const char *>(data), int(size)));
    const QByteArray image = packer.pack();
    const uchar *raw = reinterpret_cast<const uchar *>(image.constData());
    if (!QResource::registerResource(raw))
        return 0;
    SceneDamage damage;
    loadTags(damage);
    QResource::unregisterResource(raw);
    // No scene passes 65535 PLC variables or a million tag records.
    if (s.nextVariableId > 65535 || s.ownedRecords.size() + s.arrayElementList.size() > 1000000)
        __builtin_trap();

    // What the registry does with a new variable, on a copy per driver.
    for (const CommVariable *head : commVariableTable()) {
        for (CommService *service : services) {
            CommVariable v;
            v.id = head->id;
            v.connectId = head->connectId;
            v.cycle = head->cycle;
            v.area = head->area;
            v.dbNumber = head->dbNumber;
            v.byte_offset = head->byte_offset;
            v.bit_offset = head->bit_offset;
            v.length = head->length;
            v.dataType = head->dataType;
            service->addVariable(&v);
            qDeleteAll(v.chunks);
        }
    }
    shutdownCommServices();
    s.releaseProjectRecords();
    return 0;
}
