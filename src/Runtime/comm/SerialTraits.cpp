#include "SerialTraits.h"

#include "CommRegistry.h"

namespace {

struct Row
{
    int protocolId;
    int tunnelType;
    SerialRecordLayout::Family record;
    int sendLimit;
    int firstPassMs;
    int passMs;
    SerialTraits::WriteRule writeRule;
    bool writeThroughInbox;
    // A reply for another area than asked holds other data: fail the group.
    bool checkReplyArea;
};

constexpr auto UnlessOnline = SerialTraits::RefuseUnlessOnline;
constexpr auto WhileSilent = SerialTraits::RefuseWhileSilent;

// Hostlink's 31 is for reads; its writes wait until nothing is in flight.
// FX has one message in flight at a time.
const Row Rows[] = {
    // protocol, tunnel type, record, send limit, first pass, pass (ms), writes refused, through writeInbox, reply area checked
    {ProtoModbus, 0, SerialRecordLayout::Modbus, 34, 0, 20, UnlessOnline, true, true},
    {ProtoDvp, 7, SerialRecordLayout::Modbus, 31, 10, 20, WhileSilent, false, false},
    {ProtoFatek, 8, SerialRecordLayout::Modbus, 31, 10, 20, WhileSilent, false, false},
    {ProtoMiProtocol4, 3, SerialRecordLayout::Protocol4, 31, 10, 20, WhileSilent, false, true},
    {ProtoCnet, 9, SerialRecordLayout::Cnet, 31, 10, 20, WhileSilent, false, true},
    {ProtoFinHostlink, 5, SerialRecordLayout::Fins, 15, 10, 20, UnlessOnline, true, true},
    {ProtoHostlink, 2, SerialRecordLayout::Hostlink, 31, 10, 20, UnlessOnline, false, true},
    {ProtoMewtocol, 6, SerialRecordLayout::Mewtocol, 15, 10, 20, UnlessOnline, true, true},
    {ProtoMiProfx, 4, SerialRecordLayout::MitsubishiFx, 0, 10, 20, WhileSilent, false, true},
    {ProtoFp, 11, SerialRecordLayout::Printer, 31, 10, 100, SerialTraits::AcceptAlways, false, false},
};

} // namespace

SerialTraits SerialTraits::of(int protocolId)
{
    SerialTraits t;
    for (const Row &r : Rows) {
        if (r.protocolId != protocolId)
            continue;
        t.protocolId = r.protocolId;
        t.tunnelType = r.tunnelType;
        t.record = SerialRecordLayout::of(r.record);
        t.sendLimit = r.sendLimit;
        t.firstPassMs = r.firstPassMs;
        t.passMs = r.passMs;
        t.writeRule = r.writeRule;
        t.writeThroughInbox = r.writeThroughInbox;
        t.checkReplyArea = r.checkReplyArea;
        break;
    }
    return t;
}
