// A serial PLC's answer record as a protocol service takes it: the service
// plans a read group for one variable, the group goes out, and the
// fuzzer's bytes come back as the tunnel's record: parsed by the protocol
// and, when it parses, matched against the request and applied.
//   byte 0: protocol, byte 1: area, bytes 2-3: start (LE), byte 4: length,
//   byte 5: data type, byte 6: bit offset (0xFF none), byte 7: station,
//   then the record.
// With ORVO_FUZZ_WRITE_SEEDS=<dir> set, the planned request record of a
// typical variable of each protocol is written there as a seed and the
// program ends.
#include "CnetService.h"
#include "DvpService.h"
#include "FatekService.h"
#include "FinHostlinkService.h"
#include "HostlinkService.h"
#include "MewtocolService.h"
#include "MiProfxService.h"
#include "MiProtocol4Service.h"
#include "ModbusService.h"
#include "fpService.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

CommConnection connectionFor(quint8 station)
{
    CommConnection c;
    c.id = 0;
    c.port = 1;
    c.baud = 9600;
    c.serialBytes[CommConnection::Station] = station;
    c.serialBytes[CommConnection::DataBits] = 8;
    c.serialBytes[CommConnection::StopBits] = 1;
    return c;
}

template <class S>
class Probe : public S
{
public:
    explicit Probe(const CommConnection& c) : S(c) {}

    SerialConnection* conn() { return this->serialConnections().first(); }

    bool plan(CommVariable* v, QByteArray* request)
    {
        SerialConnection* c = conn();
        c->readQueue.clear();
        c->readQueue.append(v);
        this->buildNextGroup(c);
        return this->buildReadRecord(c, c->nextGroupHead, *request);
    }
    void answer(const QByteArray& record)
    {
        SerialConnection* c = conn();
        c->pendingGroup = c->nextGroup.items();
        c->pendingHead = c->nextGroupHead;
        for (CommVariable* v : c->nextGroup)
            c->readQueue.removeAll(v);
        c->nextGroup.clear();
        SerialReply r;
        if (this->parseReply(record.constData(), record.size(), r))
            this->handleReply(r);
        this->handOver();
        QList<ValueUpdate> updates;
        this->takeUpdates(updates);
        // Nothing may stay behind that points at the caller's variable.
        c->pendingGroup.clear();
        c->readQueue.clear();
    }
};

CommVariable variableFrom(const uint8_t* d)
{
    CommVariable v;
    v.id = 1;
    v.connectId = 0;
    v.area = d[1] % 32;
    v.byte_offset = int(d[2] | (d[3] << 8)) % 10000;
    v.length = 1 + d[4] % 128;
    v.dataType = quint8(d[5] % 24);
    v.bit_offset = d[6] == 0xFF ? -1 : d[6] % 16;
    v.cycle = 100;
    return v;
}

template <class S>
void run(const uint8_t* d, const QByteArray& record)
{
    Probe<S> s(connectionFor(d[7]));
    CommVariable v = variableFrom(d);
    QByteArray request;
    if (!s.plan(&v, &request))
        return;
    s.answer(record);
}

template <class S>
void seed(const QString& dir, const char* name, quint8 protocol, quint8 area, quint16 start, quint8 length,
          quint8 type)
{
    const uint8_t head[8] = {protocol, area, quint8(start & 0xFF), quint8(start >> 8), quint8(length - 1), type,
                             0xFF, 1};
    Probe<S> s(connectionFor(1));
    CommVariable v = variableFrom(head);
    QByteArray request;
    if (!s.plan(&v, &request))
        return;
    QFile f(QDir(dir).filePath(QString::fromLatin1(name)));
    if (f.open(QIODevice::WriteOnly))
        f.write(QByteArray(reinterpret_cast<const char*>(head), 8) + request);
}

using Runner = void (*)(const uint8_t*, const QByteArray&);
const Runner kRunners[] = {run<ModbusService>,      run<DvpService>,         run<FatekService>,
                           run<CnetService>,        run<FinHostlinkService>, run<HostlinkService>,
                           run<MewtocolService>,    run<MiProfxService>,     run<MiProtocol4Service>,
                           run<fpService>};
constexpr int kProtocols = int(sizeof kRunners / sizeof kRunners[0]);

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    const QByteArray dir = qgetenv("ORVO_FUZZ_WRITE_SEEDS");
    if (!dir.isEmpty()) {
        const QString d = QString::fromLocal8Bit(dir);
        QDir().mkpath(d);
        seed<ModbusService>(d, "modbus-holding", 0, 3, 0, 2, 4);
        seed<DvpService>(d, "dvp-registers", 1, 3, 0, 2, 4);
        seed<FatekService>(d, "fatek-registers", 2, 3, 0, 2, 4);
        seed<CnetService>(d, "cnet-words", 3, 8, 100, 2, 4);
        seed<FinHostlinkService>(d, "fins-words", 4, 5, 100, 2, 4);
        seed<HostlinkService>(d, "hostlink-words", 5, 6, 100, 2, 4);
        seed<MewtocolService>(d, "mewtocol-words", 6, 1, 100, 2, 4);
        seed<MiProfxService>(d, "fx-words", 7, 3, 20, 2, 4);
        seed<MiProtocol4Service>(d, "p4-words", 8, 3, 100, 2, 4);
        seed<fpService>(d, "fp-words", 9, 1, 100, 2, 4);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8 || size > 2048)
        return 0;
    const QByteArray record(reinterpret_cast<const char*>(data + 8), int(size - 8));
    kRunners[data[0] % kProtocols](data, record);
    return 0;
}
