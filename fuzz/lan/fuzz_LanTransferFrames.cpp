// Feeds arbitrary datagrams to every frame reader of the LAN scene transfer:
// the receiver's request reader and the sender's reply and search-reply
// readers, plus the name rules applied to what they return.
#include "LanTransferProtocol.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace LanTransfer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray datagram(reinterpret_cast<const char*>(data), int(size));

    const RequestInfo request = parseRequest(datagram);
    if (request.kind == RequestInfo::FileDataRequest && request.complete
        && (request.chunk.isEmpty() || request.chunk.size() > ChunkSize))
        std::abort();
    if (request.kind == RequestInfo::Transfer)
        (void)receivedProjectName(request.name, request.hasName);
    if (request.kind == RequestInfo::FileStartRequest && request.complete)
        (void)isPlainFileName(QString::fromUtf8(request.name));
    // Every request can be answered without reading past it.
    (void)replyFrame(datagram, fileReplyBody(request.subFunction, StatusOutOfOrder, request.packet));

    for (Dialect dialect : {Dialect::Short, Dialect::Long}) {
        const ReplyInfo reply = parseReply(datagram, dialect);
        if (reply.kind == ReplyInfo::FileReplied && datagram.size() < prefixSize(dialect) + 4)
            std::abort();
    }

    SearchReplyInfo info;
    if (parseSearchReply(datagram, &info)) {
        if (info.version.isEmpty() || info.mac.size() != 17)
            std::abort();
    }
    return 0;
}
