// An answer record of the remote box (or the gateway's PDU) as the S7
// lines read it: the record, its ack-data PDU, then the read items and
// write return codes behind a request of `count` items.
#include "BoxMessage.h"
#include "S7Pdu.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    const int count = data[0];
    const char* rest = reinterpret_cast<const char*>(data + 1);
    const int n = int(size - 1);

    // Straight PDU, as the gateway hands it over.
    const QByteArray pdu(rest, n);
    const S7Pdu::Ack ack = S7Pdu::parseAck(pdu);
    // Unsigned: the sum only keeps the reads alive, it may wrap.
    unsigned sink = unsigned(ack.dataOffset);
    if (ack.valid) {
        for (const S7Pdu::ReadItem& item : S7Pdu::readItems(pdu, ack, count))
            sink += unsigned(item.bytes.size()) + item.delivered();
        sink += unsigned(S7Pdu::writeReturnCodes(pdu, ack, count).size());
    }

    // Inside a box record of any length.
    const BoxMessage record(rest, n);
    sink += record.msgType() + record.err() + record.saddr();
    const QByteArray answer = record.answerPdu();
    const S7Pdu::Ack boxAck = S7Pdu::parseAck(answer);
    if (boxAck.valid) {
        for (const S7Pdu::ReadItem& item : S7Pdu::readItems(answer, boxAck, count))
            sink += unsigned(item.bytes.size());
        sink += unsigned(S7Pdu::writeReturnCodes(answer, boxAck, count).size());
    }
    sink += unsigned(record.requestPdu().size());
    volatile unsigned keep = sink;
    (void)keep;
    return 0;
}
