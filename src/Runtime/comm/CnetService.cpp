/*
 * Adapts the common serial service to a protocol that has word areas only and sends each word high
 * byte first. The limits go to the base class at construction, and the overrides tell it how
 * types, areas and byte positions work here. registerDriver() gives the registry the functions
 * through which it creates the service and adds connections.
 */
#include "CnetService.h"

#include "CommRegistry.h"

#include <QDebug>
#include <QMutexLocker>

namespace {
constexpr int FirstArea = 8;
constexpr int LastArea = 15;
} // namespace

CnetService::CnetService(const CommConnection &first) : SerialService(traits(), cnetLimits(), first) {}

SerialTraits CnetService::traits()
{
    return SerialTraits::of(ProtoCnet);
}

SerialLimits CnetService::cnetLimits()
{
    SerialLimits l;
    // 32 words of 16 bits and 16 of 32 bits both fill the 64 data bytes, or 512 bits, set below.
    l.maxUnits16 = 32;
    l.maxUnits32 = 16;
    // The bit limits are 0 because no area has a bit form; see hasBitForm().
    l.maxBits = 0;
    l.mergeBytes = 64;
    l.mergeGap16 = 5;
    l.chunkRegisterBits = 512;
    l.chunkRegisterBytes = 64;
    l.chunkBits = 0;
    l.dataBytes = 64;
    return l;
}

void CnetService::registerDriver()
{
    CommDriverFactory f;
    f.create = [](const CommConnection &c) -> CommService * { return new CnetService(c); };
    // The registry looks this function up under ProtoCnet, the protocol it also asked the service
    // about, so the cast fits.
    f.addConnection = [](CommService *s, const CommConnection &c) {
        return static_cast<CnetService *>(s)->addConnection(c);
    };
    registerCommDriver(ProtoCnet, f);
}

int CnetService::registerVariable(CommVariable *var)
{
    // -1 says that the connection is not held here, and the registry goes on to the next service.
    auto *c = static_cast<SerialConnection *>(findConnection(var->connectId));
    if (!c)
        return -1;
    if (var->chunks.isEmpty() && var->byte_offset < 0) {
        // No valid address: never polled.
        QMutexLocker lock(&valueMutex);
        var->quality = CommVariable::Refused;
    } else {
        SerialService::registerVariable(var);
    }
    int active = 0;
    {
        // The count is taken under the lock and logged after its release.
        QMutexLocker lock(&pollMutex);
        active = c->cyclicVariables.size();
    }
    qDebug() << "Connect: " << c->id << "Active Num: " << active;
    return 0;
}

bool CnetService::isBitType(int dataType) const
{
    return dataType == 9;
}

bool CnetService::isWordArea(int area) const
{
    return area >= FirstArea && area <= LastArea;
}

bool CnetService::hasBitForm(int) const
{
    return false;
}

// The xor swaps the two bytes of a word. Bit 0 is in byte 1 with mask 0x01, bit 10 in byte 0 with
// mask 0x04.
void CnetService::wordBitAt(const CommVariable *, int p, int *byte, quint8 *mask) const
{
    // Bit 0 is the least significant bit of the first word, sent high byte first.
    *byte = (p / 8) ^ 1;
    *mask = quint8(1u << (p % 8));
}

int CnetService::valueByteOf(const CommVariable *v, int i) const
{
    // Type 22 keeps the byte order as sent; for other types, bytes 0, 1, 2, 3 come from 1, 0, 3,
    // 2.
    return v->dataType == 22 ? i : (i ^ 1);
}

bool CnetService::buildReadRecord(SerialConnection *conn, const CommVariable &head, QByteArray &record)
{
    if (head.area > LastArea) {
        qDebug() << "err area: " << head.area;
        return false;
    }
    return SerialService::buildReadRecord(conn, head, record);
}
